#include "engines/qm/cndos/cndos_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engines/qm/engine_inputs.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/tests/size_limited_child.h"
#include "model/user_folder.h"

namespace qm::cndos {
namespace {

namespace fs = std::filesystem;
using model::testing::TempDir;

class CndosRunTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    // The program folder is the host's, not the process's: the store and globals stay as
    // they are.
    m_host.run.appPath = m_dir.path().string() + "/prog/";
    m_host.run.queueFolder = model::UserFolder();
    fs::create_directories(m_dir.path() / "prog");
    m_dir.write("t.cnd",
                " t\r\nCNDO SINGLET SP\r\n    3    2   0.585   0.3\r\n   1  0  60  1\r\n"
                "1 S  0.000000  0.000000  0.000000 \r\n");
    m_input = m_dir.file("t.cnd");
    m_host.run.keywordText = " t\r\nCNDO SINGLET SP\r\n    3    2   0.585   0.3\r\n   1  0  60  1";
    m_host.run.noteWorkFolder = [this](const std::string& f) { m_noted.push_back("start " + f); };
    m_host.noteRunEnded = [this](const std::string& f) { m_noted.push_back("end " + f); };
    m_host.readListing = [this](const std::string& f) {
      m_noted.push_back("read " + f);
      return true;
    };
  }
  void TearDown() override { FileioTest::TearDown(); }
  std::string m_input;
  CndosRunHost m_host;
  std::vector<std::string> m_noted;
};

TEST_F(CndosRunTest, TheStandInsListingComesBackAsLst) {
  // cndosw is not in Debian: a stand-in that checks its input and copies a listing to for006.
  const std::string engine =
      m_dir.write("prog/cndosw", "#!/bin/sh\ntest -f for004 || exit 3\ncp '" +
                                     std::string(QV_TEST_DATA_DIR) + "/thiophene.lst' for006\n");
  fs::permissions(engine, fs::perms::owner_all);
  const CndosRunResult r = StartCNDOS(m_input, m_host);
  EXPECT_EQ(r.outcome, RunOutcome::Started);
  ASSERT_EQ(r.listing, m_dir.file("t.lst"));
  EXPECT_EQ(TempDir::read(r.listing),
            TempDir::read(std::string(QV_TEST_DATA_DIR) + "/thiophene.lst"));
  const std::string work = m_dir.file("t.cnd_temp");
  EXPECT_EQ(m_noted, (std::vector<std::string>{"start " + work, "end " + work,
                                               "read " + m_dir.file("t.lst")}));
  // The listing read is the file the window makes current.
  EXPECT_EQ(r.currentFile, m_dir.file("t.lst"));
}

// Each failure comes back in the result for the window to show; none is shown from here.
TEST_F(CndosRunTest, FailuresComeBackAndShowNoBox) {
  const CndosRunResult r = StartCNDOS(m_input, m_host);
  EXPECT_TRUE(r.listing.empty());
  EXPECT_EQ(r.outcome, RunOutcome::Started);
  EXPECT_EQ(r.failure, m_host.run.appPath + "cndosw.exe Nothing");
  m_host.run.superimposeOn = [] { return true; };
  EXPECT_EQ(StartCNDOS(m_input, m_host).failure, "Cannot calculate");
  m_host.run.superimposeOn = nullptr;
  fs::remove(m_dir.file("t.cnd"));
  const CndosRunResult missing = StartCNDOS(m_input, m_host);
  EXPECT_EQ(missing.outcome, RunOutcome::Stopped);
  EXPECT_EQ(missing.failure, "CNDO/S File(*.cnd) not found");
  m_host.run.keywordText = "AM1\r\nw\r\n";
  EXPECT_EQ(StartCNDOS(m_input, m_host).outcome, RunOutcome::NothingToStart);
  EXPECT_TRUE(m_messages.empty());
}

// The input's copy the engine reads (for004) cannot be made on a full disk: the run is refused
// naming the input and the reason, and the engine is not started.
TEST_F(CndosRunTest, ACopyForTheEngineThatFailsIsToldOfTheInput) {
  const std::string failure =
      model::testing::runWithFileSizeLimit(0, [&] { return StartCNDOS(m_input, m_host).failure; });
  EXPECT_EQ(failure.rfind("ERROR: " + m_input + ": cannot be copied into CNDO/S's work folder " +
                              m_dir.file("t.cnd_temp") + " (",
                          0),
            0u)
      << failure;
  EXPECT_TRUE(m_messages.empty());
}

}  // namespace
}  // namespace qm::cndos
