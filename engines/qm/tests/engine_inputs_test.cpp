/*
 * Writes and reads engine inputs in a temporary folder and compares the results with the molecule
 * and keyword text they came from. SaveGJF and SaveMOP take no molecule or head as arguments: the
 * atoms come from the model store and the head from the global KeywordText, with TailText
 * following a Gaussian input. Each case therefore sets those globals before it saves. The readers
 * used for checking mostly return values, which leaves the store as the reference to compare with.
 * Refusals are checked by the exception and, in most tests, by the absence of a file.
 */
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/store_inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>

#include "engines/qm/gamess_input.h"
#include "engines/qm/hooks.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/mopac_geometry.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/tests/molecule_values.h"

namespace qm {
namespace {

using fileio::MoleculeAtom;
using fileio::MoleculeData;
using fileio::moleculeFromStore;
using fileio::readMopacInputFile;
using model::testing::TempDir;

class EngineInputsTest : public fileio::testing::FileioTest {
 protected:
  // Geometries are compared through interatomic distances, which do not change when a reader
  // places or turns the molecule differently from the store.
  static double distance(const MoleculeAtom& a, const MoleculeAtom& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
  }
};

TEST_F(EngineInputsTest, GaussianInputWithVariablesGivesTheGeometry) {
  const std::string path = m_dir.write("w.gjf",
                                       "%chk=water.chk\r\n#P B3LYP/6-31G(d) Opt\r\n\r\n"
                                       "water optimisation\r\n\r\n-1 2\r\n"
                                       "O\r\nH1 1 r\r\nH2,1,r,2,a\r\nX 1 1.0 2 90.0 3 180.0\r\n"
                                       "\r\nvariables:\r\nr=0.96\r\na 104.5\r\n\r\n"
                                       "--Link1--\r\n");
  // Reading gives only a value; storing it is what fills the molecule store, KeywordText and
  // TailText that the checks below look at.
  fileio::storeReadResult(gaussianInputResult(path));
  const MoleculeData m = moleculeFromStore();
  ASSERT_EQ(m.atoms.size(), 4u);
  EXPECT_NEAR(distance(m.atoms[0], m.atoms[1]), 0.96, 1e-9);
  EXPECT_NEAR(distance(m.atoms[0], m.atoms[2]), 0.96, 1e-9);
  // The two O-H bonds of 0.96 enclose 104.5 degrees, so H-H is the base of an isosceles triangle:
  // 2 * 0.96 * sin(52.25 degrees), about 1.518. This fails if either variable, one given with "="
  // and one with a blank, is not put into the Z-matrix.
  EXPECT_NEAR(distance(m.atoms[1], m.atoms[2]),
              2 * 0.96 * std::sin(104.5 / 2 * std::numbers::pi / 180), 1e-9);
  // The dummy atom X stays in the atom list, as element 111, so it counts among the four atoms
  // above.
  EXPECT_EQ(m.atoms[3].element, 111);
  // The head runs through the charge line and drops that line's own line end.
  EXPECT_EQ(KeywordText,
            "%chk=water.chk\r\n#P B3LYP/6-31G(d) Opt\r\n\r\nwater optimisation\r\n\r\n-1 2");
  // The variables section is used up by the geometry; the tail begins after the blank line that
  // closes it.
  EXPECT_EQ(TailText, "--Link1--\r\n");
  EXPECT_EQ(m.title, "water optimisation");
  EXPECT_EQ(m.charge, -1);
  EXPECT_EQ(model::MolMultiplicity, 2);
}

TEST_F(EngineInputsTest, EngineInputsWriteWhatTheyReadBack) {
  storeWater();
  const MoleculeData before = moleculeFromStore();
  // A whole keyword text is written as it stands and reads back the same; a head of Link 0
  // and route lines only gets the molecule's title and charge line, once.
  const struct {
    const char* label;
    const char* keywords;
    const char* tail;
    // The head expected on reading. It differs from keywords only in the route-only row, where the
    // store's title "water" and charge line "0 1" are added.
    const char* readBack;
  } heads[] = {
      {"default text",
       "%nproc=1\r\n!%chk=temp\r\n# HF/STO-3G OPT POP=FULL GFPRINT\r\n\r\n"
       "Quorvalen\r\n\r\n 0 1",
       "--Link1--\r\n%chk=temp\r\n# hf/sto-3g freq guess=read geom=allcheck\r\n",
       "%nproc=1\r\n!%chk=temp\r\n# HF/STO-3G OPT POP=FULL GFPRINT\r\n\r\nQuorvalen\r\n\r\n 0 1"},
      {"two title lines, ONIOM charges",
       "#p oniom(b3lyp/6-31g*:pm6)\r\n\r\nfirst\r\nsecond\r\n\r\n"
       "0 1 0 1",
       "", "#p oniom(b3lyp/6-31g*:pm6)\r\n\r\nfirst\r\nsecond\r\n\r\n0 1 0 1"},
      {"route only", "%nproc=2\r\n# HF/STO-3G\r\n", "",
       "%nproc=2\r\n# HF/STO-3G\r\n\r\nwater\r\n\r\n0 1"},
  };
  for (const auto& h : heads) {
    // Both flag values must give the same head, tail and distances.
    for (int flag : {1, 0}) {
      SCOPED_TRACE(std::string(h.label) + " flag " + std::to_string(flag));
      KeywordText = h.keywords;
      TailText = h.tail;
      const std::string gjf = m_dir.file("w" + std::to_string(flag) + ".gjf");
      SaveGJF(gjf, flag);
      const GaussianInput g = readGaussianInputFile(gjf);
      EXPECT_EQ(g.keywords, h.readBack);
      EXPECT_EQ(g.tail, h.tail);
      ASSERT_EQ(g.molecule.atoms.size(), 3u);
      // Atom 0 is the oxygen, so these are the two O-H distances; the tolerance is wider than for
      // a direct read because the coordinates pass through the written text.
      for (int k : {1, 2})
        EXPECT_NEAR(distance(g.molecule.atoms[0], g.molecule.atoms[static_cast<std::size_t>(k)]),
                    distance(before.atoms[0], before.atoms[static_cast<std::size_t>(k)]), 1e-6);
    }
  }
  TailText = "";
  KeywordText = "PM7 CHARGE=0\r\n";
  for (int flag : {1, 0}) {
    SCOPED_TRACE(flag);
    const std::string mop = m_dir.file("w" + std::to_string(flag) + ".mop");
    SaveMOP(mop, "mop", flag);
    std::string head;
    const MoleculeData m = readMopacInputFile(mop, head);
    // A search from position 0 that returns 0 is a prefix test: the keyword line comes first with
    // its CHARGE=0 unrepeated, then the title taken from the store.
    EXPECT_EQ(head.rfind("PM7 CHARGE=0\r\nwater\r\n", 0), 0u) << head;
    ASSERT_EQ(m.atoms.size(), 3u);
    EXPECT_NEAR(distance(m.atoms[1], m.atoms[2]), distance(before.atoms[1], before.atoms[2]), 1e-6);
  }
  // A head of another engine is refused rather than written into the wrong input.
  KeywordText = " $CONTRL RUNTYP=ENERGY $END\r\n";
  EXPECT_THROW(SaveGJF(m_dir.file("x.gjf"), 1), std::runtime_error);
  // The extension argument picks the format, so SaveMOP writes a GAMESS input here, with the
  // nuclear charge 8.0 after the symbol.
  SaveMOP(m_dir.file("w.inp"), "inp", 1);
  EXPECT_NE(TempDir::read(m_dir.file("w.inp")).find(" $DATA\r\nwater\r\nC1\r\nO     8.0"),
            std::string::npos);
  // The GAMESS input reads back with its groups as the keyword text, in the unit the head
  // names.
  for (const char* units : {"", " UNITS=BOHR"}) {
    SCOPED_TRACE(units);
    KeywordText = std::string(" $CONTRL RUNTYP=ENERGY") + units + " $END\r\n";
    const std::string inp = m_dir.file("g.inp");
    SaveMOP(inp, "inp", 1);
    std::string groups;
    const MoleculeData g = readGamessInputFile(inp, groups);
    // The text read back is the group line plus the $DATA opening up to the symmetry line; the
    // atoms and the closing $END are not part of it.
    EXPECT_EQ(groups, KeywordText + " $DATA\r\nwater\r\nC1\r\n");
    EXPECT_EQ(g.title, "water");
    ASSERT_EQ(g.atoms.size(), 3u);
    EXPECT_EQ(g.atoms[0].element, 8);
    // The same distance is expected with and without UNITS=BOHR, so the atoms come back in the
    // store's unit whichever unit the head names.
    EXPECT_NEAR(distance(g.atoms[0], g.atoms[1]), distance(before.atoms[0], before.atoms[1]), 1e-6);
  }
  const struct {
    const char* label;
    const char* text;
    const char* found;
  } bad[] = {
      {"symmetry", " $DATA\nt\nCNV 2\n\nO 8.0 0 0 0\n $END\n", "g.inp:3:"},
      {"short atom line", " $DATA\nt\nC1\nO 8.0 0 0\n $END\n", "g.inp:4:"},
      {"no end", " $DATA\nt\nC1\nO 8.0 0 0 0\n", "g.inp:4:"},
      {"Z-matrix", " $CONTRL COORD=ZMT $END\n $DATA\nt\nC1\nO\n $END\n", "g.inp:1:"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.label);
    const std::string inp = m_dir.write("g.inp", c.text);
    std::string groups;
    try {
      (void)readGamessInputFile(inp, groups);
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.found), std::string::npos) << e.what();
    }
  }
}

