/*
 * Runs the Kestrovan program on a small coarse-grained particle file and checks the atomistic
 * system it writes. particles() lays down cg.mol2 and run() starts the tool with an input file
 * that ties species A to ethylene and B to propylene, so particles() has to come first unless a
 * missing file is the point. The results are judged from the exit code, the error text and the
 * map.mol2 read back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "tools/polymer/dl_system.h"
#include "tools/polymer/tests/test_support.h"

namespace polymer {
namespace {

using testing::dataPath;
using testing::ScratchFolder;
using testing::writeText;

class KestrovanTest : public ::testing::Test {
 protected:
  // Three bonded particles of species A along x, and a fourth of species B on its own.
  void particles(const std::string& secondX = "3", const std::string& fourthType = "B") {
    // The defaults put the bonded particles at x = 0, 3 and 6. A secondX of "0" drops the second
    // onto the first, and another fourthType gives a species that no monomer is assigned to.
    writeText(m_folder / "cg.mol2",
              "@<TRIPOS>MOLECULE\ncg\n4 2\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n"
              "1 P 0 0 0 A 1 CG 0\n2 P " +
                  secondX +
                  " 0 0 A 1 CG 0\n3 P 6 0 0 A 1 CG 0\n"
                  "4 P 2 5 5 " +
                  fourthType +
                  " 1 CG 0\n"
                  "@<TRIPOS>BOND\n1 1 2 1\n2 2 3 1\n@<TRIPOS>COMMENT\nXJ_BOX\n"
                  "p 0 10 0 0\np 0 0 10 0\nf 0 0 0 10\nXJ_BACKBONE 4\n1\n2\n3\n4\n");
  }
  // The default extra supplies the density; a caller that passes its own text replaces it and must
  // bring a density if the run is to succeed.
  platform::CapturedRun run(const std::string& extra = "density = 1.0\n") {
    return testing::runTool("Kestrovan", m_folder, "map.inp",
                            "particlefile = cg.mol2\nmapfile = map.mol2\nnmonomer = 2\n"
                            "monomer1 = " +
                                dataPath("ethylene.xjo") + "\nmonomer1particle = A\nmonomer2 = " +
                                dataPath("propylene.xjo") + "\nmonomer2particle = B\n" + extra);
  }
  ScratchFolder m_folder;
};

TEST_F(KestrovanTest, PutsAMonomerOnEveryParticle) {
  particles();
  const auto result = run();
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const TDLSystem map = testing::readSystem(m_folder / "map.mol2");
  // Ethylene: 8 atoms and 7 bonds, two caps per joint; propylene keeps all 11 atoms.
  EXPECT_EQ(map.atoms.size(), 3u * 8 - 4 + 11);
  // Each of the two joints removes two cap bonds and adds one between the units, a net loss of
  // one: 21 - 2 + 10 = 29.
  EXPECT_EQ(map.bonds.size(), 3u * 7 - 2 + 10);
  std::vector<int32_t> molecule;
  EXPECT_EQ(map.GetMolecules(molecule), 2);
  // The sum takes 4 off for the four caps lost at the joints, 1 apiece rather than 1.008, which
  // gives 130.307 g/mol.
  const double mass = 3 * (2 * 12.011 + 6 * 1.008) - 6 + 2 + (3 * 12.011 + 8 * 1.008);
  // At 1 g/cm3 that mass fills about 216.4 cubic angstrom, against 1000 in the particle box. The
  // cube root scales the edges evenly, from 10 to about 6.0.
  const double edge = 10 * std::cbrt(mass / (1.0 * 0.6022140857) / 1000.0);
  EXPECT_NEAR(map.cell[0].x, edge, 1e-9);
  EXPECT_NEAR(map.cell[2].z, edge, 1e-9);
  // The particle file's "p p f" box lines come through as 2, 2 and 1.
  EXPECT_EQ(map.boundary, (std::vector<int32_t>{2, 2, 1}));
  EXPECT_EQ(map.atoms.front().residue, "UNL1");
  EXPECT_EQ(map.atoms.back().residue, "UNL1_3");
  // Lengths are taken without wrapping across the box, so a bond whose two ends were placed on
  // opposite sides would fail here.
  for (const TDLBond& bond : map.bonds) {
    const double length = Length(map.atoms[bond.atom1].pos - map.atoms[bond.atom2].pos);
    EXPECT_LT(length, 2.0) << bond.atom1 << " " << bond.atom2;
  }
}

TEST_F(KestrovanTest, ExitCodesAndMessages) {
  struct Case {
    const char* label;
    std::string secondX;
    std::string fourthType;
    std::string extra;
    int exitCode;
    std::string message;
  } cases[] = {
      {"species without monomer", "3", "c3", "density = 1.0\n", 5,
       "The monomer for the particle c3 is not specified.\n"},
      {"no density", "3", "B", "", 5, "Invalid Value of density.\n"},
      {"density refused by the reader", "3", "B", "density = 0\n", 2,
       "Error : Failed to Read Input File.\n"},
      {"neighbours on one spot", "0", "B", "density = 1.0\n", 6, "particles are too close.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    particles(c.secondX, c.fourthType);
    const auto result = run(c.extra);
    EXPECT_EQ(result.exitCode, c.exitCode);
    // The message must end the error text, since other lines may come before it. The size is
    // asserted first because the subtraction below is unsigned and would wrap around.
    ASSERT_GE(result.err.size(), c.message.size());
    EXPECT_EQ(result.err.substr(result.err.size() - c.message.size()), c.message);
  }
  // The last case left cg.mol2 behind, so it is deleted to reach the exit code for an unreadable
  // particle file.
  std::filesystem::remove(m_folder / "cg.mol2");
  const auto missing = run();
  EXPECT_EQ(missing.exitCode, 3);
  EXPECT_NE(missing.err.find("Error : Failed to Read The Particle File cg.mol2.\n"),
            std::string::npos);
}

}  // namespace
}  // namespace polymer
