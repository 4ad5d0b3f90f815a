/*
 * Checks the texts that drive the polymer tools, and the numbers their dialogs work out. Input
 * builders are tested twice: the exact lines are compared, then the same text goes through the
 * tools' own reader, so a key the reader does not understand shows up here. Batch and LAMMPS
 * command lines are compared as text and not run, with names that would break the quoting refused
 * by an exception. The last tests read molar masses from mol2 files and feed fixed masses to the
 * box calculation, which links density and edge lengths.
 */
#include "mdtools/polymer_jobs.h"
#include "fileio/forms/program_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fileio/settings_file.h"
#include "model/element_table.h"
#include "model/parse_error.h"
#include "model/tests/temp_dir.h"
#include "platform/batch_name.h"
#include "tools/polymer/input_settings.h"

namespace mdtools {
namespace {

// The tools' own reader, quiet.
polymer::InputSettings readBack(const model::testing::TempDir& dir, const std::string& text) {
  // Settings start fresh on each call, so nothing left from an earlier input can make a later
  // check pass. A failed read does not stop the test: the reader's error text is reported and the
  // settings are returned as far as they were filled.
  std::ostringstream out, err;
  polymer::InputSettings settings;
  const std::string path = dir.write("job.inp", text);
  EXPECT_TRUE(polymer::ReadInputFile(path, settings, polymer::Console{out, err})) << err.str();
  return settings;
}

TEST(PolymerJobsTest, ChainInputsAreTheBuildersLinesAndReadBackAsMeant) {
  model::testing::TempDir dir;
  // Numbers typed by the user travel as text, so "0.0" is written exactly so, while the degree is
  // an integer and the flag becomes head_tail = 1.
  HomoPolymerInput homo{"/m/propylene.xjo", 12, "0.0", true, "/p/PP.zpq"};
  const std::string homoText = homoPolymerInput(homo);
  // The expected lines end in \r\n, the line ending of Windows text files, and the keys are padded
  // so that the equals signs line up. A change of padding alone fails this comparison although the
  // reader might still accept it.
  EXPECT_EQ(homoText,
            "nmonomer       = 1\r\n"
            "monomer1       = /m/propylene.xjo\r\n"
            "monomer1ratio  = 1.0\r\n"
            "degree         = 12\r\n"
            "racemo_ratio   = 0.0\r\n"
            "head_tail      = 1\r\n"
            "polymerfile    = /p/PP.zpq\r\n");
  auto s = readBack(dir, homoText);
  EXPECT_EQ(s.nmonomer, 1);
  EXPECT_EQ(s.monomer.at(0), "/m/propylene.xjo");
  EXPECT_EQ(s.degree, 12);
  EXPECT_EQ(s.racemoRatio, 0.0);
  EXPECT_TRUE(s.headTail);
  EXPECT_EQ(s.polymerFile, "/p/PP.zpq");

  // In block mode the lengths belong to the monomers, 10 and 5 here, so no line gives an overall
  // degree.
  BlockPolymerInput block{{{"/m/a.xjo", "10"}, {"/m/b.xjo", "5"}}, "", "", "/p/AB.zpq"};
  const std::string blockText = blockPolymerInput(block);
  EXPECT_EQ(blockText,
            "nmonomer        = 2\r\n"
            "monomer1        = /m/a.xjo\r\n"
            "monomer1degree  = 10\r\n"
            "monomer2        = /m/b.xjo\r\n"
            "monomer2degree  = 5\r\n"
            "polymerize_mode = block\r\n"
            "terminus1       = \r\n"
            "terminus2       = \r\n"
            "polymerfile     = /p/AB.zpq\r\n");
  s = readBack(dir, blockText);
  EXPECT_EQ(s.polymerizeMode, "block");
  EXPECT_EQ(s.monomerDegree, (std::vector<int>{10, 5}));
  // An unset terminus is still written, as a key with nothing after the equals sign, and has to
  // read back as an empty string rather than as an error.
  EXPECT_EQ(s.terminus1, "");
  // No degree line was written, so the reader's value stays at 0.
  EXPECT_EQ(s.degree, 0);

  // The ratios are passed on as typed and are not scaled to add up to 1: 0.5 and 0.495 make 0.995
  // and come back unchanged. Here the chain length is one overall degree, unlike the block input.
  RandomPolymerInput random{{{"/m/a.xjo", "0.5"}, {"/m/b.xjo", "0.495"}},
                            false,
                            "/m/cap.xjo",
                            "/m/cap.xjo",
                            "20",
                            "/p/R.zpq"};
  const std::string randomText = randomPolymerInput(random);
  EXPECT_EQ(randomText,
            "nmonomer        = 2\r\n"
            "monomer1        = /m/a.xjo\r\n"
            "monomer1ratio   = 0.5\r\n"
            "monomer2        = /m/b.xjo\r\n"
            "monomer2ratio   = 0.495\r\n"
            "polymerize_mode = random_proportion\r\n"
            "terminus1       = /m/cap.xjo\r\n"
            "terminus2       = /m/cap.xjo\r\n"
            "degree          = 20\r\n"
            "polymerfile     = /p/R.zpq\r\n");
  s = readBack(dir, randomText);
  EXPECT_EQ(s.polymerizeMode, "random_proportion");
  EXPECT_EQ(s.monomerRatio, (std::vector<double>{0.5, 0.495}));
  EXPECT_EQ(s.terminus2, "/m/cap.xjo");
  EXPECT_EQ(s.degree, 20);
}

TEST(PolymerJobsTest, CellAndMappingInputsAreTheDialogsLinesAndReadBackAsMeant) {
  model::testing::TempDir dir;
  PolymerCellInput cell;
  cell.periodic = {true, false, true};
  cell.x = "20";
  cell.y = "20";
  cell.z = "10.0000";
  cell.mixFile = "/w/box_mix.mol2";
  cell.polymers = {{"/p/PP.zpq", "2"}, {"/p/PE.zpq", "3"}};
  cell.repositionFile = "/w/box.mol2";
  cell.lammpsCommand = "'/usr/bin/lmp'";
  const std::string cellText = polymerCellInput(cell);
  // Each box line holds four numbers, and the edge length moves one place to the right per axis:
  // second for x, third for y, fourth for z. Each polymer adds a pair of numbered lines, counted
  // from 1, and npallomirfile must equal the number of pairs.
  EXPECT_EQ(cellText,
            "boundary_x = periodic\r\n"
            "boundary_y = fixed\r\n"
            "boundary_z = periodic\r\n"
            "box_x      = 0.0 20 0.0 0.0\r\n"
            "box_y      = 0.0 0.0 20 0.0\r\n"
            "box_z      = 0.0 0.0 0.0 10.0000\r\n"
            "mixfile    = /w/box_mix.mol2\r\n"
            "npallomirfile = 2\r\n"
            "pallomirfile1 = /p/PP.zpq\r\n"
            "npallomir1    = 2\r\n"
            "pallomirfile2 = /p/PE.zpq\r\n"
            "npallomir2    = 3\r\n"
            "repositionfile  = /w/box.mol2\r\n"
            "lammpscmd       = '/usr/bin/lmp'\r\n");
  auto s = readBack(dir, cellText);
  // The reader turns periodic into 2 and fixed into 1, so true, false, true becomes 2, 1, 2.
  EXPECT_EQ(s.boundary, (std::array<int, 3>{2, 1, 2}));
  // Getting 20 for x shows that the leading 0.0 of the box_x line is not part of the edge vector.
  EXPECT_EQ(s.box[0].x, 20.0);
  EXPECT_EQ(s.box[2].z, 10.0);
  EXPECT_EQ(s.pallomirFile, (std::vector<std::string>{"/p/PP.zpq", "/p/PE.zpq"}));
  EXPECT_EQ(s.npallomir, (std::vector<int>{2, 3}));
  // The single quotes have to survive the reader, since they belong to the command and keep a path
  // with blanks in one piece.
  EXPECT_EQ(s.lammpsCmd, "'/usr/bin/lmp'");
  EXPECT_EQ(s.mixFile, "/w/box_mix.mol2");

  // The fourth text, cg_map.mol2, is written under two keys, mapfile and mixfile, so both settings
  // point at one file.
  MonomerMappingInput map{"1.0",
                          "/w/cg.mol2",
                          {{"/m/a.xjo", "A"}, {"/m/b.xjo", "B"}},
                          "/w/cg_map.mol2",
                          "/w/cg_out.mol2",
                          "'/usr/bin/lmp'"};
  const std::string mapText = monomerMappingInput(map);
  EXPECT_EQ(mapText,
            "density          = 1.0\r\n"
            "particlefile     = /w/cg.mol2\r\n"
            "nmonomer         = 2\r\n"
            "monomer1         = /m/a.xjo\r\n"
            "monomer1particle = A\r\n"
            "monomer2         = /m/b.xjo\r\n"
            "monomer2particle = B\r\n"
            "mapfile          = /w/cg_map.mol2\r\n"
            "mixfile          = /w/cg_map.mol2\r\n"
            "repositionfile   = /w/cg_out.mol2\r\n"
            "lammpscmd        = '/usr/bin/lmp'\r\n");
  s = readBack(dir, mapText);
  EXPECT_EQ(s.density, 1.0);
  EXPECT_EQ(s.monomerParticle, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(s.mapFile, s.mixFile);
  EXPECT_EQ(s.repositionFile, "/w/cg_out.mol2");
}

TEST(PolymerJobsTest, BatchFilesRunTheToolsThroughLommerin) {
  EXPECT_EQ(tandrelBatch("/opt/qv/", "/p/PP.inp", "/p/PP.log"),
            "\"/opt/qv/polymer/Tandrel\" \"/p/PP.inp\" 2>&1 | \"/opt/qv/lommerin\" "
            "\"/p/PP.log\"\r\n");
  // The folder is changed and the template copied before the first tool starts. Travenick is
  // guarded by the mix file, so it is skipped when Pallomir left none. Both tools name the same
  // log, and only the second passes -a.
  EXPECT_EQ(polymerCellBatch("/opt/qv/", "/w", "/w/box.inp", "/w/box.log", "/w/box_mix.mol2"),
            "cd \"/w\"\r\n"
            "copy \"/opt/qv/polymer/reposition_template.in\" \"/w/reposition_template.in\"\r\n"
            "\"/opt/qv/polymer/Pallomir\" \"/w/box.inp\" 2>&1 | \"/opt/qv/lommerin\" "
            "\"/w/box.log\"\r\n"
            "if exist \"/w/box_mix.mol2\" \"/opt/qv/polymer/Travenick\" \"/w/box.inp\" 2>&1 | "
            "\"/opt/qv/lommerin\" -a \"/w/box.log\"\r\n");
  // Here Kestrovan runs before the folder change, which works because its paths are absolute. The
  // template still has to be in the work folder before Travenick starts, and no mix file is tested
  // for.
  EXPECT_EQ(monomerMappingBatch("/opt/qv/", "/w", "/w/cg.inp", "/w/cg.log"),
            "\"/opt/qv/polymer/Kestrovan\" \"/w/cg.inp\" 2>&1 | \"/opt/qv/lommerin\" "
            "\"/w/cg.log\"\r\n"
            "cd \"/w\"\r\n"
            "copy \"/opt/qv/polymer/reposition_template.in\" \"/w/reposition_template.in\"\r\n"
            "\"/opt/qv/polymer/Travenick\" \"/w/cg.inp\" 2>&1 | \"/opt/qv/lommerin\" -a "
            "\"/w/cg.log\"\r\n");
  // Double quotes do not protect these names: a percent sign still expands in a Windows batch, a
  // dollar sign still expands in a Unix shell, and a quote ends the quoting early.
  for (const char* name : {"/p/100%.inp", "/p/a\"b.inp", "/p/$HOME.inp"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(tandrelBatch("/opt/qv/", name, "/p/x.log"), platform::UnsafeBatchNameError);
  }
}

TEST(PolymerJobsTest, LammpsCommandQuotesThePrograms) {
  struct Case {
    const char* label;
    bool mpi;
    const char* procs;
    const char* program;
    const char* expected;  // empty: refused
  } const cases[] = {
      {"serial", false, "", "/usr/bin/lmp", "'/usr/bin/lmp'"},
      {"blank in the path", false, "", "/opt/my lammps/lmp", "'/opt/my lammps/lmp'"},
      {"mpi", true, "4", "/usr/bin/lmp", "'/usr/bin/mpirun' -np 4 '/usr/bin/lmp'"},
      {"quote in the path", false, "", "/opt/it's/lmp", ""},
      {"processes not a number", true, "four", "/usr/bin/lmp", ""},
      {"no processes", true, "0", "/usr/bin/lmp", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A null first character means an empty expected text, which marks a refusal. With MPI both
    // programs are quoted and the count is not: '/usr/bin/mpirun' -np 4 '/usr/bin/lmp'. A single
    // quote inside a path is refused because it would close the quoting.
    if (*c.expected) {
      EXPECT_EQ(lammpsCommandLine(c.program, c.mpi, "/usr/bin/mpirun", c.procs), c.expected);
    } else {
      EXPECT_THROW(lammpsCommandLine(c.program, c.mpi, "/usr/bin/mpirun", c.procs),
                   std::invalid_argument);
    }
  }
}

// Loads the element table before each test, because the expected sums and the atom types under
// test both depend on it. mass() reads that global table, so it is of use only after SetUp.
class MolarMassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
  }
  static double mass(const char* symbol) {
    return model::ElementMass[model::ElementIndexOf(symbol)];
  }
  model::testing::TempDir dir;
};

// The element is the part of the type before the dot: C.ar counts as C and O.co2 as O. The dummy
// type Du is looked up as X. Mixed line endings and a blank line among the atoms must not disturb
// the sum.
TEST_F(MolarMassTest, SumsTheElementsOfTheTriposTypes) {
  const std::string mol2 =
      "@<TRIPOS>MOLECULE\nx\n 5 0 0 0 0\nSMALL\nNO_CHARGES\n\n@<TRIPOS>ATOM\n"
      "      1 C1    0.0 0.0 0.0 C.ar 1 UNL1 0.0\r\n"
      "      2 H1    1.0 0.0 0.0 H 1 UNL1 0.0\r\n"
      "\r\n"
      "      3 O1    0.0 1.0 0.0 O.co2 1 UNL1 0.0\r\n"
      "      4 Cl1   0.0 0.0 1.0 Cl 1 UNL1 0.0\r\n"
      "      5 D1    0.0 0.0 2.0 Du 1 UNL1 0.0\r\n"
      "@<TRIPOS>BOND\n     1 2 3 1\n";
  EXPECT_NEAR(GetMol2MolarMass(dir.write("a.mol2", mol2)),
              mass("C") + mass("H") + mass("O") + mass("Cl") + mass("X"), 1e-9);
  // The tools' own monomer file.
  const auto tools =
      std::filesystem::path(QV_TEST_DATA_DIR).parent_path().parent_path().parent_path() /
      "tools/polymer/tests/data";
  // All atoms in the file count, which gives eight hydrogens here, two more than the six of
  // propylene itself.
  EXPECT_NEAR(GetMol2MolarMass((tools / "propylene.xjo").string()), 3 * mass("C") + 8 * mass("H"),
              1e-9);
}

TEST_F(MolarMassTest, ATypeWithoutAnElementNamesTheTypeAndTheLine) {
  const std::string path =
      dir.write("bad.mol2", "@<TRIPOS>ATOM\n 1 C1 0 0 0 C.3 1 U 0\n 2 Q1 0 0 1 Qq.7 1 U 0\n");
  try {
    (void)GetMol2MolarMass(path);
    FAIL() << "no error";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(std::string(e.what()), path + ":3: the atom type \"Qq.7\" names no element");
  }
  // A fault of the file itself after such a type is what is told.
  const std::string faulty = dir.write(
      "faulty.mol2",
      "@<TRIPOS>ATOM\n 1 C1 0 0 0 C.3 1 U 0\n 2 Q1 0 0 1 Qq.7 1 U 0\n@<TRIPOS>BOND\n 1 1 3 1\n");
  try {
    (void)GetMol2MolarMass(faulty);
    FAIL() << "no error";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(std::string(e.what()),
              faulty + ":5: expected an atom number from 1 to 2, found \"3\"");
  }
  EXPECT_THROW((void)GetMol2MolarMass(dir.file("missing.mol2")), std::runtime_error);
}

// With lengths in angstroms and density in g/cm3, volume = mass / (0.60221413 * density). A mass
// of 602.21413 at density 1.0 gives 1000, hence a cubic edge of 10.0000. For the free box,
// 1204.42826 / (0.60221413 * 0.5 * 20 * 20) gives z = 10.0000.
TEST(PolymerBoxTest, DerivesTheCheckedQuantity) {
  struct Case {
    const char* label;
    BoxTexts in;
    // Names the quantity to work out; whatever text stood there is replaced, as the old x of "5"
    // is in the first case.
    BoxDerived derived;
    bool cubic;
    // Zero and -1 both stand for a mass that cannot be used, and the derived field then shows "-".
    double mass;
    BoxTexts expected;
  } const cases[] = {
      {"cubic, lengths from the density",
       {"1.0", "5", "", ""},
       BoxDerived::X,
       true,
       602.21413,
       {"1.0", "10.0000", "10.0000", "10.0000"}},
      {"free, z from the rest",
       {"0.5", "20", "20", ""},
       BoxDerived::Z,
       false,
       1204.42826,
       {"0.5", "20", "20", "10.0000"}},
      {"free, density from the lengths",
       {"", "10", "10", "10"},
       BoxDerived::Density,
       false,
       602.21413,
       {"1.0000", "10", "10", "10"}},
      {"cubic, density copies x",
       {"", "10", "3", "4"},
       BoxDerived::Density,
       true,
       602.21413,
       {"1.0000", "10", "10", "10"}},
      {"free, y from the rest",
       {"1", "10", "", "5"},
       BoxDerived::Y,
       false,
       602.21413,
       {"1", "10", "20.0000", "5"}},
      {"no mass", {"0.5", "20", "20", ""}, BoxDerived::Z, false, 0, {"0.5", "20", "20", "-"}},
      {"a mass that could not be read",
       {"0.5", "20", "20", "9"},
       BoxDerived::Z,
       false,
       -1,
       {"0.5", "20", "20", "-"}},
      {"letters in an edit",
       {"0.5", "abc", "20", ""},
       BoxDerived::Z,
       false,
       100,
       {"0.5", "abc", "20", "-"}},
      {"cubic without density", {"0", "", "", ""}, BoxDerived::X, true, 100, {"0", "-", "-", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Given fields keep the user's own text, so "1" stays "1", while derived ones get four
    // decimals. In a cubic box y and z follow x even when density is derived: 10, 3, 4 becomes 10,
    // 10, 10. Letters or a zero density turn the derived fields into "-".
    const BoxTexts out = UpdateBox(c.in, c.derived, c.cubic, c.mass);
    EXPECT_EQ(out.density, c.expected.density);
    EXPECT_EQ(out.x, c.expected.x);
    EXPECT_EQ(out.y, c.expected.y);
    EXPECT_EQ(out.z, c.expected.z);
  }
}

TEST(PolymerBoxTest, EnablesTheEditsThatAreNotDerived) {
  using E = std::array<bool, 4>;
  // The flags stand for density, x, y and z in that order.
  EXPECT_EQ(boxEditsEnabled(BoxDerived::Z, false), (E{true, true, true, false}));
  EXPECT_EQ(boxEditsEnabled(BoxDerived::Density, false), (E{false, true, true, true}));
  // In a cubic box y and z copy x, so x is the only length left to type.
  EXPECT_EQ(boxEditsEnabled(BoxDerived::Density, true), (E{false, true, false, false}));
  // Deriving x in a cubic box fixes all three lengths, which leaves only the density open.
  EXPECT_EQ(boxEditsEnabled(BoxDerived::X, true), (E{true, false, false, false}));
}

}  // namespace
}  // namespace mdtools