// Gaussian's free-form charge line, labels with parameters, and a molecule built from a short
// formula, which is refused at its route rather than read as atoms.
TEST_F(EngineInputsTest, GaussianInputChargeLineAndModelGeometries) {
  const std::string atoms = "O 0.0 0.0 0.0\nH 0.0 0.0 0.96\nH 0.93 0.0 -0.24\n\n";
  // Blank, comma and both together separate the two numbers, and a leading blank is allowed; each
  // spelling must give charge 0 and multiplicity 1.
  for (const char* charge : {"0 1", "0,1", "0, 1", " 0 , 1"}) {
    SCOPED_TRACE(charge);
    const GaussianInput g = readGaussianInputFile(
        m_dir.write("c.gjf", std::string("# hf/sto-3g\n\nwater\n\n") + charge + "\n" + atoms));
    EXPECT_EQ(g.molecule.atoms.size(), 3u);
    EXPECT_EQ(g.molecule.charge, 0);
    EXPECT_EQ(g.molecule.multiplicity, 1);
  }
  // Atom labels carry parameters, whose "=" and "," separate nothing.
  const GaussianInput labelled =
      readGaussianInputFile(m_dir.write("l.gjf",
                                        "# nmr\n\nwater\n\n0 1\nO(Iso=17,Fragment=1) 0.0 0.0 0.0\n"
                                        "H(Fragment=2) 0.0 0.0 0.96\nH 0.93 0.0 -0.24\n\n"));
  ASSERT_EQ(labelled.molecule.atoms.size(), 3u);
  EXPECT_EQ(labelled.molecule.atoms[0].element, 8);
  EXPECT_EQ(labelled.molecule.atoms[1].element, 1);
  // The 2 of "Fragment=2" must not be taken for a coordinate, which would shift z away from 0.96.
  EXPECT_DOUBLE_EQ(labelled.molecule.atoms[1].z, 0.96);
  try {
    (void)readGaussianInputFile(
        m_dir.write("m.com", "#p rhf/3-21g test geom=modela\n\nmethanol\n\n0,1\no h me\n\n"));
    ADD_FAILURE() << "read";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(e.line(), 2);
    EXPECT_NE(std::string(e.what()).find("Geom=ModelA"), std::string::npos) << e.what();
  }
}

