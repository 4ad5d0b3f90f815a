// The generator's runs on an input file and a program folder made here, the main molecule left
// empty: the runs read no molecule and hand back the file of their result.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engines/qm/conformer/vorlune_run.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "platform/process.h"

namespace qm::conformer {
namespace {

namespace fs = std::filesystem;

class VorluneStartTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    fs::create_directories(m_dir.path() / "prog");
    fs::create_directories(m_dir.path() / "work");
    fs::copy_file(std::string(QV_TEST_DATA_DIR) + "/vorlune_stand_in.sh",
                  m_dir.file("prog/vorlune"));
    fs::permissions(m_dir.file("prog/vorlune"), fs::perms::owner_all);
    platform::setBatchInterpreter(std::string(QV_PROGRAM_DIR) + "/qvbatch");
    host.appPath = m_dir.file("prog") + "/";
  }
  void TearDown() override {
    platform::setBatchInterpreter({});
    FileioTest::TearDown();
  }
  VorluneHost host;
};

TEST_F(VorluneStartTest, RunsHandBackTheirResultWithTheStoreEmpty) {
  ASSERT_EQ(model::Store().AtomCount, 0);
  const std::string input = m_dir.write("work/given.mol", "given\r\n\r\n\r\n  0  0\r\nM  END\r\n");
  const VorluneRun search = SearchFromInput(input, {vorluneParamPresets()[0], "1"}, host);
  EXPECT_EQ(search.failure, "");
  EXPECT_EQ(search.workFolder, m_dir.file("work"));
  EXPECT_EQ(search.result, m_dir.file("work/given_cs.sdf"));
  EXPECT_GT(fs::file_size(search.result), 0u);
  EXPECT_FALSE(search.read);

  const VorluneRun converted = ConvertSmilesToFile(input, "CCO", host);
  EXPECT_EQ(converted.failure, "");
  EXPECT_EQ(converted.result, m_dir.file("work/xjsmiles.mol"));
  EXPECT_TRUE(fs::exists(converted.result));
  EXPECT_FALSE(fs::exists(m_dir.file("work/xjsmiles.sdf")));
  // The molecule is the window's to read the results into.
  EXPECT_EQ(model::Store().AtomCount, 0);
}

TEST_F(VorluneStartTest, GeneratorIsLookedForInTheGivenProgramFolder) {
  EXPECT_EQ(vorluneMissing(host.appPath), "");
  const std::string elsewhere = m_dir.file("work") + "/";
  EXPECT_EQ(vorluneMissing(elsewhere), "vorlune is not in the program folder " + elsewhere);
  host.appPath = elsewhere;
  EXPECT_EQ(ConvertSmilesToFile(m_dir.file("work/a.mol"), "CCO", host).failure,
            "vorlune is not in the program folder " + elsewhere);
}

TEST_F(VorluneStartTest, HelpGoesToTheGivenUserFolderOnly) {
  fs::create_directories(m_dir.path() / "user");
  host.userFolder = m_dir.file("user") + "/";
  std::vector<std::string> opened;
  host.openInEditor = [&opened](const std::string& path) { opened.push_back(path); };
  ASSERT_EQ(ShowVorluneHelp(host), "");
  EXPECT_NE(m_dir.read(m_dir.file("user/vorlune_help.txt")).find("usage vorlune"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(m_dir.file("user/quorva_vorlune.bat")));
  EXPECT_EQ(opened, std::vector<std::string>{m_dir.file("user/vorlune_help.txt")});
  // Neither the program folder, the process's own program folder nor the current folder gets
  // either file.
  for (const std::string& folder :
       {host.appPath, model::AppPath, fs::current_path().string() + "/"})
    for (const char* name : {"vorlune_help.txt", "quorva_vorlune.bat"})
      EXPECT_FALSE(fs::exists(folder + name)) << folder + name;
}

}  // namespace
}  // namespace qm::conformer
