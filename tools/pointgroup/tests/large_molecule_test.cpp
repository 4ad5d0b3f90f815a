// dastrel on large molecules, run as a user runs it, held to 2 GB of address space and 30 s
// of processor time: a search that grows faster than the atoms squared ends by the limit
// instead of its answer. A disordered molecule refutes every candidate; a lattice passes many
// and offers millions of candidate pairs from its crowded shells.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/run_captured.h"
#include "platform/tests/sanitizer_build.h"
#include "platform/tests/scratch_folder.h"
#include "tools/pointgroup/tests/clusters.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = fs::path(QV_PROGRAM_DIR) / "dastrel";
const fs::path kElementFile = fs::path(QV_PROGRAM_DIR) / "atoms.xjx";
const fs::path kLimits = "/usr/bin/prlimit";

// A sanitized build runs several times slower and reserves terabytes of address space for its
// shadow memory before main, so it can be held neither to the limits nor to their sizes: there
// the same searches run on smaller molecules, for what the sanitizers check, and the plain build
// holds the limits.
constexpr bool kSanitized = platform::testing::kSanitizerBuild;

class LargeMoleculeTest : public platform::testing::ScratchFolderTest {
 protected:
  LargeMoleculeTest() : ScratchFolderTest("dastrel_large") {}
};

// Each run held to the limits: killed by the processor limit, the status is 128 + SIGXCPU;
// out of memory, 1 with the allocation's failure on standard error.
TEST_F(LargeMoleculeTest, LargeMoleculesEndWithinTheLimits) {
  if (!fs::exists(kLimits)) GTEST_SKIP() << "prlimit (util-linux) is not installed";
  const struct {
    const char* name;
    std::vector<pointgroup::testing::TestAtom> atoms;
    const char* symbol;
  } cases[] = {
      // No symmetry: every candidate is refuted.
      {"disordered", pointgroup::testing::disorderedMolecule(kSanitized ? 10000 : 100000), "C1"},
      // Lattice-like: shells of hundreds of atoms, every operation of Oh passing.
      {"lattice", pointgroup::testing::cubicLattice(kSanitized ? 15 : 27), "Oh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string input = "# Path\r\n" + kElementFile.string() + "\r\n# Accuracy\r\n0.001\r\n";
    char line[96];
    for (const auto& atom : c.atoms) {
      std::snprintf(line, sizeof line, "%s %.6f %.6f %.6f\r\n", atom.symbol.c_str(),
                    atom.position.x, atom.position.y, atom.position.z);
      input += line;
    }
    const fs::path in = m_dir / (std::string(c.name) + ".txt");
    const fs::path out = m_dir / (std::string(c.name) + ".out.txt");
    platform::testing::writeBytes(in, input);
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> arguments = {"--cpu=30", "--", kProgram.string(), in.string(),
                                          out.string()};
    if (!kSanitized) arguments.insert(arguments.begin(), "--as=2147483648");
    const auto result = platform::runCaptured(kLimits, arguments);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(platform::testing::readBytes(out).rfind(
                  "# Schoenflies notation\r\n" + std::string(c.symbol) + "\r\n", 0),
              0u);
    RecordProperty(std::string(c.name) + "_seconds", std::to_string(took.count()));
  }
}

// The budget of the search's work is the run's: a molecule whose cost lies in its axes, each
// pair of one shell offering one, is refused as soon as one whose cost lies in its mirror planes
// (the sweep's spiro chain), naming its atoms and the budget, where the axes alone would take
// tens of seconds.
TEST_F(LargeMoleculeTest, WorkOfEverySearchCountsAgainstOneBudget) {
  const int count = kSanitized ? 12000 : 20000;
  std::string input = "# Path\r\n" + kElementFile.string() + "\r\n# Accuracy\r\n0.1\r\n";
  char line[96];
  for (const auto& atom : pointgroup::testing::disorderedSphere(count)) {
    std::snprintf(line, sizeof line, "%s %.4f %.4f %.4f\r\n", atom.symbol.c_str(), atom.position.x,
                  atom.position.y, atom.position.z);
    input += line;
  }
  const fs::path in = m_dir / "sphere.txt";
  platform::testing::writeBytes(in, input);
  const auto start = std::chrono::steady_clock::now();
  const auto result = platform::runCaptured(kProgram, {in.string(), (m_dir / "out.txt").string()});
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(result.err.find(std::to_string(count) + " atoms"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("150000000 comparisons"), std::string::npos) << result.err;
  // The sanitizers' build runs ten to forty times slower: the bound on time is the plain one's.
  EXPECT_LT(took.count(), kSanitized ? 400.0 : 10.0);
}

}  // namespace
