#include "fileio/central_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/recent_files.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/hooks.h"
#include "fileio/input_type.h"
#include "fileio/mol2_format.h"
#include "fileio/pdb_format.h"
#include "fileio/sdf_format.h"
#include "fileio/tests/fileio_fixture.h"
#include "fileio/xyz_format.h"
#include "model/messages.h"
#include "model/paths.h"
#include "model/read_progress.h"
#include "model/tests/molecule_values.h"
#include "molfile/tests/typed_atoms_record.h"

namespace fileio {
namespace {

using model::testing::TempDir;

using CentralIoTest = testing::FileioTest;

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(CentralIoTest, ReadsByExtensionBuildsBondsAndKeepsTheWorkingDirectory) {
  const MoleculeData molecule = water();
  std::filesystem::create_directory(m_dir.file("sub"));
  const std::string xyz = m_dir.write("sub/Water.XYZ", xyzText(molecule));
  const std::filesystem::path here = std::filesystem::current_path();
  std::vector<std::string> around;
  const int before =
      beforeReadHandlers().add([&](const std::string&) { around.push_back("before"); });
  const int after = afterReadHandlers().add(
      [&](const std::string& path) { around.push_back(model::GetBaseName(path)); });
  ASSERT_TRUE(readFile(xyz)) << lastMessage();
  EXPECT_EQ(around, (std::vector<std::string>{"before", "Water"}));
  EXPECT_EQ(model::Store().AtomCount, 3);
  // XYZ files hold no bonds: they come from the distances.
  EXPECT_EQ(model::Store().BondCount, 2);
  // A caller's relative paths keep their meaning.
  EXPECT_EQ(std::filesystem::current_path(), here);
  // Monomer files are MOL2 files.
  const std::string monomer = m_dir.write("m.xjo", mol2Text(molecule));
  ASSERT_TRUE(readFile(monomer)) << lastMessage();
  EXPECT_EQ(model::Store().BondCount, 2);
  // A failed read tells only the first.
  EXPECT_FALSE(readFile(m_dir.write("bad.xyz", "2\n\nO 0 0\n")));
  beforeReadHandlers().remove(before);
  afterReadHandlers().remove(after);
  EXPECT_EQ(around.size(), 5u);
}

// File > Open of a MOL2 file: a dummy, lone-pair or query type names no element and the atom's
// name decides, with the shipped table's dummies ("X"); every other type gives its own element,
// also in the spellings whose letters would name another (Car, Nam).
TEST_F(CentralIoTest, AMol2FilesTypesOfNoElementOpenAsTheirNamesSay) {
  const struct {
    const char* type;
    const char* name;
    int element;
    const char* symbol;
  } atoms[] = {{"Hal", "Cl1", 17, "Cl"}, {"Het", "N1", 7, "N"},     {"Hev", "C1", 6, "C"},
               {"HEV", "Q1", 0, "HEV"},  {"Any", "O1", 8, "O"},     {"LP", "LP1", 0, "LP"},
               {"Du", "S1", 16, "S"},    {"Du.C", "Br1", 35, "Br"}, {"Hal", "X1", 111, "X"},
               {"Car", "Q2", 6, "C"},    {"Nam", "Q3", 7, "N"},     {"C.ar", "Q4", 6, "C"},
               {"H", "Q5", 1, "H"},      {"CL", "Q6", 17, "Cl"},    {"Co.oh", "Q7", 27, "Co"}};
  std::vector<molfile::testing::TypedAtom> typed;
  for (const auto& a : atoms) typed.push_back({a.type, a.name});
  const std::string text = molfile::testing::typedAtomsRecord(typed);
  ASSERT_TRUE(readFile(m_dir.write("query.mol2", text))) << lastMessage();
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, static_cast<int>(std::size(atoms)));
  for (int i = 1; i <= s.AtomCount; ++i) {
    const auto& a = atoms[i - 1];
    SCOPED_TRACE(std::string(a.type) + " named " + a.name);
    EXPECT_EQ(s.AtomElement[i], a.element);
    EXPECT_EQ(s.AtomSymbol[i], a.symbol);
  }
}

// The scene files the suite writes, GAMESS MD trajectories and p2n files open as molecules.
TEST_F(CentralIoTest, OpensScenesTrajectoriesAndP2nFiles) {
  storeWater();
  for (const char* name : {"w.gld", "w.mld"})
    ASSERT_TRUE(saveFile(m_dir.file(name))) << lastMessage();
  const std::string pdb = m_dir.file("w.pdb");
  ASSERT_TRUE(saveFile(pdb)) << lastMessage();
  std::filesystem::copy_file(pdb, m_dir.file("w.p2n"));
  m_dir.write("run.trj",
              "===== MD DATA PACKET =====\n NAT= 3 TTOTAL= 0.1\nTIME 0.1 FS\nunused\nother\n"
              "----- QM PARTICLE COORDINATES FOR $DATA GROUP -----\n O 8.0 0.0 0.0 0.1173\n"
              " H 1.0 0.0 0.7572 -0.4692\n H 1.0 0.0 -0.7572 -0.4692\n");
  for (const char* name : {"w.gld", "w.mld", "run.trj", "w.p2n"}) {
    SCOPED_TRACE(name);
    model::ResetStore();
    ASSERT_TRUE(readFile(m_dir.file(name))) << lastMessage();
    const model::MoleculeStore& s = model::Store();
    ASSERT_EQ(s.AtomCount, 3);
    EXPECT_EQ(s.AtomElement[1], 8);
    EXPECT_EQ(s.AtomElement[3], 1);
    EXPECT_EQ(s.BondCount, 2);
    EXPECT_NEAR(
        std::hypot(s.AtomX[2] - s.AtomX[1], s.AtomY[2] - s.AtomY[1], s.AtomZ[2] - s.AtomZ[1]),
        0.957, 2e-3);
  }
  // A trajectory without coordinates says so with its file and line, and keeps the molecule.
  EXPECT_FALSE(readFile(m_dir.write("empty.trj", "junk\n")));
  EXPECT_NE(lastMessage().find("empty.trj:1: "), std::string::npos) << lastMessage();
  EXPECT_EQ(model::Store().AtomCount, 3);
}

TEST_F(CentralIoTest, FailedReadKeepsTheMolecule) {
  storeWater();
  const struct {
    const char* label;
    const char* name;
    const char* text;
    const char* message;
  } cases[] = {
      {"malformed", "bad.pdb", "ATOM      1  N   ALA A   1      -0.966\n", "bad.pdb:1: expected"},
      {"missing", "absent.mol2", nullptr, "absent.mol2: cannot open"},
      {"cube without its plot window", "d.cube", "x\n", "cube files need the cube plot window"},
      {"cell no crystal has", "cell.cif", "data_x\n", "cell.cif:1: cell length"},
      {"unknown extension", "notes.txt", "x\n", "the file type \".txt\" cannot be opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = c.text ? m_dir.write(c.name, c.text) : m_dir.file(c.name);
    EXPECT_FALSE(readFile(path));
    EXPECT_NE(lastMessage().find(c.message), std::string::npos) << lastMessage();
    EXPECT_EQ(model::Store().AtomCount, 3);
    EXPECT_EQ(model::Store().MolTitle, "water");
  }
}

// CONECT records written for the hetero group alone: the residue's atoms get their bonds from
// the distances, and the group keeps the bonds and orders the records gave.
TEST_F(CentralIoTest, APdbFilesResiduesWithoutConectGetBondsBesideTheRecordedOnes) {
  const std::string path =
      m_dir.write("partial.pdb",
                  "ATOM      1  N   ASP E   1       4.868 -17.809  25.188  1.00 34.37      E    N\n"
                  "ATOM      2  CA  ASP E   1       3.984 -16.723  25.698  1.00 33.85      E    C\n"
                  "ATOM      3  C   ASP E   1       3.789 -15.753  24.546  1.00 33.96      E    C\n"
                  "ATOM      4  O   ASP E   1       4.456 -15.889  23.517  1.00 35.44      E    O\n"
                  "HETATM    5  C   CO2 E   2      20.000   0.000   0.000  1.00 20.00           C\n"
                  "HETATM    6  O1  CO2 E   2      21.160   0.000   0.000  1.00 20.00           O\n"
                  "HETATM    7  O2  CO2 E   2      18.840   0.000   0.000  1.00 20.00           O\n"
                  "CONECT    5    6    6    7    7\n"
                  "CONECT    6    5    5\n"
                  "CONECT    7    5    5\n"
                  "END\n");
  ASSERT_TRUE(readFile(path)) << lastMessage();
  const model::MoleculeStore& s = model::Store();
  std::set<std::tuple<int, int, int>> bonds;
  for (int k = 1; k <= s.BondCount; ++k)
    bonds.emplace(std::min(s.BondAtom1[k], s.BondAtom2[k]),
                  std::max(s.BondAtom1[k], s.BondAtom2[k]), s.BondType[k]);
  const std::set<std::tuple<int, int, int>> expected{
      {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {5, 6, 2}, {5, 7, 2}};
  EXPECT_EQ(bonds, expected);
}

// The distances join no two parts of a chain the file ends between them, however close: a
// TER record, a change of chain and a gap in the residue numbers each keep the residues on
// either side unbonded (each part gets its own ends in the set-ups), while a disulfide
// between two chains and a water's own bond are found.
TEST_F(CentralIoTest, APdbFilesChainEndsAreNotBondedAcross) {
  const std::string path =
      m_dir.write("ends.pdb",
                  "ATOM      1  N   GLY A   1       0.000   0.000   0.000  1.00  0.00           N\n"
                  "ATOM      2  C   GLY A   1       1.400   0.000   0.000  1.00  0.00           C\n"
                  "TER\n"
                  "ATOM      3  N   GLY A   2       2.700   0.000   0.000  1.00  0.00           N\n"
                  "ATOM      4  C   GLY A   2       4.100   0.000   0.000  1.00  0.00           C\n"
                  "ATOM      5  N   GLY B   1       5.400   0.000   0.000  1.00  0.00           N\n"
                  "ATOM      6  C   GLY B   1       6.800   0.000   0.000  1.00  0.00           C\n"
                  "ATOM      7  N   CYS B   5       8.100   0.000   0.000  1.00  0.00           N\n"
                  "ATOM      8  SG  CYS B   5       0.000   5.000   0.000  1.00  0.00           S\n"
                  "ATOM      9  SG  CYS C   1       2.050   5.000   0.000  1.00  0.00           S\n"
                  "TER\n"
                  "HETATM   10  O   HOH C 101       0.000  -5.000   0.000  1.00  0.00           O\n"
                  "HETATM   11  H1  HOH C 101       0.960  -5.000   0.000  1.00  0.00           H\n"
                  "END\n");
  ASSERT_TRUE(readFile(path)) << lastMessage();
  const model::MoleculeStore& s = model::Store();
  std::set<std::pair<int, int>> bonds;
  for (int k = 1; k <= s.BondCount; ++k)
    bonds.emplace(std::min(s.BondAtom1[k], s.BondAtom2[k]),
                  std::max(s.BondAtom1[k], s.BondAtom2[k]));
  const std::set<std::pair<int, int>> expected{{1, 2}, {3, 4}, {5, 6}, {8, 9}, {10, 11}};
  EXPECT_EQ(bonds, expected);
}

// A read goes past a residue list cut short and says so: the window's open shows it in a box,
// a headless caller finds it in its note slot, and no box opens for that one.
TEST_F(CentralIoTest, AReadsNoteReachesItsCaller) {
  std::string pdb;
  char line[96];
  for (int r = 1; r <= 2001; ++r) {
    std::snprintf(line, sizeof line,
                  "ATOM  %5d  CA  ASP A%4d    %8.3f%8.3f%8.3f  1.00  0.00           C\n", r,
                  r % 10000, (r % 40) * 4.0, ((r / 40) % 40) * 4.0, (r / 1600) * 4.0);
    pdb += line;
  }
  const std::string path = m_dir.write("many.pdb", pdb + "END\n");
  const std::string note = "WARNING: more than 2000 ASP residues; only the first 2000 are listed.";

  ASSERT_TRUE(readFile(path)) << lastMessage();
  EXPECT_EQ(lastMessage(), note);

  std::vector<std::string> shown;
  const int id = model::messageHandlers().add([&](const std::string& m) { shown.push_back(m); });
  std::vector<std::string> noted;
  model::ReadProgress progress;
  progress.note = [&](const std::string& text) { noted.push_back(text); };
  const bool read = readMolecule(path, progress);
  model::messageHandlers().remove(id);
  EXPECT_TRUE(read);
  EXPECT_EQ(noted, std::vector<std::string>{note});
  EXPECT_TRUE(shown.empty());
}

TEST_F(CentralIoTest, SavesByExtensionAndReportsFailures) {
  storeWater();
  model::Store().MoleculeChanged = 1;
  model::ClearRecentFiles();
  for (const char* name : {"w.mol2", "w.sdf", "w.mol", "w.pdb", "w.xyz", "w.zpq", "w.gld"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(saveFile(m_dir.file(name))) << lastMessage();
    EXPECT_EQ(model::RecentFiles[1], m_dir.file(name));
    EXPECT_EQ(model::Store().MoleculeChanged, 0);
  }
  EXPECT_FALSE(saveFile(m_dir.file("w.cif")));
  EXPECT_EQ(lastMessage(), "Save Type Error");
  EXPECT_FALSE(saveFile(m_dir.file("no/such/folder/w.pdb")));
  EXPECT_EQ(lastMessage().rfind("Failed to Save\n", 0), 0u);
  // A scene saved under its own name is titled by it.
  const std::string scene = m_dir.file("w.gld");
  ASSERT_TRUE(saveFile(scene));
  EXPECT_EQ(fileText(scene).rfind("\"w.gld\"\n", 0), 0u);
}

// The engine dialogs' Set writes the molecule under the engine's extension and hands the name
// back; a refusal, a failure or a molecule without a name writes nothing and marks it changed.
TEST_F(CentralIoTest, EngineInputIsSavedUnderTheEnginesExtension) {
  storeWater();
  model::Store().MoleculeChanged = 0;
  EXPECT_EQ(SaveEngineInput(m_dir.file("w.xyz"), "pdb"), m_dir.file("w.pdb")) << lastMessage();
  EXPECT_TRUE(model::FileExists(m_dir.file("w.pdb")));
  EXPECT_EQ(model::Store().MoleculeChanged, 0);
  m_dir.write("taken.pdb", "kept\n");
  // No host to ask: the answer is No.
  EXPECT_EQ(SaveEngineInput(m_dir.file("taken.xyz"), "pdb"), std::nullopt);
  EXPECT_EQ(fileText(m_dir.file("taken.pdb")), "kept\n");
  EXPECT_EQ(model::Store().MoleculeChanged, 1);
  model::Store().MoleculeChanged = 0;
  EXPECT_EQ(SaveEngineInput(m_dir.file("/"), "pdb"), std::nullopt);
  EXPECT_EQ(model::Store().MoleculeChanged, 1);
  EXPECT_EQ(SaveEngineInput(m_dir.file("no/such/w.xyz"), "pdb"), std::nullopt);
}

TEST_F(CentralIoTest, KekuleCheckTurnsAromaticBondsInTheMolFileOnly) {
  model::addAtom("C", 6, 0, 0, 0);
  model::addAtom("C", 6, 1.4, 0, 0);
  model::addBond(1, 2, 4);
  SaveMolWithKekuleBonds = true;
  ASSERT_TRUE(saveFile(m_dir.file("k.mol")));
  SaveMolWithKekuleBonds = false;
  EXPECT_EQ(readSdfFile(m_dir.file("k.mol"))[0].bonds[0].type, 2);
  // Saving leaves the molecule on screen as it was.
  EXPECT_EQ(model::Store().BondType[1], 4);
}

TEST_F(CentralIoTest, BatchModesRunTheEngineKeepRunningWorkAndEndTheProgram) {
  const std::string input = m_dir.write("job.xyz", xyzText(water()));
  std::filesystem::create_directory(m_dir.file("run1_temp"));
  m_dir.write("run1_temp/scratch", "x");
  Hooks saved = hooks();
  std::string started;
  int endCode = -1;
  std::string startedOn;
  hooks().StartMopac = [&](const std::string& program, const std::string& path) {
    started = program;
    startedOn = path;
  };
  hooks().StartCNDOS = {};
  hooks().endProgram = [&](int code) { endCode = code; };
  model::MopacPath2 = "/usr/bin/mopac";
  model::BatchMode = "-mopac2";
  ASSERT_TRUE(readFile(input));
  // The window runs the batch mode on the file it read, once that file is current.
  std::vector<std::string> told;
  const auto tell = [&told](const std::string& text) { told.push_back(text); };
  EXPECT_TRUE(RunBatchMode(input, tell));
  EXPECT_EQ(started, "/usr/bin/mopac");
  EXPECT_EQ(startedOn, input);
  EXPECT_EQ(endCode, 0);
  // Another run's work folder stays: that run may still be going.
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("run1_temp/scratch")));
  EXPECT_EQ(model::Store().MoleculeChanged, 0);
  // Without the engine start the batch still ends, with an error code and a message.
  model::BatchMode = "-cndos";
  endCode = -1;
  const std::string shown = lastMessage();
  EXPECT_TRUE(RunBatchMode(input, tell));
  EXPECT_EQ(endCode, 1);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("CNDO/S"), std::string::npos) << told[0];
  EXPECT_EQ(lastMessage(), shown) << "the caller shows it";
  model::BatchMode = "-y";
  endCode = -1;
  EXPECT_FALSE(RunBatchMode(input, tell));
  EXPECT_EQ(endCode, -1);
  model::BatchMode.clear();
  hooks() = saved;
}

// The engine dialogs and keyword imports rename the file by the format's own extensions.
TEST_F(CentralIoTest, RenamesToTheFormatsExtensionOnlyWhenItHasNoneOfThem) {
  const struct {
    const char* label;
    const char* format;
    const char* path;
    const char* take;
  } cases[] = {
      {"own first", "gaussian-input", "/w/mol.gjf", ""},
      {"own second, any case", "gaussian-input", "/w/mol.COM", ""},
      {"another engine's", "gaussian-input", "/w/mol.inp", "gjf"},
      {"a structure", "mopac-input", "/w/mol.xyz", "dat"},
      {"mop is MOPAC's", "mopac-input", "/w/mol.mop", ""},
      {"gms is GAMESS's", "gamess-input", "/w/mol.gms", ""},
      {"a prefix is not enough", "cndos-input", "/w/mol.cndx", "cnd"},
      {"no extension", "gamess-input", "/w/mol", "inp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ExtensionToTake(c.format, c.path), c.take);
    EXPECT_EQ(HasFormatExtension(c.format, c.path), *c.take == '\0');
    const std::optional<std::string> renamed = PathWithFormatExtension(c.format, c.path);
    if (*c.take)
      EXPECT_EQ(renamed, model::ChangeFileExt(c.path, std::string(".") + c.take));
    else
      EXPECT_EQ(renamed, std::nullopt);
  }
  EXPECT_THROW((void)ExtensionToTake("no-such-format", "/w/mol.xyz"), std::out_of_range);
}

// The programs that take one spelling only: the first extension, as written.
TEST_F(CentralIoTest, PrimaryExtensionIsTheFirstAsWritten) {
  const struct {
    const char* format;
    const char* path;
    bool primary;
  } cases[] = {
      {"cif", "/w/cell.cif", true},    {"cif", "/w/cell.CIF", false},
      {"gromacs", "/w/box.gro", true}, {"gromacs", "/w/box.Gro", false},
      {"mol2", "/w/m.mol2", true},     {"mol2", "/w/m.xjo", false},
      {"pdb", "/w/m.pdb", true},       {"pdb", "/w/m.ent", false},
      {"cif", "/w/cif", false},        {"cif", "/w.cif/cell", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.path);
    EXPECT_EQ(HasPrimaryExtension(c.format, c.path), c.primary);
  }
  EXPECT_THROW((void)HasPrimaryExtension("no-such-format", "/w/m.cif"), std::out_of_range);
}

TEST(DetectInputTypeTest, TellsTheEngineOfTheKeywordText) {
  registry::installRegistry();
  const struct {
    const char* text;
    const char* kind;
  } cases[] = {
      {"", "mopac"},
      {"PM7 PRECISE\r\nwater\r\n", "mopac"},
      {"$molecule\r\n0 1\r\n$end\r\n$REM\r\n", "q-chem"},
      {"x\r\n$Plots\r\n", "q-chem"},
      {" $CONTRL SCFTYP=RHF $END\r\n $BASIS GBASIS=N31 $END\r\n", "gamess"},
      {"CNDO/S\r\n INDO CI\r\n", "cndos"},
      {"x\nCNDO\n", "cndos"},
      {"title \"water\"\ngeometry\nend\ntask scf\n", "nwchem"},
      {"%chk=a.chk\r\n#P HF/6-31G(d)\r\n", "gaussian"},
      {"# B3LYP\r\n", "gaussian"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DetectInputType(c.text), c.kind);
  }
}

TEST_F(CentralIoTest, FuzzSeedFilesReadCleanly) {
  const std::filesystem::path seeds = QV_FUZZ_SEEDS_DIR;
  int read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    if (entry.path().extension() == ".xjx") continue;
    SCOPED_TRACE(entry.path().string());
    ASSERT_TRUE(readFile(entry.path().string())) << lastMessage();
    EXPECT_GE(model::Store().AtomCount, 3);
    ++read;
  }
  EXPECT_EQ(read, 13);
}

// Random damage to good files, run through the central reader: every outcome is a read or
// a reported failure, never a crash or undefined behaviour (the tests run under the
// sanitizers). Seeded, so a failure repeats.
TEST_F(CentralIoTest, DamagedFilesNeverCrashTheReaders) {
  // Formaldehyde's C, O and one H, with a cell and a backbone list for the MOL2 records.
  MoleculeData good =
      model::testing::moleculeOf({{"C", 6, 0, 0, 0}, {"O", 8, 1.2, 0, 0}, {"H", 1, -0.5, 0.9, 0}});
  good.bonds = {{1, 2, 2}, {1, 3, 1}};
  good.multiplicity = 1;
  good.cell.set = true;
  good.backbone = {1, 2};
  good.hasBackbone = true;
  const struct {
    const char* extension;
    std::string text;
  } seeds[] = {
      {"mol2", mol2Text(good)},
      {"sdf", sdfRecordText(good, true) + sdfRecordText(good, true)},
      {"pdb", pdbText(good)},
      {"xyz", xyzText(good)},
      {"gjf", "# hf\n\nt\n\n0 1\nC\nO 1 r\nH 1 1.0 2 a\n\nr 1.2\na 120\n\n"},
      {"mop",
       "PM7\nt\n\nC 0 0 0 0 0 0 0 0 0\nO 1.2 1 0 0 0 0 1 0 0\n"
       "H 1.0 1 120 1 0 0 1 2 0\n\n"},
  };
  std::mt19937 random(20261216);
  const char bytes[] = "0123456789 .-+\n@<>TRIPOSABCDEFGHIJKLMNOPQRSTUVWXYZXJ_BOXM  CHG$";
  for (const auto& seed : seeds) {
    for (int round = 0; round < 150; ++round) {
      std::string text = seed.text;
      const int edits = 1 + static_cast<int>(random() % 4);
      for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = random() % text.size();
        switch (random() % 4) {
          case 0:
            text[at] = bytes[random() % (sizeof bytes - 1)];
            break;
          case 1:
            text.erase(at, 1 + random() % 12);
            break;
          case 2:
            text.insert(at, text.substr(random() % text.size(), random() % 40));
            break;
          default:
            text.resize(at);
            break;
        }
      }
      const std::string path = m_dir.write(std::string("damaged.") + seed.extension, text);
      if (!readFile(path)) {
        EXPECT_FALSE(lastMessage().empty());
      }
    }
  }
}

}  // namespace
}  // namespace fileio
