// dastrel on a disordered molecule of 100,000 atoms, run as a user runs it, held to 2 GB of
// address space and 30 s of processor time: a search that grows faster than the atoms squared
// ends by the limit instead of its answer.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/run_captured.h"
#include "platform/tests/scratch_folder.h"
#include "tools/pointgroup/tests/clusters.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = fs::path(QV_PROGRAM_DIR) / "dastrel";
const fs::path kElementFile = fs::path(QV_PROGRAM_DIR) / "atoms.xjx";
const fs::path kLimits = "/usr/bin/prlimit";

class LargeMoleculeTest : public platform::testing::ScratchFolderTest {
 protected:
  LargeMoleculeTest() : ScratchFolderTest("dastrel_large") {}
};

TEST_F(LargeMoleculeTest, AHundredThousandAtomsEndWithinTheLimits) {
  if (!fs::exists(kLimits)) GTEST_SKIP() << "prlimit (util-linux) is not installed";
  std::string input = "# Path\r\n" + kElementFile.string() + "\r\n# Accuracy\r\n0.001\r\n";
  char line[96];
  for (const auto& atom : pointgroup::testing::disorderedMolecule(100000)) {
    std::snprintf(line, sizeof line, "%s %.6f %.6f %.6f\r\n", atom.symbol.c_str(),
                  atom.position.x, atom.position.y, atom.position.z);
    input += line;
  }
  platform::testing::writeBytes(m_dir / "pgain.txt", input);
  const auto start = std::chrono::steady_clock::now();
  const auto result = platform::runCaptured(
      kLimits, {"--as=2147483648", "--cpu=30", "--", kProgram.string(),
                (m_dir / "pgain.txt").string(), (m_dir / "pgaout.txt").string()});
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // Killed by the processor limit, the status is 128 + SIGXCPU; out of memory, 1 with the
  // allocation's failure on standard error.
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(platform::testing::readBytes(m_dir / "pgaout.txt").rfind(
                "# Schoenflies notation\r\nC1\r\n", 0),
            0u);
  RecordProperty("seconds", std::to_string(took.count()));
}

}  // namespace
