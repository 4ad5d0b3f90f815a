#include <gtest/gtest.h>

#include <array>
#include <cctype>

#include "engines/solid/forms/qe_keywords_record.h"
#include "engines/solid/pw_input_reader.h"
#include "engines/solid/qe_keywords.h"
#include "engines/solid/qe_start_checks.h"
#include "engines/solid/tests/si_models.h"
#include "engines/solid/tests/solid_fixture.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/process_tables.h"
#include "fileio/forms/shown_file_io.h"
#include "model/element_symbols.h"
#include "model/element_table.h"
#include "model/number_text.h"

namespace solid {
namespace {

using testing::setCell;
using testing::SolidTest;
using testing::thrownBy;

class QEWriterTest : public SolidTest {
 protected:
  // The input of the crystal under the dialog's record holding `params`, as its Set leaves
  // the memos.
  std::string write(const fileio::MoleculeData& crystal, TQEParams params) {
    fakePseudoFolder({"Si.pz-vbc.UPF", "O.pz-vbc.UPF", "H.pz-vbc.UPF", "Fe.pz-nd-rrkjus.UPF"});
    QEKeywords& k = qeKeywords();
    k.Saved = params;
    WriteKeywordsToMainWindow(k);
    const std::string file = (m_dir / "si.pwin").string();
    testing::writeMolecule(k, crystal, file, (m_dir / "si_qe_data").string());
    return readFile(file);
  }
};

TEST_F(QEWriterTest, PrimitiveSiliconInCrystalMode) {
  const std::string text = write(testing::primitiveSilicon(), TQEParams());
  EXPECT_NE(text.find("  ibrav = 2,\n  celldm(1) = 10.2612130681367, \n  nat = 2,\n  ntyp = 1,\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("ATOMIC_SPECIES\nSi 28.085 Si.pz-vbc.UPF\n\nATOMIC_POSITIONS {crystal}\n"
                      "Si   0.000000000   0.000000000   0.000000000\n"
                      "Si   0.750000000   0.750000000   0.750000000\n\nK_POINTS {automatic}\n"
                      "5 5 5 0 0 0\n\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find("CELL_PARAMETERS"), std::string::npos);
}

// The writer takes the crystal, its keyword lines and a record of its own: nothing of the
// main molecule or the dialog's record is read or changed, and the file is the one Save As
// writes of the same crystal in the main window.
TEST_F(QEWriterTest, WritesACrystalItIsGivenWithItsOwnRecord) {
  fakePseudoFolder({"Si.pz-vbc.UPF", "O.pz-vbc.UPF", "Fe.pz-nd-rrkjus.UPF"});
  struct Case {
    const char* name;
    std::array<model::TVector3, 3> cell;
    std::vector<testing::PlacedAtom> sites;
    std::string species;  // the ATOMIC_SPECIES card
    std::string positions;
  };
  const double h = testing::kSiLattice / 2, q = testing::kSiLattice / 4;
  const std::string fe = model::FloatToStrDot(md::TMD::GetAtomMass("Fe"));
  const std::string o = model::FloatToStrDot(md::TMD::GetAtomMass("O"));
  const Case cases[] = {
      {"silicon",
       {{{-h, 0, h}, {0, h, h}, {-h, h, 0}}},
       {{"Si", 14, 0, 0, 0}, {"Si", 14, q, q, q}},
       "ATOMIC_SPECIES\nSi 28.085 Si.pz-vbc.UPF\n",
       "Si   0.750000000   0.750000000   0.750000000\n"},
      // Labels of one element with a number after them are one species.
      {"iron oxide",
       {{{2.9, 0, 0}, {0, 2.9, 0}, {0, 0, 2.9}}},
       {{"Fe1", 26, 0, 0, 0}, {"O1", 8, 1.45, 1.45, 1.45}, {"fe2", 26, 1.45, 1.45, 0}},
       "ATOMIC_SPECIES\nFe " + fe + " Fe.pz-nd-rrkjus.UPF\nO " + o + " O.pz-vbc.UPF\n",
       "Fe   0.500000000   0.500000000   0.000000000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fileio::MoleculeData crystal = testing::crystalOf(c.cell, c.sites);
    qeKeywords() = QEKeywords{};
    QEKeywords own;
    const auto lines = [](const std::vector<std::string>& text) {
      std::string joined;
      for (const std::string& line : text) joined += line + "\r\n";
      return joined;
    };
    const std::string given = (m_dir / "given.pwin").string();
    own.MakeInputFilePW(crystal, lines(own.Saved.GetInputFileHeader()),
                        lines(own.Saved.GetInputFileFooter()), given, (m_dir / "w").string(),
                        pseudoDirInUse(), note());
    const std::string text = readFile(given);
    EXPECT_NE(text.find(c.species + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(c.positions), std::string::npos) << text;
    EXPECT_TRUE(own.attributesBuilt);
    EXPECT_FALSE(qeKeywords().attributesBuilt);
    // The species tables are the record's own: the dialog's record has none yet.
    EXPECT_TRUE(qeKeywords().Attributes.Elements.empty());
    EXPECT_EQ(model::Store().AtomCount, 0);

    // The same crystal in the main window, through the dialog's record and the memos.
    qeKeywords() = QEKeywords{};
    testing::storeCrystal(crystal);
    WriteKeywordsToMainWindow(qeKeywords());
    const std::string stored = (m_dir / "stored.pwin").string();
    testing::writeMainMolecule(qeKeywords(), stored, (m_dir / "w").string(), note());
    EXPECT_EQ(readFile(stored), text);
    model::ResetStore();
    model::AllocAtomArrays();
    model::MDCellSet = false;
  }
}

TEST_F(QEWriterTest, ConventionalSiliconReducesToThePrimitiveCell) {
  const std::string text = write(testing::conventionalSilicon(), TQEParams());
  EXPECT_NE(text.find("  ibrav = 2,\n  celldm(1) = 10.2612130681367, \n  nat = 2,"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("CELL_PARAMETERS"), std::string::npos);
}

TEST_F(QEWriterTest, WithoutDetectionWritesBohrAndTheCell) {
  TQEParams p;
  p.DetectIbrav = false;
  const std::string text = write(testing::primitiveSilicon(), p);
  EXPECT_NE(text.find("  ibrav = 0,\n  nat = 2,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ATOMIC_POSITIONS {bohr}\nSi   0.000000000   0.000000000   0.000000000\n"
                      "Si   2.565303267   2.565303267   2.565303267\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("K_POINTS {automatic}\n5 5 5 0 0 0\n\n\n\nCELL_PARAMETERS {bohr}\n"
                      " -5.130606534   0.000000000   5.130606534\n"),
            std::string::npos)
      << text;
}

TEST_F(QEWriterTest, PositionsCarryTheSpeciesLabel) {
  // Labels are compared exactly by pw.x: "FE" in ATOMIC_POSITIONS is no species "Fe".
  TQEParams params;
  params.Occupations = "Smearing";
  const std::string text =
      write(testing::crystalOf({{{2.87, 0, 0}, {0, 2.87, 0}, {0, 0, 2.87}}}, {{"Fe", 26, 0, 0, 0}}),
            params);
  EXPECT_NE(text.find("ibrav = 1,"), std::string::npos) << text;
  EXPECT_NE(text.find("\nFe   0.000000000"), std::string::npos) << text;
  EXPECT_NE(text.find("\nFe 55.845 Fe.pz-nd-rrkjus.UPF\n"), std::string::npos) << text;
}

// The element table spells the elements of the labels.
class QESpeciesTest : public SolidTest {};

// The species the labels of one element name, and when the keywords number them apart.
TEST_F(QESpeciesTest, LabelsOfOneElementAreSpeciesWhereTheKeywordsNumberThem) {
  struct Case {
    const char* name;
    std::vector<std::string> labels;
    std::vector<std::string> species;
    std::vector<std::size_t> atomSpecies;
  };
  const Case cases[] = {
      {"plain symbols", {"Si", "O", "O", "si"}, {"Si", "O"}, {0, 1, 1, 0}},
      {"one numbered label per element", {"Fe1", "O1", "fe1", "FE1"}, {"Fe", "O"}, {0, 1, 0, 0}},
      {"antiferromagnetic iron", {"Fe1", "Fe2"}, {"Fe1", "Fe2"}, {0, 1}},
      {"labels in the element's spelling",
       {"fe2", "O", "FE1", "fe2"},
       {"Fe2", "O", "Fe1"},
       {0, 1, 2, 0}},
      {"a plain symbol beside a numbered one", {"Fe", "Fe1", "Fe"}, {"Fe", "Fe1"}, {0, 1, 0}},
      {"tails pw.x takes", {"O_1", "O-2"}, {"O_1", "O-2"}, {0, 1}},
      // pw.x takes 3 characters at most: longer labels are numbered, clear of those taken.
      {"labels too long for pw.x", {"Fe_10", "Fe_11", "Fe1"}, {"Fe1", "Fe2", "Fe3"}, {0, 1, 2}},
      {"a long label beside a short one", {"Fe1", "Fe10"}, {"Fe1", "Fe2"}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fileio::MoleculeData molecule;
    for (const std::string& label : c.labels) {
      fileio::MoleculeAtom& atom = molecule.atoms.emplace_back();
      atom.symbol = label;
      atom.element = model::SymbolToAtomicNumber(model::NormalizeElementSymbol(label));
    }
    const LabelSpecies table = LabelSpeciesOfMolecule(molecule);
    EXPECT_EQ(table.species, c.species);
    EXPECT_EQ(table.atomSpecies, c.atomSpecies);
    std::vector<std::string> elements;
    for (const std::string& label : table.species) {
      const std::string element = model::NormalizeElementSymbol(label);
      if (std::find(elements.begin(), elements.end(), element) == elements.end())
        elements.push_back(element);
    }
    EXPECT_EQ(MoleculeSpecies(molecule), elements) << "the tables stay per element";
  }

  struct Keywords {
    const char* name;
    std::vector<std::string> header;
    bool apart;
  };
  // One element (Fe) of two labels.
  const Keywords keywords[] = {
      {"the dialog's keywords", {"  nat = %NAT%,", "  ntyp = %NTYP%,"}, false},
      {"a magnetisation of the element",
       {"  ntyp = %NTYP%,", "  nspin = 2,", "  starting_magnetization(1) = 0.5,"},
       false},
      {"a magnetisation of the second label",
       {"  ntyp = %NTYP%,", "  starting_magnetization(1) = 0.5,",
        "  STARTING_MAGNETIZATION( 2 ) = -0.5,"},
       true},
      {"a Hubbard U of the second label on one line", {"  Hubbard_U(1)=4, Hubbard_U(2)=4,"}, true},
      {"the count a read file types", {"  nat = 2,", "  ntyp = 2,"}, true},
      {"a typed count of the elements", {"  ntyp = 1,"}, false},
      {"a commented magnetisation", {"  ! starting_magnetization(2) = -0.5"}, false},
  };
  for (const Keywords& k : keywords) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(KeywordsNumberLabelSpecies(k.header, 1, 2), k.apart);
    EXPECT_FALSE(KeywordsNumberLabelSpecies(k.header, 2, 2)) << "no labels to tell apart";
  }
}

// An antiferromagnetic bcc iron cube, Fe1 at the corner and Fe2 at the centre, whose keywords
// give the second label its own magnetisation: the centre is no lattice point of the magnetic
// cell, so both atoms, both species and the magnetisation of each reach the file, in crystal
// and in bohr positions; read back and written again, the file keeps them.
TEST_F(QEWriterTest, TwoSpeciesOfOneElementKeepTheirAtomsAndMagnetisations) {
  fakePseudoFolder({"Fe.pz-nd-rrkjus.UPF", "Fe.pbe-nd-rrkjus.UPF"});
  const double a = 2.87;
  const fileio::MoleculeData iron = testing::ironOfTwoLabels(a);
  const std::string fe = model::FloatToStrDot(md::TMD::GetAtomMass("Fe"));
  const std::string species = "ATOMIC_SPECIES\nFe1 " + fe + " Fe.pbe-nd-rrkjus.UPF\nFe2 " + fe +
                              " Fe.pbe-nd-rrkjus.UPF\n\n";
  const std::string magnetisation =
      "  nspin = 2,\n  starting_magnetization(1) = 0.5,\n  starting_magnetization(2) = -0.5,\n";
  for (const bool detect : {true, false}) {
    SCOPED_TRACE(detect ? "crystal positions" : "bohr positions");
    QEKeywords own;
    own.Saved.DetectIbrav = detect;
    own.Saved.Occupations = "Smearing";
    const std::optional<QEKeywordTexts> memos =
        KeywordsToFillForSave(iron, "", own, pseudoDirInUse(), note());
    ASSERT_TRUE(memos.has_value());
    QEKeywordTexts texts = *memos;
    texts.header.insert(texts.header.find("  ecutwfc"),
                        "  nspin = 2,\r\n  starting_magnetization(1) = 0.5,\r\n"
                        "  starting_magnetization(2) = -0.5,\r\n");
    const std::string file = (m_dir / "afm.pwin").string();
    SavePwin(file, iron, texts, own, pseudoDirInUse(), note());
    const std::string text = readFile(file);
    // The tables stay the element's; both species take its file and mass.
    EXPECT_EQ(own.Attributes.Elements, std::vector<std::string>{"Fe"});
    EXPECT_NE(text.find("  nat = 2,\n  ntyp = 2,\n"), std::string::npos) << text;
    EXPECT_NE(text.find(magnetisation), std::string::npos) << text;
    EXPECT_NE(text.find(species), std::string::npos) << text;
    const std::string centre = detect ? "Fe2   0.500000000   0.500000000   0.500000000\n"
                                      : "Fe2   2.711757045   2.711757045   2.711757045\n";
    EXPECT_NE(text.find("Fe1   0.000000000   0.000000000   0.000000000\n" + centre),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("ibrav = 3"), std::string::npos) << text;

    // The file read back is the same two species, and its own keywords write them again.
    const PwInput input = readPwinFile(file);
    EXPECT_EQ(input.species, (std::vector<std::string>{"Fe1", "Fe2"}));
    EXPECT_EQ(LabelSpeciesOfMolecule(input.molecule).species, input.species);
    QEKeywords again;
    const std::string copy = (m_dir / "afm_again.pwin").string();
    SavePwin(copy, input.molecule, {input.text1, input.text2}, again, pseudoDirInUse(), note());
    const std::string second = readFile(copy);
    EXPECT_NE(second.find("  nat = 2,\n  ntyp = 2,\n"), std::string::npos) << second;
    EXPECT_NE(second.find(magnetisation), std::string::npos) << second;
    EXPECT_NE(second.find(species), std::string::npos) << second;
    EXPECT_NE(second.find("\nFe1 "), second.rfind("\nFe2 ")) << second;

    // Without keywords that number them, the two labels are sites of one species, as a CIF's
    // Si1 and Si2 are: the body-centred cell of one atom (ibrav 3), or both atoms in bohr.
    const std::string plain = (m_dir / "bcc.pwin").string();
    SavePwin(plain, iron, *memos, own, pseudoDirInUse(), note());
    const std::string one = readFile(plain);
    EXPECT_NE(one.find(detect ? "  ibrav = 3," : "  ibrav = 0,"), std::string::npos) << one;
    EXPECT_NE(one.find(detect ? "  nat = 1,\n  ntyp = 1,\n" : "  nat = 2,\n  ntyp = 1,\n"),
              std::string::npos)
        << one;
    EXPECT_NE(one.find("ATOMIC_SPECIES\nFe " + fe + " Fe.pbe-nd-rrkjus.UPF\n\n"), std::string::npos)
        << one;
  }
}

// Tables built for one structure and a save of another (an atom's element changed, as File >
// Open of another structure changes them all): the save builds them anew for the molecule it
// writes, as showing the dialog would, rather than writing the old species or refusing until
// the dialog is shown; a save of the same species keeps the choices made in the dialog.
TEST_F(QEWriterTest, ASaveOfOtherSpeciesBuildsTheTablesForThem) {
  struct Case {
    const char* name;
    std::string element;
    int number;
    std::string species;  // the ATOMIC_SPECIES card written
  };
  for (const Case& c :
       {Case{"same species", "Si", 14, "ATOMIC_SPECIES\nSi 27.5 Si.pz-vbc.UPF\n\n"},
        Case{"other species", "O", 8,
             "ATOMIC_SPECIES\nSi 28.085 Si.pz-vbc.UPF\nO 15.999 O.pz-vbc.UPF\n\n"}}) {
    SCOPED_TRACE(c.name);
    fileio::MoleculeData crystal = testing::primitiveSilicon();
    (void)write(crystal, TQEParams());
    // A mass typed in the dialog for the structure the tables were built for.
    QEAttributeTables& tables = qeKeywords().Attributes;
    tables.MassType = "Manual";
    tables.Masses = {"27.5"};
    crystal.atoms[1].symbol = c.element;
    crystal.atoms[1].element = c.number;
    const std::string file = (m_dir / "sio.pwin").string();
    std::filesystem::remove(file);
    EXPECT_NO_THROW(testing::writeMolecule(qeKeywords(), crystal, file, (m_dir / "x").string()));
    const std::string text = readFile(file);
    EXPECT_NE(text.find(c.species), std::string::npos) << text;
    EXPECT_EQ(tables.Elements, MoleculeSpecies(crystal));
    qeKeywords() = QEKeywords{};
  }
}

TEST_F(QEWriterTest, RefusesQuotesInFolderNames) {
  const fileio::MoleculeData silicon = testing::primitiveSilicon();
  write(silicon, TQEParams());
  for (const std::string& workdir : {std::string("/tmp/a'b"), std::string("/tmp/a\"b")}) {
    SCOPED_TRACE(workdir);
    EXPECT_THROW(
        testing::writeMolecule(qeKeywords(), silicon, (m_dir / "q.pwin").string(), workdir),
        std::runtime_error);
  }
  m_memos.text1 = "&control\r\n  prefix = 'x'y',\r\n/\r\n";
  EXPECT_THROW(testing::writeMolecule(qeKeywords(), silicon, (m_dir / "q.pwin").string(), "/tmp/w"),
               std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "q.pwin"));
}

TEST_F(QEWriterTest, CarParrinelloRestartsInAnExistingFolder) {
  TQEParams p;
  p.Task = "MD";
  std::filesystem::create_directories(m_dir / "si_qe_data");
  const std::string text = write(testing::primitiveSilicon(), p);
  EXPECT_NE(text.find("  restart_mode = 'restart',"), std::string::npos) << text;
  EXPECT_NE(text.find("  outdir = '" + (m_dir / "si_qe_data").string() + "',"), std::string::npos);
}

TEST_F(QEWriterTest, RemoteRunNamesOnlyTheFolder) {
  qeKeywords().bSaveForRemote = true;
  const std::string text = write(testing::primitiveSilicon(), TQEParams());
  EXPECT_NE(text.find("  outdir = 'si_qe_data',\n  pseudo_dir = '.',"), std::string::npos) << text;
}

TEST_F(QEWriterTest, EditedIbravWritesNoCell) {
  const fileio::MoleculeData silicon = testing::primitiveSilicon();
  TQEParams p;
  p.DetectIbrav = false;
  write(silicon, p);
  std::string header = m_memos.text1;
  header.replace(header.find("ibrav = 0"), 9, "ibrav = 2");
  m_memos.text1 = header;
  testing::writeMolecule(qeKeywords(), silicon, (m_dir / "e.pwin").string(),
                         (m_dir / "w").string());
  EXPECT_EQ(readFile(m_dir / "e.pwin").find("CELL_PARAMETERS"), std::string::npos);
}

// An A-centred orthorhombic box: pw.x has no ibrav of these axes, so the file takes the
// model's own atoms in bohr and the cell as CELL_PARAMETERS. The caller is told why, through
// its note or, for a Save As through the format table, through the note the keyword window
// leaves; the writer opens no box itself.
TEST_F(QEWriterTest, ACellNoLatticeFitsIsToldAndWrittenWithIbrav0) {
  const fileio::MoleculeData box = testing::crystalOf({{{4, 0, 0}, {0, 5, 0}, {0, 0, 6}}},
                                                      {{"Si", 14, 0, 0, 0}, {"Si", 14, 0, 2.5, 3}});
  const std::vector<std::string> told = {
      "Quorvalen Solid could not classify this system into any bravais lattices. (ibrav=0)"};
  const std::string text = write(box, TQEParams());
  EXPECT_NE(text.find("  ibrav = 0,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  nat = 2,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ATOMIC_POSITIONS {bohr}"), std::string::npos) << text;
  EXPECT_NE(text.find("CELL_PARAMETERS {bohr}"), std::string::npos) << text;

  std::vector<std::string> notes;
  testing::writeMolecule(qeKeywords(), box, (m_dir / "n.pwin").string(),
                         (m_dir / "si_qe_data").string(),
                         [&](const std::string& t) { notes.push_back(t); });
  EXPECT_EQ(notes, told);
  EXPECT_EQ(readFile(m_dir / "n.pwin"), text);

  // Save As writes the main molecule through the format table.
  testing::storeCrystal(box);
  notes.clear();
  qeKeywords().saveNote = [&](const std::string& t) { notes.push_back(t); };
  fileio::saveMolecule((m_dir / "si.pwin").string());
  qeKeywords().saveNote = {};
  EXPECT_EQ(notes, told);
  EXPECT_EQ(m_messages, std::vector<std::string>{}) << "a box of the writer's own";
}

// A species with no element's mass, met when the save builds the tables itself (the window
// never opened): the save tells it to its caller, as the window's tables tell it in a box.
TEST_F(QEWriterTest, ASpeciesWithoutAMassIsToldByASaveBeforeTheWindow) {
  const fileio::MoleculeData unknown =
      testing::crystalOf({{{4, 0, 0}, {0, 4, 0}, {0, 0, 4}}}, {{"Qq", 0, 0, 0, 0}});
  fakePseudoFolder({"Si.pz-vbc.UPF"});
  qeKeywords().attributesBuilt = false;
  std::vector<std::string> notes;
  try {
    testing::writeMolecule(qeKeywords(), unknown, (m_dir / "q.pwin").string(),
                           (m_dir / "q_qe_data").string(),
                           [&](const std::string& t) { notes.push_back(t); });
  } catch (const std::runtime_error&) {
    // A species without a pseudopotential is refused afterwards; the note came first.
  }
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.front(), "ERROR: Failed to set mass. Unknown atom type Qq");
  EXPECT_EQ(m_messages, std::vector<std::string>{}) << "no box of the writer's own";
}

TEST_F(QEWriterTest, PostProcessingInputs) {
  QEKeywords::MakeInputFileBands((m_dir / "bands.in").string(), "/w", "/w/bands.dat", "xj");
  EXPECT_EQ(readFile(m_dir / "bands.in"),
            "&bands\n  prefix = 'xj',\n  outdir = '/w',\n  filband= '/w/bands.dat',\n/\n");
  QEKeywords::MakeInputFileDos((m_dir / "dos.in").string(), "/w", "/w/dos.dat", "xj");
  EXPECT_EQ(readFile(m_dir / "dos.in"),
            "&dos\n  prefix = 'xj',\n  outdir = '/w',\n  fildos='/w/dos.dat',\n/\n");
  EXPECT_EQ(thrownBy([this] {
              QEKeywords::MakeInputFileDos((m_dir / "none" / "x" / "dos.in").string(), "/w", "d",
                                           "xj");
            }).rfind("ERROR: failed to save " + (m_dir / "none" / "x" / "dos.in").string(), 0),
            0u);
}

// The headers of a UPF v1 and a UPF v2 file as Quantum ESPRESSO's library writes them,
// cut to the lines that name the cut-offs.
constexpr const char* kUpfV1 =
    "<PP_INFO>\n"
    "    Generated using \"atomic\" code by A. Dal Corso\n"
    "    Suggested minimum cutoff for wavefunctions:  38. Ry\n"
    "    Suggested minimum cutoff for charge density: 152. Ry\n"
    "</PP_INFO>\n";
constexpr const char* kUpfV2 =
    "<UPF version=\"2.0.1\">\n"
    "  <PP_HEADER\n"
    "     element=\"O\"\n"
    "     wfc_cutoff=\"3.792440237506673E+001\"\n"
    "     rho_cutoff=\"1.516976095002669E+002\"\n"
    "     l_max=\"1\"/>\n";

class QECutoffTest : public SolidTest {
 protected:
  // Mg and O in a rock-salt primitive cell, their files in a folder of their own: Mg names no
  // cut-off, O the given header.
  void storeMagnesiumOxide(const char* oxygenHeader) {
    const std::string folder = fakePseudoFolder({"Mg.pz-n-vbc.UPF"});
    writeFile(std::filesystem::path(folder) / "O.pz-kjpaw.UPF", oxygenHeader);
    const double h = 4.211 / 2;
    setCell({-h, 0, h}, {0, h, h}, {-h, h, 0});
    model::addAtom("Mg", 12, 0, 0, 0);
    model::addAtom("O", 8, h, h, h);
  }
};

TEST_F(QECutoffTest, ReadsTheMinimumEachUpfFormNames) {
  const struct {
    const char* label;
    const char* text;
    double wavefunction, chargeDensity;
  } cases[] = {{"UPF v1", kUpfV1, 38, 152},
               {"UPF v2", kUpfV2, 37.92440237506673, 151.6976095002669},
               {"no header", "<PP_HEADER element=\"Si\"/>\n", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    writeFile(m_dir / "x.UPF", c.text);
    const PseudoCutoffs cut = PseudoSuggestedCutoffs((m_dir / "x.UPF").string());
    EXPECT_DOUBLE_EQ(cut.wavefunction, c.wavefunction);
    EXPECT_DOUBLE_EQ(cut.chargeDensity, c.chargeDensity);
  }
  EXPECT_EQ(PseudoSuggestedCutoffs((m_dir / "missing.UPF").string()).wavefunction, 0);
}

// Saved with the defaults, the input's cut-offs are half again what the oxygen file names
// (to the next 5 Ry) and its k-point mesh comes from the cell; a memo typed below the
// file's minimum is refused naming the file, and nothing is written.
TEST_F(QECutoffTest, DefaultsRiseToTheFilesMinimumAndLessIsRefused) {
  storeMagnesiumOxide(kUpfV1);
  const std::string file = (m_dir / "mgo.pwin").string();
  SavePwin(file, qeKeywords());
  const std::string text = readFile(file);
  EXPECT_NE(text.find("  ecutwfc = 60.,\n  ecutrho = 240.,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("K_POINTS {automatic}\n6 6 6 0 0 0\n"), std::string::npos) << text;

  std::string memo = m_memos.text1;
  m_memos.text1.replace(memo.find("ecutwfc = 60.,"), 14, "ecutwfc = 20.,");
  std::filesystem::remove(file);
  try {
    testing::writeMainMolecule(qeKeywords(), file, (m_dir / "w").string());
    FAIL() << "written below the file's minimum";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "ERROR: ecutwfc = 20. Ry is below the 38 Ry that O.pz-kjpaw.UPF names as its "
                 "minimum.");
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  // Typed at or above the minimum, a cut-off stays as it is.
  TQEParams p;
  p.CutoffWaveFunc = "40.";
  p.CutoffChargeDensity = "320.";
  RaiseCutoffsToPseudoFloor(p, qeKeywords().Attributes, pseudoDirInUse());
  EXPECT_EQ(p.CutoffWaveFunc, "40.");
  EXPECT_EQ(p.CutoffChargeDensity, "320.");
}

// A species with no file in the pseudopotential folder is named in the refusal; no input with
// "(Undefined)" in it is written.
TEST_F(QECutoffTest, SavingWithASpeciesWithoutPseudopotentialIsRefused) {
  storeMagnesiumOxide(kUpfV1);
  model::addAtom("Xe", 54, 1, 1, 1);
  const std::string file = (m_dir / "mgoxe.pwin").string();
  try {
    SavePwin(file, qeKeywords());
    FAIL() << "written without a file for Xe";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "ERROR: No pseudopotential file is set for Xe.");
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  // The memos took the saved texts before the write refused, as Save As leaves them.
  EXPECT_NE(m_memos.text1.find("&system"), std::string::npos) << m_memos.text1;
}

// A metal, or a cell with an odd count of electrons (as the files' valences count them), is
// smeared by default at the dialog's own smearing and width, through Save As (SavePwin) as
// through the dialog (FitParamsToSpecies); fixed occupations for such a cell are refused by the
// writer and the dialog's check, naming the setting, and nothing is written. A non-metal with an
// even count keeps pw.x's default.
TEST_F(QEWriterTest, MetalsAndOddElectronCountsAreSmearedOrRefused) {
  struct Case {
    const char* label;
    const char* element;
    int number;
    const char* valence;
    int atoms;  // on the diagonal of a cube of edge `edge`
    double edge;
    const char* need;  // empty: no smearing needed
  };
  const Case cases[] = {
      {"fcc aluminium (primitive)", "Al", 13, "3.0", 1, 2.86, "Al is a metal"},
      {"two iron atoms", "Fe", 26, "8.0", 2, 2.87, "Fe is a metal"},
      {"a hydrogen atom", "H", 1, "1.0", 1, 5.0, "the cell has an odd number of electrons (1)"},
      {"two silicon atoms", "Si", 14, "4.0", 2, 5.43, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(m_dir / "qe");
    const std::string file = std::string(c.element) + ".pz-vbc.UPF";
    const std::string folder = fakePseudoFolder({file});
    writeFile(std::filesystem::path(folder) / file,
              std::string("<PP_HEADER pseudo_type=\"NC\" z_valence=\"") + c.valence + "\"/>\n");
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    setCell({c.edge, 0, 0}, {0, c.edge, 0}, {0, 0, c.edge});
    for (int i = 0; i < c.atoms; ++i)
      model::addAtom(c.element, c.number, i * c.edge / 2, i * c.edge / 2, i * c.edge / 2);
    qeKeywords() = QEKeywords{};
    m_memos.text1.clear();
    m_memos.text2.clear();
    const std::string pwin = (m_dir / "m.pwin").string();
    SavePwin(pwin, qeKeywords());
    const std::string text = readFile(pwin);
    const bool smeared = *c.need != 0;
    EXPECT_EQ(text.find("  occupations = 'smearing',\n") != std::string::npos, smeared) << text;
    EXPECT_EQ(text.find("  smearing = 'gaussian',\n  degauss = 0.05,\n") != std::string::npos,
              smeared);
    TQEParams dialog;
    FitParamsToSpecies(dialog, qeKeywords().Attributes, pseudoDirInUse(),
                       fileio::moleculeFromStore());
    EXPECT_EQ(dialog.Occupations, smeared ? "Smearing" : "(default)");
    EXPECT_EQ(dialog.Preset, "SCF") << "following the cell is no edit";
    if (!smeared) continue;
    const std::string refusal = std::string("ERROR: ") + c.need +
                                ": pw.x needs smearing. Set Occupations to \"Smearing\" "
                                "(occupations = 'smearing').";
    for (const char* occupations : {"fixed", ""}) {
      SCOPED_TRACE(occupations);
      std::string& memo = m_memos.text1;
      const std::size_t at = memo.find("  occupations = ");
      ASSERT_NE(at, std::string::npos);
      memo.erase(at, memo.find("\r\n", at) + 2 - at);
      if (*occupations) memo.insert(at, "  occupations = 'fixed',\r\n");
      std::filesystem::remove(pwin);
      EXPECT_EQ(
          thrownBy([&] { testing::writeMainMolecule(qeKeywords(), pwin, (m_dir / "w").string()); }),
          refusal);
      EXPECT_FALSE(std::filesystem::exists(pwin));
    }
    // A fixed magnetisation makes fixed occupations well defined.
    m_memos.text1.insert(m_memos.text1.find("  nosym"), "  tot_magnetization = 1,\r\n");
    EXPECT_NO_THROW(testing::writeMainMolecule(qeKeywords(), pwin, (m_dir / "w").string()));
    TQEParams fixed;
    fixed.Occupations = "Fixed";
    EXPECT_EQ(QEStartRefusal(fixed, TQECtrl{}, qeKeywords().Attributes, pseudoDirInUse(),
                             fileio::moleculeFromStore(), true, false),
              refusal);
    fixed.Occupations = "Smearing";
    EXPECT_EQ(QEStartRefusal(fixed, TQECtrl{}, qeKeywords().Attributes, pseudoDirInUse(),
                             fileio::moleculeFromStore(), true, false),
              "");
  }
}

// Along each reciprocal vector the fewest points that keep the step at or below the spacing;
// a cell large in every direction needs the Gamma point alone.
TEST_F(QEWriterTest, AutomaticMeshFollowsTheCell) {
  const struct {
    const char* label;
    TVector3 a, b, c;
    const char* spacing;
    const char* card;
  } cases[] = {
      {"silicon, fcc primitive",
       {-2.715, 0, 2.715},
       {0, 2.715, 2.715},
       {-2.715, 2.715, 0},
       "0.5",
       "K_POINTS {automatic}\n5 5 5 0 0 0\n"},
      {"silicon, finer",
       {-2.715, 0, 2.715},
       {0, 2.715, 2.715},
       {-2.715, 2.715, 0},
       "0.25",
       "K_POINTS {automatic}\n9 9 9 0 0 0\n"},
      {"a slab", {4, 0, 0}, {0, 4, 0}, {0, 0, 20}, "0.5", "K_POINTS {automatic}\n4 4 1 0 0 0\n"},
      {"a large box", {20, 0, 0}, {0, 20, 0}, {0, 0, 20}, "0.5", "K_POINTS {gamma}\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fileio::MoleculeData crystal =
        testing::crystalOf({{c.a, c.b, c.c}}, {{"Si", 14, 0, 0, 0}});
    TQEParams p;
    p.KSpacing = c.spacing;
    EXPECT_NE(write(crystal, p).find(c.card), std::string::npos) << write(crystal, p);
  }
}

// A molecule in a box has no bands to sample: the automatic mesh becomes the Gamma point,
// however small the box; a list the user typed stays as typed.
TEST_F(QEWriterTest, AMoleculeInABoxIsSampledAtGamma) {
  const fileio::MoleculeData water = testing::crystalOf(
      {{{8, 0, 0}, {0, 8, 0}, {0, 0, 8}}},
      {{"O", 8, 0, 0, 0}, {"H", 1, 0.757, 0.586, 0}, {"H", 1, -0.757, 0.586, 0}});
  TQEParams p;
  p.KSpacing = "0.5";
  const std::string input = write(water, p);
  EXPECT_NE(input.find("K_POINTS {gamma}\n"), std::string::npos) << input;
  EXPECT_EQ(input.find("0 0 0\n"), std::string::npos) << input;
  p.Kpoints = {"2 2 2 0 0 0"};
  EXPECT_NE(write(water, p).find("K_POINTS {automatic}\n2 2 2 0 0 0"), std::string::npos)
      << write(water, p);
}

}  // namespace
}  // namespace solid

namespace solid {
namespace {

class QESaveTest : public testing::SolidTest {};

// A save fills the window's texts only when they hold no pw.x keywords: the saved parameters'
// texts, fitted to the molecule it is given (a metal smeared), the tables built once for it.
TEST_F(QESaveTest, KeywordsAreFilledOnlyForTextsWithoutPwKeywords) {
  fakePseudoFolder({"Al.pz-vbc.UPF"});
  const fileio::MoleculeData aluminium =
      testing::crystalOf({{{4.05, 0, 0}, {0, 4.05, 0}, {0, 0, 4.05}}}, {{"Al", 13, 0, 0, 0}});
  QEKeywords own;
  EXPECT_EQ(
      KeywordsToFillForSave(aluminium, "&control\r\n/\r\n&system\r\n/\r\n", own, pseudoDirInUse()),
      std::nullopt);
  EXPECT_FALSE(own.attributesBuilt);
  const std::optional<QEKeywordTexts> filled =
      KeywordsToFillForSave(aluminium, "", own, pseudoDirInUse());
  ASSERT_TRUE(filled);
  EXPECT_EQ(*filled, own.MainWindowKeywords());
  EXPECT_NE(filled->header.find("occupations = 'smearing'"), std::string::npos) << filled->header;
  EXPECT_EQ(own.Attributes.Elements, (std::vector<std::string>{"Al"}));
  EXPECT_TRUE(own.attributesBuilt);
  EXPECT_EQ(model::Store().AtomCount, 0);
}

TEST_F(QESaveTest, CentralWriterAndReaderRoundTrip) {
  testing::storePrimitiveSilicon();
  fakePseudoFolder({"Si.pz-vbc.UPF"});
  // A decimal-comma desktop must not reach the file.
  model::setUserDecimalSeparator(',');
  const std::string file = (m_dir / "si.pwin").string();
  ASSERT_TRUE(fileio::saveFile(file)) << (m_messages.empty() ? "" : m_messages.back());
  model::setUserDecimalSeparator('.');
  const std::string text = readFile(file);
  EXPECT_NE(text.find("celldm(1) = 10.2612130681367, "), std::string::npos) << text;
  EXPECT_NE(text.find("  outdir = '" + (m_dir / "si_qe_data").string() + "',"), std::string::npos);
  for (std::size_t at = text.find(','); at != std::string::npos; at = text.find(',', at + 1)) {
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(text[at + 1]))) << text.substr(at - 5, 10);
  }

  model::ResetStore();
  model::AllocAtomArrays();
  m_memos.text1.clear();
  ASSERT_TRUE(fileio::readFile(file)) << (m_messages.empty() ? "" : m_messages.back());
  EXPECT_EQ(model::Store().AtomCount, 2);
  EXPECT_TRUE(model::MDCellSet);
  EXPECT_NE(m_memos.text1.find("&system\r\n  ibrav = 2,\r\n"), std::string::npos);
  EXPECT_EQ(QESpecies, (std::vector<std::string>{"Si"}));
}

TEST_F(QESaveTest, OutputFolderAndProgramOfTheRun) {
  QEKeywords& k = qeKeywords();
  EXPECT_EQ(k.GetOutDirName("/c/si_qe_data"), "/c/si_qe_data");
  k.SavedCtrl.TypeOutDir = "Continue";
  k.ContinueOutDir.clear();
  EXPECT_EQ(k.GetOutDirName("/c/si_qe_data"), "/c/si_qe_data");
  k.ContinueOutDir = "/c/old";
  EXPECT_EQ(k.GetOutDirName("/c/si_qe_data"), "/c/old");
  k.ContinueOutDir.clear();
  k.SavedCtrl.TypeOutDir = "Select...";
  k.SavedCtrl.OutDir = "/picked";
  EXPECT_EQ(k.GetOutDirName("/c/si_qe_data"), "/picked");
  EXPECT_EQ(k.GetExecName("/opt/qe/bin/pw.x"), "/opt/qe/bin/pw.x");
  k.Saved.Task = "MD";
  EXPECT_EQ(k.GetExecName("/opt/qe/bin/pw.x"), "/opt/qe/bin/cp.x");
}

TEST_F(QESaveTest, NoCellNoInput) {
  model::addAtom("Si", 14, 0, 0, 0);
  model::MDCellSet = false;
  EXPECT_THROW(testing::writeMainMolecule(qeKeywords(), (m_dir / "x.pwin").string(), "/w"),
               std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "x.pwin"));
}

}  // namespace
}  // namespace solid