TEST_F(EngineInputsTest, KeywordDialogGivesTheHeadOfAnotherEngine) {
  storeWater();
  KeywordText = "PM7\r\n";
  std::vector<std::string> asked;
  const struct {
    const char* label;
    bool accept;
    const char* filled;
    // A file is expected only when the dialog is accepted and the text it leaves is a Gaussian
    // head; either condition alone is not enough.
    bool written;
  } cases[] = {
      {"dialog fills a Gaussian head", true, "# HF/STO-3G\r\n", true},
      {"dialog cancelled", false, "# HF/STO-3G\r\n", false},
      {"dialog leaves another engine's head", true, "PM7\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    KeywordText = "PM7\r\n";
    // The hook holds references to the loop's case and to the local list, so it must be replaced
    // before they go out of scope.
    hooks().keywordSetup = [&](const std::string& engine) {
      asked.push_back(engine);
      // The text is changed even in the cancelled case, which shows that the returned false alone
      // stops the save although a Gaussian head is in place.
      KeywordText = c.filled;
      return c.accept;
    };
    const std::string path = m_dir.file("k.gjf");
    // The cases share one path; a file left by the first would make the later checks for its
    // absence fail.
    std::filesystem::remove(path);
    if (c.written) {
      SaveGJF(path, 1);
      EXPECT_EQ(readGaussianInputFile(path).keywords,
                std::string(c.filled) + "\r\nwater\r\n\r\n0 1");
    } else {
      EXPECT_THROW(SaveGJF(path, 1), std::runtime_error);
      EXPECT_FALSE(std::filesystem::exists(path));
    }
  }
  // Each save asks exactly once, also when the answer is of no use: a wrong head does not open the
  // dialog again.
  EXPECT_EQ(asked, (std::vector<std::string>{"gaussian", "gaussian", "gaussian"}));
  // Clears the hook with its references. KeywordText is still "PM7" from the last case, so the
  // save below meets another engine's head with no dialog to mend it and must throw.
  hooks() = Hooks{};
  EXPECT_THROW(SaveGJF(m_dir.file("k.gjf"), 1), std::runtime_error);
}

// The molecule's charge and multiplicity reach every input whose head leaves them unsaid, and a
// head that asks for a state the electrons cannot have is refused before a file is written.
// SaveGJF and SaveMOP write the format the registry reads the extension as, in any case of
// it, with the writer of that format (the one the registry's row saves through).
TEST_F(EngineInputsTest, SaveGJFAndSaveMOPWriteTheRegistrysFormatOfTheExtension) {
  storeWater();
  using Writer = std::function<void(const std::string&)>;
  // Looks a writer up by its format name, so the reference output does not depend on the file's
  // extension.
  const auto row = [](const char* format) -> Writer {
    return [format](const std::string& path) { fileio::Formats().row(format).write(path); };
  };
  const struct {
    const char* label;
    const char* keywords;
    // "a.NW" is in upper case to cover the extension's case.
    const char* file;
    Writer save, reference;
  } cases[] = {
      {"NWChem", "basis\r\n * library sto-3g\r\nend\r\ntask scf\r\n", "a.NW",
       [](const std::string& path) { SaveGJF(path, 1); }, row("nwchem-input")},
      {"Q-Chem", "$rem\r\n method hf\r\n$end\r\n", "b.in",
       [](const std::string& path) { SaveGJF(path, 1); }, row("qchem-input")},
      {"GAMESS as gms", " $CONTRL RUNTYP=ENERGY $END\r\n", "c.gms",
       [](const std::string& path) { SaveMOP(path, "gms", 1); },
       [](const std::string& path) { saveGamessZmatrixInput(path, 1); }},
      {"MOSF", "MOSF keywords\r\nwater\r\n", "d.mos",
       [](const std::string& path) { SaveMOP(path, "mos", 1); }, row("mosf-input")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    KeywordText = c.keywords;
    const std::string picked = m_dir.file(c.file);
    // A separate name keeps the reference from overwriting the file under test.
    const std::string named = m_dir.file(std::string(c.file) + ".txt");
    c.save(picked);
    c.reference(named);
    EXPECT_EQ(TempDir::read(picked), TempDir::read(named));
    // Two empty files would pass the comparison above.
    EXPECT_FALSE(TempDir::read(picked).empty());
  }
}

TEST_F(EngineInputsTest, InputsCarryTheChargeAndRefuseImpossibleSpinStates) {
  // Hydroxide: 10 electrons.
  model::addAtom("O", 8, 0, 0, 0);
  model::addAtom("H", 1, 0.97, 0, 0);
  model::Store().MolTitle = "hydroxide";
  model::Store().MolCharge = -1;
  model::MolMultiplicity = 1;
  // The electron count is 8 + 1 minus the charge: 10 for the anion, 9 for the neutral radical. A
  // multiplicity m means m - 1 unpaired electrons, which must be odd or even as the count is. So
  // 10 electrons refuse a doublet and 9 refuse a singlet, while a doublet with charge 0 is
  // written.
  const struct {
    const char* label;
    const char* file;
    const char* keywords;
    // A fragment looked for anywhere in the file. For MOPAC the charge joins the last keyword
    // line, after a comment line and a "&" continuation; for NWChem it becomes a line of its own
    // before the geometry block.
    const char* written;  // nullptr: refused, with this text in the message
    const char* refused;
  } cases[] = {
      {"MOPAC head without a charge", "a.mop", "PM7 1SCF\r\nhydroxide\r\n",
       "PM7 1SCF CHARGE=-1\r\nhydroxide\r\n", nullptr},
      {"MOPAC head with its own charge", "b.mop", "PM7 1SCF CHARGE=0\r\nradical\r\n",
       "PM7 1SCF CHARGE=0\r\nradical\r\n", nullptr},
      {"MOPAC keywords on two lines", "c.mop", "* note\r\nPM7 &\r\n1SCF\r\nt\r\n",
       "* note\r\nPM7 &\r\n1SCF CHARGE=-1\r\nt\r\n", nullptr},
      {"MOPAC doublet of an even count", "d.mop", "PM7 1SCF DOUBLET\r\nt\r\n", nullptr,
       "charge -1 and multiplicity 2 are impossible together: the molecule has 10 electrons"},
      {"Gaussian route alone", "e.gjf", "# HF/STO-3G\r\n", "\r\nhydroxide\r\n\r\n-1 1\r\n",
       nullptr},
      {"Gaussian charge line of the radical", "f.gjf", "# HF/STO-3G\r\n\r\nt\r\n\r\n0 2",
       "\r\n\r\n0 2\r\n", nullptr},
      {"Gaussian singlet of the radical", "g.gjf", "# HF/STO-3G\r\n\r\nt\r\n\r\n0 1", nullptr,
       "charge 0 and multiplicity 1 are impossible together: the molecule has 9 electrons"},
      {"NWChem deck with a geometry block", "h.nw",
       "title \"t\"\r\nbasis\r\n * library sto-3g\r\nend\r\ngeometry\r\nend\r\ntask scf energy\r\n",
       "end\r\ncharge -1\r\ngeometry\r\n O ", nullptr},
      {"NWChem deck without one", "i.nw", "basis\r\n * library sto-3g\r\nend\r\ntask scf\r\n",
       "end\r\ncharge -1\r\ngeometry units angstrom\r\n", nullptr},
      {"NWChem neutral closed shell", "j.nw", "charge 0\r\ngeometry\r\nend\r\ntask scf\r\n",
       nullptr, "charge 0 and multiplicity 1 are impossible together"},
      {"NWChem doublet", "k.nw", "charge 0\r\nscf\r\n doublet\r\n uhf\r\nend\r\ntask scf\r\n",
       "charge 0\r\nscf\r\n doublet\r\n", nullptr},
      {"GAMESS singlet of the radical", "l.inp", " $CONTRL SCFTYP=RHF ICHARG=0 MULT=1 $END\r\n",
       nullptr, "charge 0 and multiplicity 1 are impossible together"},
      {"GAMESS anion", "m.inp", " $CONTRL SCFTYP=RHF ICHARG=-1 $END\r\n", " ICHARG=-1 ", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    KeywordText = c.keywords;
    const std::string path = m_dir.file(c.file);
    // Each case's file name chooses its function: mop and inp go through SaveMOP, gjf and nw
    // through SaveGJF.
    const std::string ext = model::GetExtension(path);
    const auto save = [&] {
      if (ext == "mop" || ext == "inp")
        SaveMOP(path, ext, 1);
      else
        SaveGJF(path, 1);
    };
    if (c.written) {
      ASSERT_NO_THROW(save());
      const std::string text = TempDir::read(path);
      EXPECT_NE(text.find(c.written), std::string::npos) << text;
      continue;
    }
    try {
      save();
      ADD_FAILURE() << "written";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.refused), std::string::npos) << e.what();
    }
    // Every case has its own file name, so a file found here could only come from the refused
    // save.
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // A triplet the molecule carries is named; MOPAC would take the singlet by itself.
  MoleculeData oxygen = model::testing::moleculeOf({{"O", 8, 0, 0, 0}, {"O", 8, 1.21, 0, 0}});
  oxygen.multiplicity = 3;
  // The state is added to the first line, the keywords; the title and the empty line stay as they
  // are.
  EXPECT_EQ(mopacHeadForMolecule({"PM6 UHF", "O2", ""}, oxygen),
            (std::vector<std::string>{"PM6 UHF TRIPLET", "O2", ""}));
  // A state already named in the head wins over the molecule's triplet, and no second one is
  // added.
  EXPECT_EQ(mopacHeadForMolecule({"PM6 UHF SINGLET", "O2", ""}, oxygen)[0], "PM6 UHF SINGLET");
}

}  // namespace
}  // namespace qm
