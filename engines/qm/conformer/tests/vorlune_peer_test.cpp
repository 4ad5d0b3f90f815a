// The front end on the real generator of the program folder: "CCO" to 3D and a search of
// ethanol in passes; RDKit reads every selection output.
#include <gtest/gtest.h>

#include <filesystem>

#include "engines/qm/conformer/forms/vorlune_store_run.h"
#include "engines/qm/conformer/tests/vorlune_fixture.h"
#include "model/molecule_store.h"
#include "platform/run_captured.h"

namespace qm::conformer {
namespace {

namespace fs = std::filesystem;

class VorlunePeerTest : public testing::VorluneTest {
 protected:
  void SetUp() override {
    VorluneTest::SetUp();
    // The generator reads its force field from beside itself: the build's program folder.
    model::AppPath = std::string(QV_PROGRAM_DIR) + "/";
    host.appPath = model::AppPath;
    host.debugMode = [] { return true; };  // keeps the intermediate files for RDKit
  }
  // RDKit's reading of the files; the printed "<file> <records>" lines.
  std::string rdkit(const std::vector<std::string>& files) {
    std::vector<std::string> args{std::string(QV_TEST_DATA_DIR) + "/selection_check.py"};
    args.insert(args.end(), files.begin(), files.end());
    const platform::CapturedRun ran = platform::runCaptured("/usr/bin/python3", args, {}, m_work);
    EXPECT_EQ(ran.exitCode, 0) << ran.out << ran.err;
    return ran.out;
  }
};

TEST_F(VorlunePeerTest, ConvertsEthanolFromSmiles) {
  ASSERT_TRUE(ConvertSmiles(current, "CCO", host).read) << m_dir.read(work("quorva_conf.txt"));
  EXPECT_EQ(current, work("xjsmiles.mol"));
  EXPECT_EQ(model::Store().AtomCount, 9);
  EXPECT_EQ(rdkit({work("xjsmiles.mol")}), work("xjsmiles.mol") + " 1\n");
  // Debug mode keeps the generator's own output (up to 20 conformers, in its order): the one
  // kept is the lowest of them.
  EXPECT_TRUE(fs::exists(work("xjsmiles.sdf")));
}

TEST_F(VorlunePeerTest, SearchesEthanolInTwoPasses) {
  const VorluneOptions options{vorluneParamPresets()[2], "2"};
  ASSERT_TRUE(SearchConformers(current, options, host).read) << m_dir.read(work("quorva_conf.txt"));
  EXPECT_EQ(current, work("ethanol_cs.sdf"));
  const std::string read =
      rdkit({work("xj_temp2.sdf"), work("ethanol_cs1.sdf"), work("ethanol_cs.sdf")});
  EXPECT_NE(read.find(work("xj_temp2.sdf") + " 1\n"), std::string::npos) << read;
  // Pass 1 keeps at most 4 conformers for pass 2.
  const bool four = read.find(work("ethanol_cs1.sdf") + " 4\n") != std::string::npos;
  const bool fewer = read.find(work("ethanol_cs1.sdf") + " 1\n") != std::string::npos ||
                     read.find(work("ethanol_cs1.sdf") + " 2\n") != std::string::npos ||
                     read.find(work("ethanol_cs1.sdf") + " 3\n") != std::string::npos;
  EXPECT_TRUE(four || fewer) << read;
  EXPECT_GT(model::Store().AtomCount, 0);
}

}  // namespace
}  // namespace qm::conformer
