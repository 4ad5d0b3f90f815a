/*
 * Runs the Tandrel program, which joins monomer units into one chain, and checks the chain file it
 * writes. run() adds the output key and starts the tool, and chain() reads the result for counting
 * atoms, joints, charge and distances. Many expected counts rest on one rule: a joint costs a cap
 * atom from each of the two units it links, so an open chain keeps just its two outer caps. Fixed
 * seeds make the random parts repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

const std::filesystem::path kTandrel = std::filesystem::path(QV_PROGRAM_DIR) / "polymer/Tandrel";

class TandrelTest : public ::testing::Test {
 protected:
  // The given text has to end with a newline, or the output key would join its last line.
  platform::CapturedRun run(const std::string& input) {
    return testing::runTool("Tandrel", m_folder, "job.inp", input + "polymerfile = chain.zpq\n");
  }
  TDLSystem chain() { return testing::readSystem(m_folder / "chain.zpq"); }
  // Sums the charge of a whole unit file with its caps, the reference for the charge of a finished
  // chain.
  static double chargeOf(const std::string& unit) {
    testing::CapturedConsole log;
    TDLSystem system;
    EXPECT_TRUE(system.ReadMol2(dataPath(unit), log.console));
    double sum = 0;
    for (const TDLAtom& atom : system.atoms) sum += atom.charge;
    return sum;
  }
  // Recognises joints by length: a link between units is set to the default ccdistance of 1.53,
  // exact to 1e-9. This works while no bond inside a unit has that very length.
  static int jointBonds(const TDLSystem& system) {
    int joints = 0;
    for (const TDLBond& bond : system.bonds)
      joints += std::abs(Length(system.atoms[bond.atom1].pos - system.atoms[bond.atom2].pos) -
                         1.53) < 1e-9;
    return joints;
  }
  ScratchFolder m_folder;
};

// The degree of 10 includes the two terminal groups, which leaves eight propylene units between
// them, and ten units have nine joints.
TEST_F(TandrelTest, BuildsAHomopolymerBetweenTerminalGroups) {
  const auto result = run("nmonomer = 1\nmonomer1 = " + dataPath("propylene.xjo") +
                          "\ndegree = 10\nterminus1 = " + dataPath("methyl_cap.xjo") +
                          "\nterminus2 = " + dataPath("methyl_cap.xjo") + "\nseed = 1\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const TDLSystem polymer = chain();
  // Methyl caps keep four atoms each; each of the eight propylene units loses its two caps.
  EXPECT_EQ(polymer.atoms.size(), 4u + 8 * 9 + 4);
  EXPECT_EQ(jointBonds(polymer), 9);
  EXPECT_EQ(polymer.name, "Polymer");
  double charge = 0;
  TDLVector sum;
  for (const TDLAtom& atom : polymer.atoms) {
    EXPECT_EQ(atom.residue, "POLYMER");
    charge += atom.charge;
    sum = sum + atom.pos;
  }
  // The caps are gone from the chain but their charge is not: the total equals that of the
  // complete units, so a unit keeps what its removed caps carried.
  EXPECT_NEAR(charge, 8 * chargeOf("propylene.xjo") + 2 * chargeOf("methyl_cap.xjo"), 1e-9);
  // The plain mean of the positions, not weighted by mass, lies at the origin.
  EXPECT_NEAR(Length(sum), 0.0, 1e-9);
  const std::string first = readText(m_folder / "chain.zpq");

  // The same seed must give the same file byte for byte, and the different seed below must change
  // it.
  ASSERT_EQ(run("nmonomer = 1\nmonomer1 = " + dataPath("propylene.xjo") +
                "\ndegree = 10\nterminus1 = " + dataPath("methyl_cap.xjo") +
                "\nterminus2 = " + dataPath("methyl_cap.xjo") + "\nseed = 1\n")
                .exitCode,
            0);
  EXPECT_EQ(readText(m_folder / "chain.zpq"), first);
  ASSERT_EQ(run("nmonomer = 1\nmonomer1 = " + dataPath("propylene.xjo") +
                "\ndegree = 10\nterminus1 = " + dataPath("methyl_cap.xjo") +
                "\nterminus2 = " + dataPath("methyl_cap.xjo") + "\nseed = 2\n")
                .exitCode,
            0);
  EXPECT_NE(readText(m_folder / "chain.zpq"), first);
}

// The three units keep 9, 6 and 12 atoms without caps, so the atom count alone tells how many of
// each were taken. In block mode the per-monomer degrees count and "degree = 99" is ignored: 18 +
// 18 + 12 + 2 = 50. In homo mode the first monomer is used although three are given.
TEST_F(TandrelTest, ModesChooseTheUnits) {
  const std::string three = "nmonomer = 3\nmonomer1 = " + dataPath("propylene.xjo") +
                            "\nmonomer2 = " + dataPath("ethylene.xjo") +
                            "\nmonomer3 = " + dataPath("butylene.xjo") + "\n";
  struct Case {
    const char* label;
    std::string keys;
    std::size_t atoms;
  } cases[] = {
      // Quotas 3, 3, 4 of units keeping 9, 6 and 12 atoms, and the two outer caps.
      {"random proportion",
       three + "polymerize_mode = random_proportion\ndegree = 10\n"
               "monomer1ratio = 0.33\nmonomer2ratio = 0.33\nmonomer3ratio = 0.34\n",
       3 * 9 + 3 * 6 + 4 * 12 + 2},
      {"block",
       three + "polymerize_mode = block\ndegree = 99\nmonomer1degree = 2\n"
               "monomer2degree = 3\nmonomer3degree = 1\n",
       2 * 9 + 3 * 6 + 12 + 2},
      {"probability below one picks the first",
       three + "polymerize_mode = random_probability\ndegree = 4\nmonomer1ratio = 0\n"
               "monomer2ratio = 0\nmonomer3ratio = 0\n",
       4 * 9 + 2},
      {"homo head to head", three + "degree = 5\nhead_tail = 0\nracemo_ratio = 0\n", 5 * 9 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto result = run(c.keys + "seed = 3\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const TDLSystem polymer = chain();
    EXPECT_EQ(polymer.atoms.size(), c.atoms);
    std::vector<int32_t> molecule;
    // One molecule means that bonds connect the whole chain, which an atom count cannot show.
    EXPECT_EQ(polymer.GetMolecules(molecule), 1);
  }
}

// The closest two atoms of `system` more than two bonds apart, in Å.
double closestNonbondedPair(const TDLSystem& system) {
  const std::size_t n = system.atoms.size();
  std::vector<std::vector<std::size_t>> bonded(n);
  for (const TDLBond& bond : system.bonds) {
    bonded[bond.atom1].push_back(bond.atom2);
    bonded[bond.atom2].push_back(bond.atom1);
  }
  double closest = 1e300;
  for (std::size_t i = 0; i < n; ++i) {
    // Marks what to leave out for atom i: itself, its bonded partners and their partners. Those
    // are close by geometry and say nothing about overlap.
    std::vector<bool> near(n, false);
    near[i] = true;
    for (std::size_t j : bonded[i]) {
      near[j] = true;
      for (std::size_t k : bonded[j]) near[k] = true;
    }
    // Starting at i + 1 visits a pair once, which is enough because the exclusion is the same from
    // either end.
    for (std::size_t j = i + 1; j < n; ++j)
      if (!near[j]) closest = std::min(closest, Length(system.atoms[i].pos - system.atoms[j].pos));
  }
  return closest;
}

// A chain must not fold back into itself: no two atoms more than two bonds apart may be closer
// than 1 angstrom. Five seeds are tried per polymer, as one lucky fold would prove little.
TEST_F(TandrelTest, ChainsKeepTheirUnitsApart) {
  struct Case {
    const char* label;
    const char* monomer;
    int degree;
    std::size_t atomsPerUnit;
  } cases[] = {
      {"polystyrene", "styrene.xjo", 10, 16},
      {"polyethylene", "ethylene.xjo", 20, 6},
  };
  for (const Case& c : cases)
    for (int seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE(std::string(c.label) + ", seed " + std::to_string(seed));
      const std::string input = "nmonomer = 1\nmonomer1 = " + dataPath(c.monomer) +
                                "\ndegree = " + std::to_string(c.degree) +
                                "\nseed = " + std::to_string(seed) + "\n";
      const auto result = run(input);
      ASSERT_EQ(result.exitCode, 0) << result.err;
      const TDLSystem polymer = chain();
      // The first unit keeps its head cap and the last its tail cap.
      EXPECT_EQ(polymer.atoms.size(), c.degree * c.atomsPerUnit + 2);
      EXPECT_GE(closestNonbondedPair(polymer), 1.0);
      // Steps back and torsions drawn again still follow the seed.
      if (seed != 2) continue;
      const std::string first = readText(m_folder / "chain.zpq");
      ASSERT_EQ(run(input).exitCode, 0);
      EXPECT_EQ(readText(m_folder / "chain.zpq"), first);
    }
}

TEST_F(TandrelTest, ExitCodesAndMessages) {
  const std::string monomer = "nmonomer = 1\nmonomer1 = " + dataPath("propylene.xjo") + "\n";
  // The codes tell the stage of failure: 3 for a monomer, 4 and 5 for the first and second
  // terminus, although the message for these has the same form. The mode "Homo" passes the input
  // reader and is refused by the tool, so case matters.
  struct Case {
    const char* label;
    std::string input;
    int exitCode;
    std::string lastMessage;
  } cases[] = {
      {"unknown mode", monomer + "polymerize_mode = Homo\ndegree = 3\n", 6,
       "Error : Unknown Polymerize ModeHomo.\n"},
      {"bad input", "ntry = 0\n", 2, "Error : Failed to Read Input File.\n"},
      {"missing monomer", "nmonomer = 1\nmonomer1 = none.xjo\n", 3,
       "Error : Failed to Read Molecule File none.xjo.\n"},
      {"missing first terminus", monomer + "terminus1 = none.xjo\n", 4,
       "Error : Failed to Read Molecule File none.xjo.\n"},
      {"missing second terminus", monomer + "terminus2 = none.xjo\n", 5,
       "Error : Failed to Read Molecule File none.xjo.\n"},
      {"monomer without backbone", "nmonomer = 1\nmonomer1 = " + dataPath("water.mol2") + "\n", 3,
       "Error : Failed to Read Molecule File " + dataPath("water.mol2") + ".\n"},
      // Propylene brings 11 atoms per unit, caps included, and a methyl cap 5.
      {"degree past any memory", monomer + "degree = 2147483647\n", 2,
       "Error : The chain would hold 23622320117 atoms, more than the 1000000 a run may take: "
       "lower degree or monomer<i>degree.\n"},
      {"degree just past the bound",
       monomer + "degree = 90911\nterminus1 = " + dataPath("methyl_cap.xjo") + "\n", 2,
       "Error : The chain would hold 1000015 atoms, more than the 1000000 a run may take: "
       "lower degree or monomer<i>degree.\n"},
      {"block degrees past the bound",
       monomer + "nmonomer = 2\nmonomer2 = " + dataPath("ethylene.xjo") +
           "\npolymerize_mode = block\nmonomer1degree = 1\nmonomer2degree = 2000000000\n",
       2,
       "Error : The chain would hold 16000000011 atoms, more than the 1000000 a run may take: "
       "lower degree or monomer<i>degree.\n"},
      {"block without monomers", "polymerize_mode = block\n", 8,
       "Error : The chain has no atoms: give monomers and a degree.\n"
       "Error : Failed to Write output File.\n"},
      {"ratios above one",
       monomer + "nmonomer = 3\nmonomer2 = " + dataPath("ethylene.xjo") +
           "\nmonomer3 = " + dataPath("butylene.xjo") +
           "\nmonomer1ratio = 0.8\nmonomer2ratio = 0.8\ndegree = 10\n"
           "polymerize_mode = random_proportion\n",
       2, "Error : The monomer ratios add up to more than 1.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto result = run(c.input);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    ASSERT_GE(result.err.size(), c.lastMessage.size());
    EXPECT_EQ(result.err.substr(result.err.size() - c.lastMessage.size()), c.lastMessage);
  }
  // One check after the loop covers the table, since a file written by any case would still be
  // there.
  EXPECT_FALSE(std::filesystem::exists(m_folder / "chain.zpq"));
  const auto empty = testing::runTool("Tandrel", m_folder, "empty.inp", "");
  EXPECT_EQ(empty.exitCode, 8);
  EXPECT_EQ(empty.err.substr(empty.err.rfind("Error : ")),
            "Error : Failed to Write output File.\n");
  // Two arguments bring up the usage text, so a surplus one is not silently dropped.
  const auto usage = platform::runCaptured(kTandrel, {"a", "b"}, {}, m_folder.path());
  EXPECT_EQ(usage.exitCode, 1);
  EXPECT_EQ(usage.err, "Usage : " + kTandrel.string() + " InputFile \n");
  // The monomer file is reported as read although the mode is unknown, so loading comes before the
  // mode is judged.
  const auto mode = run(monomer + "polymerize_mode = Homo\n");
  EXPECT_NE(mode.out.find("Reading file " + dataPath("propylene.xjo")), std::string::npos);
}

}  // namespace
}  // namespace polymer
