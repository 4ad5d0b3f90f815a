/*
 * Runs the Pallomir program, which packs copies of polymer files into a box, and checks the box
 * size, the placement and the failure codes. The fixture's run() adds the output key to the given
 * text and starts the tool in a scratch folder, and mix() reads the result back. Since tests reuse
 * one folder, a leftover mix.mol2 could hide a failure, so it is deleted or shown to be absent
 * where that matters.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/run_captured.h"
#include "tools/polymer/dl_system.h"
#include "tools/polymer/tests/test_support.h"

namespace polymer {
namespace {

using testing::dataPath;
using testing::readText;
using testing::ScratchFolder;
using testing::writeText;

const std::filesystem::path kPallomir = std::filesystem::path(QV_PROGRAM_DIR) / "polymer/Pallomir";

class PallomirTest : public ::testing::Test {
 protected:
  platform::CapturedRun run(const std::string& input) {
    // The output key goes on last, so the caller's text has to end with a newline.
    return testing::runTool("Pallomir", m_folder, "cell.inp", input + "mixfile = mix.mol2\n");
  }
  TDLSystem mix() { return testing::readSystem(m_folder / "mix.mol2"); }
  // A heavy chain of three atoms, 6022.1413 g/mol: ten copies weigh 0.1 mol.
  void heavyChain() {
    // A library with a made-up carbon mass, put in the scratch folder, makes the later volumes
    // round numbers: 3 x 2007.3804 = 6022.1413.
    writeText(m_folder / "dreiding.lib.txt", "element\r\nmass C_3 2007.38043333333333\r\n");
    writeText(m_folder / "atom.mol2",
              "@<TRIPOS>MOLECULE\nheavy\n3 0\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n"
              "1 C 0 0 0 C.3 1 R 0\n2 C 1.5 0 0 C.3 1 R 0\n3 C 3 0 0 C.3 1 R 0\n"
              "@<TRIPOS>COMMENT\nXJ_BACKBONE 3\n1\n2\n3\n");
  }
  ScratchFolder m_folder;
};

TEST_F(PallomirTest, SizesTheBoxFromTheDensity) {
  heavyChain();
  const std::string keys =
      "npallomirfile = 1\npallomirfile1 = atom.mol2\nnpallomir1 = 10\ndensity = 1.0\n"
      "boundary_x = periodic\nboundary_y = periodic\nboundary_z = periodic\n"
      "box_x = 0 10 0 0\nbox_y = 0 0 10 0\nbox_z = 0 0 0 10\n";
  auto result = run(keys);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string report =
      "\nNumber of Atoms    : 30\nTotal Mass         : 60221.413000\n"
      "Box Volume (ang^3) : 100000.000000\nDensity (g/cm^3)   : 1.000000\n";
  // The ten chains weigh 1e-19 g together, which is 100000 cubic angstrom at 1 g/cm3.
  EXPECT_EQ(result.out.substr(result.out.size() - report.size()), report);
  TDLSystem box = mix();
  // The density overrides the given box_z. The x and y edges stay at 10, so z becomes 100000 / (10
  // x 10) = 1000.
  EXPECT_NEAR(box.cell[2].z, 1000.0, 1e-9);
  EXPECT_EQ(box.boundary, (std::vector<int32_t>{2, 2, 2}));
  // With three atoms per chain, index 9 is the first atom of the fourth copy. The name holds the
  // number of the polymer file and then the copy.
  EXPECT_EQ(box.atoms[9].residue, "POLYMER0001_0004");
  const std::string first = readText(m_folder / "mix.mol2");
  // No seed is given, so equal output shows that the default one does not change from run to run.
  ASSERT_EQ(run(keys).exitCode, 0);
  EXPECT_EQ(readText(m_folder / "mix.mol2"), first);

  result = run(keys + "shrink_x = 2\nshrink_y = 2\nshrink_z = 2\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // With shrink 2 the written edges double, to 20 and 2000, while the report stays the same: it
  // describes the cell after shrinking.
  EXPECT_EQ(result.out.substr(result.out.size() - report.size()), report);
  box = mix();
  EXPECT_NEAR(box.cell[0].x, 20.0, 1e-9);
  EXPECT_NEAR(box.cell[2].z, 2000.0, 1e-9);
}

TEST_F(PallomirTest, PlacesChainsInsideFixedAxes) {
  const std::string chains = "npallomirfile = 2\npallomirfile1 = " + dataPath("propylene.xjo") +
                             "\nnpallomir1 = 1\npallomirfile2 = " + dataPath("butylene.xjo") +
                             "\nnpallomir2 = 3\nboundary_x = periodic\nboundary_y = periodic\n"
                             "boundary_z = fixed\nseed = 5\nntry = 1000\n";
  auto result = run(chains + "box_x = 0 20 0 0\nbox_y = 0 0 20 0\nbox_z = -10 0 0 20\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const TDLSystem box = mix();
  EXPECT_EQ(box.atoms.size(), 11u + 3 * 14);
  EXPECT_EQ(box.atoms.back().residue, "POLYMER0002_0003");
  EXPECT_EQ(box.boundary, (std::vector<int32_t>{2, 2, 1}));
  // Just z is checked, as it is the fixed axis: the box runs from -10 to 10 and no atom may touch
  // or cross its faces.
  for (const TDLAtom& atom : box.atoms) {
    EXPECT_GT(atom.pos.z, -10.0);
    EXPECT_LT(atom.pos.z, 10.0);
  }
  std::vector<int32_t> molecule;
  EXPECT_EQ(box.GetMolecules(molecule), 4);

  std::filesystem::remove(m_folder / "mix.mol2");
  // The second ntry replaces the 1000 in the shared text, so the tool gives up soon in a box 1
  // angstrom thick.
  result = run(chains + "ntry = 7\nbox_x = 0 20 0 0\nbox_y = 0 0 20 0\nbox_z = 0 0 0 1\n");
  EXPECT_EQ(result.exitCode, 7);
  EXPECT_EQ(result.err, "Reaching maximum trial number. Failed to polymerize.\n");
  EXPECT_FALSE(std::filesystem::exists(m_folder / "mix.mol2"));
}

TEST_F(PallomirTest, ExitCodesAndMessages) {
  heavyChain();
  // Both coordinates fit in a double, whose limit is about 1.8e308, but adding them gives 2.7e308,
  // which does not.
  writeText(m_folder / "far.mol2",
            "@<TRIPOS>MOLECULE\nfar\n2 0\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n"
            "1 C 1e308 0 0 C.3 1 R 0\n2 C 1.7e308 0 0 C.3 1 R 0\n");
  const std::string heavy = "npallomirfile = 1\npallomirfile1 = atom.mol2\nnpallomir1 = 10\n";
  const std::string cube = "box_x = 0 10 0 0\nbox_y = 0 0 10 0\nbox_z = 0 0 0 10\n";
  const std::string planar =
      "Error : The box vectors box_x, box_y and box_z lie in one plane or are zero.\n";
  // Failures from the input, the polymer files, the box and the output. Code 2 covers both a
  // refused input file and an unusable box, so the message is needed to tell those apart. In "axes
  // in one plane" the third edge is the sum of the other two, which spans no volume although none
  // of them is parallel to another. The density 1e-20 asks for 1e25 cubic angstrom over a 10 x 10
  // base, hence the edge of 1e+23.
  struct Case {
    const char* label;
    std::string input;
    int exitCode;
    std::string message;
  } cases[] = {
      {"bad input", "npallomirfile = 0\n", 2, "Error : Failed to Read Input File.\n"},
      {"missing polymer", "npallomirfile = 1\npallomirfile1 = none.zpq\nnpallomir1 = 1\n", 3,
       "Error : Failed to Read Molecule File none.zpq.\n"},
      {"no box",
       "npallomirfile = 1\npallomirfile1 = " + dataPath("water.mol2") +
           "\nnpallomir1 = 1\nbox_x = 0 10 0 0\n",
       2, "Error : The box needs all three of box_x, box_y and box_z.\n"},
      {"no polymer file", cube, 7,
       "Error : No polymer file given (npallomirfile).\nError : Failed to Write output File.\n"},
      {"parallel axes", heavy + "box_x = 0 0 30 0\nbox_y = 0 0 30 0\nbox_z = 0 0 0 30\n", 2,
       planar},
      {"axes in one plane", heavy + "box_x = 0 10 0 0\nbox_y = 0 0 10 0\nbox_z = 0 10 10 0\n", 2,
       planar},
      {"density far too low", heavy + cube + "density = 1e-20\n", 2,
       "Error : A box edge of 1e+23 angstrom is out of range (at most 1e+06): "
       "check box_x, box_y, box_z, density and shrink.\n"},
      {"density at the bottom of the range", heavy + cube + "density = 1e-300\n", 2,
       "Error : A box edge of inf angstrom is out of range (at most 1e+06): "
       "check box_x, box_y, box_z, density and shrink.\n"},
      {"edge given too long", heavy + "box_x = 0 10 0 0\nbox_y = 0 0 10 0\nbox_z = 0 0 0 2e6\n", 2,
       "Error : A box edge of 2e+06 angstrom is out of range (at most 1e+06): "
       "check box_x, box_y, box_z, density and shrink.\n"},
      {"non-finite positions",
       "npallomirfile = 1\npallomirfile1 = far.mol2\nnpallomir1 = 1\n" + cube, 2,
       "Error : The packed box has non-finite coordinates.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto result = run(c.input);
    EXPECT_EQ(result.exitCode, c.exitCode);
    ASSERT_GE(result.err.size(), c.message.size());
    // Compares the end of the error text, which may start with more detailed lines.
    EXPECT_EQ(result.err.substr(result.err.size() - c.message.size()), c.message);
    // Checked after each case, so no failure may leave a partial box.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "mix.mol2"));
  }
  // This goes round run(), which would add the output key, to get a truly empty input file.
  const auto empty = testing::runTool("Pallomir", m_folder, "empty.inp", "");
  EXPECT_EQ(empty.exitCode, 7);
  EXPECT_EQ(empty.err.substr(empty.err.rfind("Error : ")),
            "Error : Failed to Write output File.\n");
  // Started directly because the usage text appears when the input file argument is absent. The
  // program path is part of the message.
  const auto usage = platform::runCaptured(kPallomir, {}, {}, m_folder.path());
  EXPECT_EQ(usage.exitCode, 1);
  EXPECT_EQ(usage.err, "Usage : " + kPallomir.string() + " InputFile \n");
}

}  // namespace
}  // namespace polymer
