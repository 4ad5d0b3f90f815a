/*
 * Exercises the way between an NWChem deck as text and the NWChemSetup fields: nwchem::Setup
 * parses a deck into them, buildNWChemDeck writes one from them, and lines the fields cannot hold
 * travel in MemoOtherSettings. Parsing and writing are checked together, so that a deck taken in
 * by the window comes out with its settings kept. Further tests cover the default deck, the easy
 * setup's changes, the keyword import and the fitting of charge and multiplicity. The fixture
 * points AppPath and the basis library variable at a temporary folder, since both steer what is
 * loaded or written.
 */
#include "engines/qm/nwchem/nwchem_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/tests/temp_dir.h"

namespace qm::nwchem {
namespace {

using model::testing::TempDir;

// Turns each LF into CR LF, the line end of the decks, so that the texts below can be written with
// a plain "\n". Text that already has CR LF must not go through it: the CR would be doubled.
std::string lf(std::string text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// AppPath, the molecule store and the environment belong to the whole process, so each test starts
// from known values, and the path and the variable are restored for tests that run later in the
// same program.
class NWChemSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedApp = model::AppPath;
    // With the slash at its end the path can have a file name put straight after it; a default
    // file written into m_dir is then found through AppPath.
    model::AppPath = m_dir.path().string() + "/";
    model::ResetStore();
    // A basis-set library of the test's own, empty unless a test files sets in it: the decks
    // do not hang on the library installed.
    if (const char* saved = std::getenv("NWCHEM_BASIS_LIBRARY")) m_savedLibrary = saved;
    std::filesystem::create_directories(m_dir.path() / "libraries");
    // The old value was copied into a string first, because the pointer getenv gives may not
    // outlive this change of the variable.
    setenv("NWCHEM_BASIS_LIBRARY", (m_dir.path() / "libraries").c_str(), 1);
  }
  void TearDown() override {
    model::AppPath = m_savedApp;
    // The optional tells a variable that was not set from one set to an empty text: the first has
    // to be removed again, not set to "".
    if (m_savedLibrary)
      setenv("NWCHEM_BASIS_LIBRARY", m_savedLibrary->c_str(), 1);
    else
      unsetenv("NWCHEM_BASIS_LIBRARY");
  }
  // A library file holding one set of hydrogen under `option`.
  void fileSet(const std::string& file, const std::string& tag, const std::string& option) {
    // `option` ends the basis line and is what the tests vary; the one S function below it just
    // makes the set complete.
    m_dir.write("libraries/" + file, "#  " + tag + "  EMSL\nbasis \"H_" + tag + "\" " + option +
                                         "\nH    S\n      1.0  1.0\nEND\n");
  }
  TempDir m_dir;
  std::string m_savedApp;
  std::optional<std::string> m_savedLibrary;
};

TEST_F(NWChemSetupTest, BuiltInDeckTakesTheMoleculeTitle) {
  // No default file lies in the folder yet, so the built-in deck is given, and the empty title is
  // replaced by "Quorvalen".
  EXPECT_EQ(LoadNWChemDefault("", model::AppPath),
            lf("ECHO\n\nSTART\n\nTITLE \"Quorvalen\"\n\nBASIS\n  * library STO-3G\nEND\n\n"
               "CHARGE 0\n\nSCF\n  SINGLET\n  RHF\nEND\n\nPROPERTY\n  MULLIKEN\n  DIPOLE\nEND\n\n"
               "GEOMETRY\nEND\n\nTASK scf optimize\n\nTASK scf property"));
  EXPECT_NE(LoadNWChemDefault("water", model::AppPath).find("TITLE \"water\"\r\n"),
            std::string::npos);
  EXPECT_FALSE(hasOwnNWChemDefault(model::AppPath));
  // The user's default file, line ends made CR LF.
  m_dir.write("nwchem_default.xjx", "start\ntask scf energy");
  EXPECT_TRUE(hasOwnNWChemDefault(model::AppPath));
  // The user's file is taken as it stands: "water" is not put into it, and the line end missing
  // after its last line is added.
  EXPECT_EQ(LoadNWChemDefault("water", model::AppPath), "start\r\ntask scf energy\r\n");
}

TEST_F(NWChemSetupTest, BuiltInDeckRoundTrips) {
  NWChemSetup d;
  nwchem::Setup(builtInNWChemDeck(""), d);
  EXPECT_EQ(d.EditTitle, "Quorvalen");
  EXPECT_EQ(d.ComboBoxBasis, "STO-3G");
  EXPECT_EQ(d.ComboBoxCharge, "0");
  // The theory is held in lower case as the deck has it; the writer puts it in capitals, so "TASK
  // scf optimize" comes back as "TASK SCF optimize".
  EXPECT_EQ(d.ComboBoxTaskTheory, "scf");
  EXPECT_EQ(d.ComboBoxTaskOperation, "optimize");
  EXPECT_EQ(d.ComboBoxScfMult, "SINGLET");
  EXPECT_EQ(d.ComboBoxWaveFunction, "RHF");
  EXPECT_TRUE(d.CheckBoxMulliken);
  EXPECT_TRUE(d.CheckBoxDipole);
  EXPECT_FALSE(d.CheckBoxShielding);
  EXPECT_EQ(d.MemoOtherSettings, "");
  EXPECT_TRUE(d.scfEnabled);
  EXPECT_FALSE(d.dftEnabled);
  // The property task is dropped on parsing and written again for the checked properties.
  EXPECT_EQ(buildNWChemDeck(d),
            lf("ECHO\n\nSTART\n\nTITLE \"Quorvalen\"\n\nBASIS\n  * library STO-3G\nEND\n\n"
               "CHARGE 0\n\nSCF\n  SINGLET\n  RHF\nEND\n\nPROPERTY\n  MULLIKEN\n  DIPOLE\nEND\n\n"
               "GEOMETRY\nEND\n\nTASK SCF optimize\n\nTASK SCF property\n"));
}

// Each deck is split between the fields and MemoOtherSettings, then written again. In the TDDFT
// row, XC and MULT go to fields and "grid fine" stays behind in a DFT block of the memo; the
// writer puts the field lines first and the kept line after them, in one DFT block and not two.
TEST_F(NWChemSetupTest, DecksParseAndRebuild) {
  const struct {
    const char* label;
    const char* deck;
    const char* memo;  // MemoOtherSettings after the parse
    // Line for line, blanks included: an SCF task with neither multiplicity nor wave function
    // gives two lines of two blanks inside the SCF block.
    const char* built;
  } cases[] = {
      {"per-element basis kept whole among the other settings",
       "TITLE \"w\"\nBASIS\n  O library 6-31G*\n  H library STO-3G\nEND\nTASK scf energy\n",
       "BASIS\n  O library 6-31G*\n  H library STO-3G\nEND\n",
       "ECHO\n\nSTART\n\nTITLE \"w\"\n\nSCF\n  \n  \nEND\n\nBASIS\n  O library 6-31G*\n"
       "  H library STO-3G\nEND\n\nGEOMETRY\nEND\n\nTASK SCF energy\n"},
      {"a title of several words is kept whole", "TITLE \"water dimer test\"\n", "",
       "ECHO\n\nSTART\n\nTITLE \"water dimer test\"\n\nGEOMETRY\nEND\n"},
      {"an empty title still writes TITLE", "START\nTITLE \"\"\n", "",
       "ECHO\n\nSTART\nTITLE \"\"\n\nGEOMETRY\nEND\n"},
      {"a second task follows the main one", "TASK scf optimize\nTASK scf frequencies\n",
       "TASK scf frequencies\n",
       "ECHO\n\nSTART\nTITLE \"\"\n\nSCF\n  \n  \nEND\n\nGEOMETRY\nEND\n\nTASK SCF optimize\n\n"
       "TASK scf frequencies\n\n"},
      {"TDDFT writes a DFT block, its other lines kept, and a DFT property task",
       "TASK tddft energy\nDFT\n  XC b3lyp\n  MULT 1\n  grid fine\nEND\nPROPERTY\n  DIPOLE\n"
       "END\n",
       "DFT\n  grid fine\nEND\n",
       "ECHO\n\nSTART\nTITLE \"\"\n\nDFT\n  XC b3lyp \n  MULT 1\n  grid fine\nEND\n\nPROPERTY\n"
       "  DIPOLE\nEND\n\nGEOMETRY\nEND\n\nTASK TDDFT energy\n\nTASK DFT property\n"},
      {"an XC line of more than two functionals is kept whole",
       "DFT\n xc HFexch 0.2 slater 0.8 becke88 nonlocal 0.72\n mult 2\n disp vdw 3\nend\n"
       "task dft energy\n",
       "DFT\n xc HFexch 0.2 slater 0.8 becke88 nonlocal 0.72\n disp vdw 3\nEND\n",
       "ECHO\n\nSTART\nTITLE \"\"\n\nDFT\n  MULT 2\n xc HFexch 0.2 slater 0.8 becke88 nonlocal "
       "0.72\n"
       " disp vdw 3\nEND\n\nGEOMETRY\nEND\n\nTASK DFT energy\n"},
      {"the DFT block of another theory's deck is kept whole",
       "DFT\n  XC b3lyp\n  iterations 50\nEND\nTASK scf energy\n",
       "DFT\n  XC b3lyp\n  iterations 50\nEND\n",
       "ECHO\n\nSTART\nTITLE \"\"\n\nDFT\n  XC b3lyp\n  iterations 50\nEND\n\nSCF\n  \n  "
       "\nEND\n\nGEOMETRY\n"
       "END\n\nTASK SCF energy\n"},
      {"other property entries come back inside the property block",
       "PROPERTY\n  response 1 0.1\n  SHIELDING\nEND\nTASK scf energy\n",
       "PROPERTY\n  response 1 0.1\nEND\n",
       "ECHO\n\nSTART\nTITLE \"\"\n\nSCF\n  \n  \nEND\n\nPROPERTY\n  SHIELDING\n  response 1 0.1\n"
       "END\n\nGEOMETRY\nEND\n\nTASK SCF energy\n\nTASK SCF property\n"},
      {"the geometry body with a Z-matrix is passed over",
       "geometry\n zmatrix\n O\n H 1 0.96\n end\nend\nmemory 200 mb\n", "memory 200 mb\n",
       "ECHO\n\nSTART\nTITLE \"\"\n\nmemory 200 mb\n\nGEOMETRY\nEND\n"},
      {"an SCF block keeps its lines after the multiplicity and the wave function",
       "SCF\n  DOUBLET\n  UHF\n  maxiter 99\n  thresh 1e-8\nEND\nTASK scf energy\n",
       "SCF\n  maxiter 99\n  thresh 1e-8\nEND\n",
       "ECHO\n\nSTART\nTITLE \"\"\n\nSCF\n  DOUBLET\n  UHF\n  maxiter 99\n  thresh 1e-8\nEND\n\n"
       "GEOMETRY\nEND\n\nTASK SCF energy\n"},
      {"the SCF block of an MP2 deck is kept whole",
       "SCF\n  ROHF\n  DOUBLET\nEND\nTASK mp2 energy\n", "SCF\n  ROHF\n  DOUBLET\nEND\n",
       "ECHO\n\nSTART\nTITLE \"\"\n\nSCF\n  ROHF\n  DOUBLET\nEND\n\nGEOMETRY\nEND\n\n"
       "TASK MP2 energy\n"},
      {"an SCF block of one line ends at its own END",
       "SCF\n  UHF\nEND\nCHARGE 1\nTASK scf energy\n", "",
       "ECHO\n\nSTART\nTITLE \"\"\n\nCHARGE 1\n\nSCF\n  UHF\n  \nEND\n\nGEOMETRY\nEND\n\n"
       "TASK SCF energy\n"},
      {"a task without operation is kept", "task scf energy\ntask dplot\n", "task dplot\n",
       "ECHO\n\nSTART\nTITLE \"\"\n\nSCF\n  \n  \nEND\n\nGEOMETRY\nEND\n\nTASK SCF energy\n\n"
       "task dplot\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new setup for each row, so nothing parsed from one deck can show up in the next.
    NWChemSetup d;
    nwchem::Setup(lf(c.deck), d);
    EXPECT_EQ(d.MemoOtherSettings, lf(c.memo));
    EXPECT_EQ(buildNWChemDeck(d), lf(c.built));
  }
}

TEST_F(NWChemSetupTest, QuotedLibraryNameIsTakenWithTheRestOfTheLine) {
  NWChemSetup d;
  nwchem::Setup(lf("BASIS\n  * library \"6-31G* extra\"\nEND\n"), d);
  // The quotes stay in the field as part of the name.
  EXPECT_EQ(d.ComboBoxBasis, "\"6-31G* extra\"");
  EXPECT_EQ(d.MemoOtherSettings, "");
  // The same setup is parsed into again: the basis of the first deck must not linger. The library
  // folder is empty here, so nothing marks cc-pVDZ as spherical and the block goes to the other
  // settings whole.
  nwchem::Setup(lf("BASIS spherical\n  * library cc-pVDZ\nEND\n"), d);
  EXPECT_EQ(d.ComboBoxBasis, "");
  EXPECT_EQ(d.MemoOtherSettings, lf("BASIS spherical\n  * library cc-pVDZ\nEND\n"));
}

// A set its library file gives as pure functions is asked for so: NWChem would take it as
// Cartesian ones (def2-SVP on water: 96 functions for 89). The written deck reads back into the
// Basis box; a BASIS option the writer would not give stays with the other settings.
TEST_F(NWChemSetupTest, LibrarySetsArePureWhereTheirFileSaysSo) {
  // The files are named in lower case with blanks as underscores, while the names typed below keep
  // their own case: "LANL2DZ ECP" has to find lanl2dz_ecp.
  fileSet("def2-svp", "def2-SVP", "SPHERICAL");
  fileSet("lanl2dz_ecp", "LANL2DZ ECP", "SPHERICAL");
  fileSet("3-21g", "3-21G", "CARTESIAN");
  fileSet("mine", "mine", "");
  // A set marked CARTESIAN, one without an option and one with no file at all give the same plain
  // BASIS line.
  const struct {
    const char* typed;
    const char* block;
  } cases[] = {{"def2-SVP", "BASIS spherical\n  * library def2-SVP\nEND\n"},
               {"LANL2DZ ECP", "BASIS spherical\n  * library \"LANL2DZ ECP\"\nEND\n"},
               {"3-21G", "BASIS\n  * library 3-21G\nEND\n"},
               {"mine", "BASIS\n  * library mine\nEND\n"},
               {"not-filed", "BASIS\n  * library not-filed\nEND\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    NWChemSetup d;
    d.ComboBoxBasis = c.typed;
    const std::string deck = buildNWChemDeck(d);
    EXPECT_NE(deck.find(lf(c.block)), std::string::npos) << deck;
    NWChemSetup back;
    nwchem::Setup(deck, back);
    // Compared through libraryBasisName because the name read back can carry the quotes the writer
    // added, as with "LANL2DZ ECP".
    EXPECT_EQ(libraryBasisName(back.ComboBoxBasis), libraryBasisName(d.ComboBoxBasis));
    EXPECT_EQ(back.MemoOtherSettings, "");
    // A second pass must change nothing, or a deck would drift each time it is opened and saved.
    EXPECT_EQ(buildNWChemDeck(back), deck);
  }
  // Both blocks contradict the library file of their set. Moved to the Basis box they would lose
  // that option, as the writer takes it from the file.
  for (const char* kept : {"BASIS spherical\n  * library 3-21G\nEND\n",
                           "BASIS cartesian\n  * library def2-SVP\nEND\n"}) {
    NWChemSetup d;
    nwchem::Setup(lf(kept), d);
    EXPECT_EQ(d.ComboBoxBasis, "");
    EXPECT_EQ(d.MemoOtherSettings, lf(kept));
  }
}

// A set named with blanks, as the library's own sets are ("LANL2DZ ECP", "TZ (Dunning)"), is
// one quoted word of the BASIS line, and the deck read back names the same set.
TEST_F(NWChemSetupTest, LibraryNameWithBlanksIsWrittenQuotedAndReadBack) {
  // Blanks alone call for quotes: "TZ (Dunning)" gets them, "TZ_(Dunning)" does not, and a name
  // typed with quotes is not quoted twice.
  const struct {
    const char* typed;
    const char* line;
  } cases[] = {{"LANL2DZ ECP", "  * library \"LANL2DZ ECP\""},
               {"TZ (Dunning)", "  * library \"TZ (Dunning)\""},
               {"TZ_(Dunning)", "  * library TZ_(Dunning)"},
               {"\"6-31G* extra\"", "  * library \"6-31G* extra\""},
               {"cc-pVDZ", "  * library cc-pVDZ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    NWChemSetup d;
    d.ComboBoxBasis = c.typed;
    const std::string deck = buildNWChemDeck(d);
    EXPECT_NE(deck.find(lf("BASIS\n") + c.line + lf("\nEND\n")), std::string::npos) << deck;
    NWChemSetup back;
    nwchem::Setup(deck, back);
    EXPECT_EQ(buildNWChemDeck(back), deck);
    EXPECT_EQ(back.MemoOtherSettings, "");
  }
}

TEST_F(NWChemSetupTest, EasySetupRulesChangeTheSetup) {
  // `change` names the control reported as changed. The other one is set as well but not reported,
  // so "IR with B3LYP" leaves the theory at "scf" while its task line already says dft.
  const struct {
    const char* label;
    const char* hamilt;
    const char* change;
    int method;
    const char* theory;
    const char* memo;
    bool shielding;
  } cases[] = {
      {"B3LYP sets DFT", "B3LYP", "hamilt", -1, "dft", "", false},
      {"IR with HF", "HF", "method", 1, "scf", "TASK scf frequencies\n", false},
      {"IR with B3LYP", "B3LYP", "method", 1, "scf", "TASK dft frequencies\n", false},
      {"IR/Raman", "HF", "method", 2, "scf",
       "PROPERTY\n  response  1 8.8559E-2\n  damping 0.007\nEND\nTASK scf raman\n", false},
      {"TDDFT switches to B3LYP", "HF", "method", 3, "dft",
       "TDDFT\n  cis\n  nroots 10\n  notriplet\nEND\nTASK tddft energy\n", false},
      {"NMR checks Shielding", "HF", "method", 4, "scf", "", true},
      {"None empties the settings", "HF", "method", 0, "scf", "", false},
      {"a change of method word redoes the IR task", "B3LYP", "hamilt", 1, "dft",
       "TASK dft frequencies\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    NWChemSetup d;
    nwchem::Setup(builtInNWChemDeck(""), d);
    // Both are set beforehand so that their clearing can be seen: the memory line is in none of
    // the expected memos, and Shielding stays checked for NMR alone.
    d.MemoOtherSettings = "memory 100 mb\r\n";
    d.CheckBoxShielding = true;
    EasyNWChem e = showEasyNWChem(d, 1);
    EXPECT_EQ(e.hamilt, "HF");
    EXPECT_EQ(e.opt, 1);
    e.hamilt = c.hamilt;
    e.method = c.method;
    easyNWChemChanged(e, c.change, d);
    if (std::string(c.change) == "hamilt") {
      EXPECT_EQ(d.ComboBoxTaskTheory, c.theory);
      // The row with method -1 is about the functional: it ends here, before the checks of the
      // memo and of Shielding.
      if (c.method < 0) {
        EXPECT_EQ(d.ComboBoxExchange, "b3lyp");
        EXPECT_TRUE(d.dftEnabled);
        continue;
      }
    } else {
      EXPECT_EQ(d.ComboBoxTaskTheory, c.theory);
    }
    EXPECT_EQ(d.MemoOtherSettings, lf(c.memo));
    EXPECT_EQ(d.CheckBoxShielding, c.shielding);
  }
  // Without a deck parsed first, a change still writes its own field: opt 2 gives the operation
  // "energy", and the basis name is copied over.
  NWChemSetup d;
  EasyNWChem e;
  e.opt = 2;
  easyNWChemChanged(e, "opt", d);
  EXPECT_EQ(d.ComboBoxTaskOperation, "energy");
  e.Basis = "cc-pVDZ";
  easyNWChemChanged(e, "Basis", d);
  EXPECT_EQ(d.ComboBoxBasis, "cc-pVDZ");
}

TEST_F(NWChemSetupTest, KeywordImportLeavesTheGeometryOut) {
  const std::string path = m_dir.write(
      "in.nw", "start w\ngeometry units angstrom\n O 0 0 0\n zmatrix\n  H\n end\nend\ntask scf\n");
  // The first "end" closes the zmatrix and the second the geometry. Stopping at the first would
  // leave a stray "end" among the keywords; the geometry line itself stays, with its units.
  EXPECT_EQ(importNWChemKeywords(path), lf("start w\ngeometry units angstrom\nend\ntask scf\n"));
  EXPECT_THROW((void)importNWChemKeywords(m_dir.file("missing.nw")), std::runtime_error);
}

// Multiplicity 1 gives SINGLET with RHF; 2 gives DOUBLET with ROHF, since RHF has no place for an
// unpaired electron.
TEST_F(NWChemSetupTest, DefaultDeckTakesTheMoleculesChargeAndMultiplicity) {
  const std::string anion = nwchemDeckForMolecule(LoadNWChemDefault("", model::AppPath), -1, 1);
  EXPECT_NE(anion.find(lf("\nCHARGE -1\n\nSCF\n  SINGLET\n  RHF\nEND\n")), std::string::npos)
      << anion;
  const std::string radical = nwchemDeckForMolecule(LoadNWChemDefault("", model::AppPath), 0, 2);
  EXPECT_NE(radical.find(lf("\nCHARGE 0\n\nSCF\n  DOUBLET\n  ROHF\nEND\n")), std::string::npos)
      << radical;
  // A DFT deck takes the multiplicity as a number, so MULT 1 becomes MULT 2. No CHARGE line is
  // added for charge 0, and the text still ends without a line end.
  EXPECT_EQ(nwchemDeckForMolecule(lf("DFT\n  XC b3lyp\n  MULT 1\nEND\nTASK dft"), 0, 2),
            lf("DFT\n  XC b3lyp\n  MULT 2\nEND\nTASK dft"));
}

}  // namespace
}  // namespace qm::nwchem
