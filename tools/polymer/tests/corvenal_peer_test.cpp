// Outside programs read what the polymer tools write: LAMMPS the data files, Open Babel the
// MOL2 files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "platform/run_captured.h"
#include "tools/polymer/dl_system.h"
#include "tools/polymer/tests/test_support.h"

namespace polymer {
namespace {

using testing::dataPath;
using testing::readText;
using testing::ScratchFolder;
using testing::writeText;

// Takes the first executable match in PATH order, as a shell would. The empty path it returns
// otherwise is what callers test to skip. An unset PATH is read as an empty string, because a
// stream cannot be built from a null pointer.
std::filesystem::path onPath(const std::string& name) {
  std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
  std::string folder;
  while (std::getline(path, folder, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Needs lmp for each of its tests. The child programs run with the scratch folder as their working
// folder, so a bare name such as plain.data written by one program is found by the next.
class CorvenalPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_lammps = onPath("lmp");
    // A skip raised in SetUp also keeps the test body from running, so m_lammps is never empty
    // inside a test.
    if (m_lammps.empty()) GTEST_SKIP() << "lmp (Debian package lammps) is not installed";
    ::setenv("OMP_NUM_THREADS", "1", 1);
  }

  // Runs LAMMPS for 0 steps on `data` with the checked-in input of the given form; returns
  // its screen output after checking that it read the file and evaluated every energy.
  std::string runLammps(const std::string& form, const std::string& data,
                        const std::string& boundaries, const std::string& pairs = {}) {
    // The checked-in input script reads its settings from -var variables. "-log none" stops LAMMPS
    // from leaving a log file in the folder.
    std::vector<std::string> args{
        "-in", dataPath("corvenal_" + form + ".in"), "-log", "none", "-var", "data", data};
    const char* names[] = {"bx", "by", "bz"};
    // The boundary letters are separated by single blanks, so axis n is found at index 2n: "p p f"
    // gives bx = p, by = p and bz = f.
    for (int axis = 0; axis < 3; ++axis)
      args.insert(args.end(), {"-var", names[axis], std::string(1, boundaries[2 * axis])});
    if (!pairs.empty()) args.insert(args.end(), {"-var", "pairs", pairs});
    const auto run = platform::runCaptured(m_lammps, args, {}, m_folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
    // The loop line appears once the run has finished, so it shows that LAMMPS got past reading
    // the data and setting up the run.
    EXPECT_NE(run.out.find("Loop time of"), std::string::npos) << run.out;
    const std::size_t table = run.out.find("Step ");
    if (table != std::string::npos) {
      // Only the thermo table is searched, since "inf" may be part of an ordinary word elsewhere
      // in the output. If the loop line is missing, the length wraps to a huge count and substr
      // stops at the end of the text.
      const std::string values = run.out.substr(table, run.out.find("Loop time") - table);
      EXPECT_EQ(values.find("nan"), std::string::npos) << values;
      EXPECT_EQ(values.find("inf"), std::string::npos) << values;
    }
    return run.out;
  }

  // Failure is recorded with EXPECT, so the caller still gets the captured run and goes on; a
  // LAMMPS failure after a failed conversion may only be a consequence of it.
  platform::CapturedRun corvenal(const std::vector<std::string>& args) {
    const auto run = platform::runCaptured(
        platform::testing::installedProgram("polymer/Corvenal", m_folder.path()), args, {},
        m_folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run;
  }

  std::filesystem::path m_lammps;
  ScratchFolder m_folder;
};

TEST_F(CorvenalPeerTest, LammpsReadsEveryForm) {
  struct Case {
    const char* label;
    const char* mol2;
    const char* boundaries;
    const char* counts;  // a header line LAMMPS must report back
  } cases[] = {
      {"water", "water.mol2", "f f f", "3 atoms"},
      {"methanol", "methanol.mol2", "p p p", "5 bonds"},
      {"chain with dihedrals and impropers", "styrene_dimer.mol2", "s s s", "12 impropers"},
      {"box with backbone", "acrylate_box.mol2", "p p f", "67 dihedrals"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    corvenal({dataPath(c.mol2), "plain.data"});
    // The count is checked for the plain form alone, because the rigid form leaves out bonds and
    // the other bonded terms. The rigid run below relies on the checks inside runLammps.
    EXPECT_NE(runLammps("plain", "plain.data", c.boundaries).find(c.counts), std::string::npos);
    corvenal({"-rigid", dataPath(c.mol2), "rigid.data"});
    runLammps("rigid", "rigid.data", c.boundaries);
  }
}

TEST_F(CorvenalPeerTest, LammpsReadsTheHydrogenBondForm) {
  // The pair style is an optional part of LAMMPS, and the help text lists the styles built in.
  // Asserting here gives a clear reason instead of an input error later.
  const std::string help = platform::runCaptured(m_lammps, {"-h"}).out;
  ASSERT_NE(help.find("hbond/dreiding/lj"), std::string::npos)
      << "this LAMMPS has no hbond/dreiding/lj pair style";
  for (const char* mol2 : {"water.mol2", "methanol.mol2"}) {
    SCOPED_TRACE(mol2);
    const auto run = corvenal({"-hbond", dataPath(mol2), "hbond.data"});
    // Corvenal prints the hydrogen bond coefficients to standard output, not into the data file.
    // They are collected into pairs.in for the input script, and the assertion below keeps an
    // empty set from passing unnoticed.
    std::string pairs;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("pair_coeff", 0) == 0) pairs += line + "\n";
    ASSERT_FALSE(pairs.empty());
    writeText(m_folder / "pairs.in", pairs);
    runLammps("hbond", "hbond.data", "f f f", "pairs.in");
  }
}

TEST_F(CorvenalPeerTest, LammpsMinimisesABuiltChain) {
  const std::filesystem::path tandrel =
      platform::testing::installedProgram("polymer/Tandrel", m_folder.path());
  // Each seed builds its own chain of ten styrene units, which goes from Tandrel through Corvenal
  // to LAMMPS under the same file names, overwriting those of the previous seed.
  for (const char* seed : {"1", "2"}) {
    SCOPED_TRACE(seed);
    writeText(m_folder / "chain.inp", "nmonomer = 1\nmonomer1 = " + dataPath("styrene.xjo") +
                                          "\ndegree = 10\nseed = " + seed +
                                          "\npolymerfile = chain.zpq\n");
    ASSERT_EQ(platform::runCaptured(tandrel, {"chain.inp"}, {}, m_folder.path()).exitCode, 0);
    corvenal({"chain.zpq", "chain.data"});
    // Started directly and not through runLammps, because the minimisation has its own input
    // script and takes no boundary variables.
    const auto run = platform::runCaptured(
        m_lammps,
        {"-in", dataPath("tandrel_minimise.in"), "-log", "none", "-var", "data", "chain.data"}, {},
        m_folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The thermo table: a row at the start and one at the end, each step, pe and ebond.
    std::istringstream table(run.out.substr(run.out.find("Step PotEng E_bond")));
    std::string header;
    std::getline(table, header);
    double step = 0, start = 0, startBonds = 0, end = 0, endBonds = 0;
    // The header line is already consumed, so the six numbers are two rows of three. The step
    // column is read into the same variable twice because its value is not needed.
    ASSERT_TRUE(table >> step >> start >> startBonds >> step >> end >> endBonds) << run.out;
    // Atoms of two units on one spot start above 1e8 kcal/mol and can leave bonds stretched
    // through rings after minimising; units kept apart start near contact, below 1e6.
    EXPECT_LT(start, 1e7);
    // Minimising must lower the energy, and the bond energy limit below catches a chain that
    // reached a lower total with badly stretched bonds.
    EXPECT_LT(end, start);
    EXPECT_LT(endBonds, 50.0);
  }
}

// Stands outside the fixture so that it depends on obabel alone and still runs where LAMMPS is not
// installed.
TEST(Mol2PeerTest, OpenBabelReadsWrittenFiles) {
  const std::filesystem::path obabel = onPath("obabel");
  if (obabel.empty()) GTEST_SKIP() << "obabel (Debian package openbabel) is not installed";
  ScratchFolder folder;
  testing::CapturedConsole log;
  TDLSystem box;
  ASSERT_TRUE(box.ReadMol2(dataPath("acrylate_box.mol2"), log.console));
  // One atom loses its residue name, so the written file also covers that case for the outside
  // reader.
  box.atoms[0].residue.clear();
  ASSERT_TRUE(box.WriteMol2(folder / "box.mol2", log.console));
  const auto run = platform::runCaptured(obabel, {"-imol2", "box.mol2", "-oxyz", "-O", "box.xyz"},
                                         {}, folder.path());
  // Open Babel ends with 0 even when it converted nothing: its count line tells.
  EXPECT_NE(run.err.find("1 molecule converted"), std::string::npos) << run.err;
  const std::string xyz = readText(folder / "box.xyz");
  // An XYZ file opens with its atom count, so this shows that none of the 32 atoms was lost. The
  // oxygen symbol below shows that the Tripos type was understood as an element.
  EXPECT_EQ(xyz.substr(0, 3), "32\n");
  EXPECT_NE(xyz.find("O "), std::string::npos);
}

}  // namespace
}  // namespace polymer
