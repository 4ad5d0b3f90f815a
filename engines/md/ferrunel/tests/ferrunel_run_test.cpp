#include "engines/md/ferrunel/ferrunel_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engines/md/ferrunel/ferrunel_files.h"
#include "engines/md/ferrunel/tests/ferrunel_records.h"
#include "fileio/animation_source.h"
#include "fileio/central_io.h"
#include "model/current_file.h"
#include "model/element_table.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/process_globals.h"
#include "model/tests/store_fixture.h"
#include "model/tests/temp_dir.h"
#include "registry/registry.h"

namespace ferrunel {
namespace {

namespace fs = std::filesystem;

// The program folder holds Ferrunel's atoms.nano and a stand-in converter that counts three
// frames and records the control file it found.
class FerrunelRunTest : public model::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    registry::installRegistry();
    m_savedApp = model::AppPath;
    model::AppPath = m_files.file("prog") + "/";
    fs::create_directories(m_files.file("prog/ferrunel"));
    m_files.write("prog/ferrunel/atoms.nano", "");
    const std::string an2txt = m_files.write(
        "prog/ferrunel/an2txt",
        "#!/bin/sh\ncp quorva_tmp.nano seen.nano\necho 'nframe 3' > quorva_tmp.frame\n"
        "printf 'A, B\\n1.5, 2\\n' > ferrunel_tmp.csv\n");
    ::chmod(an2txt.c_str(), 0755);
    m_savedNelatoms = model::nelatoms;
    model::nelatoms = 110;
    model::ElementSymbol[14] = "Si";
    model::ElementTypeName[14] = "Si";
    model::ElementTypeName[8] = "O";
    m_handler =
        model::messageHandlers().add([this](const std::string& m) { messages.push_back(m); });
    ferrunelHooks().trajectoryOpened = [this](const std::string& path, int frames) {
      opened = path;
      openedFrames = frames;
    };
  }
  void TearDown() override {
    model::messageHandlers().remove(m_handler);
    ferrunelHooks() = FerrunelHooks{};
    model::ElementTypeName[14].clear();
    model::ElementTypeName[8].clear();
    model::nelatoms = m_savedNelatoms;
    model::AppPath = m_savedApp;
    model::setUserDecimalSeparator('.');
    model::CurrentFile.clear();
    fileio::animationSource().List1.clear();
    StoreTest::TearDown();
  }
  std::string trajectory() {
    testing::Records r = testing::header();
    for (float z : {0.0f, 1.0f, 2.0f})
      r.reals({0, 0, z, 1, 0, z, 0, 1, z})
          .raw(testing::cellHeader(3))
          .pairs({{2, 10}, {3, 11}, {4, 12 + z}});
    return m_files.write("run.out", r.bytes());
  }
  model::testing::TempDir m_files;
  std::vector<std::string> messages;
  std::string opened;
  int openedFrames = -1;

 private:
  std::string m_savedApp;
  int m_savedNelatoms = 0;
  int m_handler = 0;
};

TEST_F(FerrunelRunTest, FrameListCountsStepsFromFrameOne) {
  const std::vector<std::string> expected = {
      "*FRAME00001*       3      12", "*FRAME00002*       5      12",
      "*FRAME00003*       7      12", "*FRAME00004*       9      12"};
  EXPECT_EQ(FerrunelFrameList("3", "10", "2", 12), expected);
  EXPECT_EQ(FerrunelFrameList("2", "10", "2", 12), expected);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(FerrunelFrameList("1", "10", "0", 12).empty());
  EXPECT_TRUE(FerrunelFrameList("1", "10", "-2", 12).empty());
  EXPECT_EQ(messages, (std::vector<std::string>(2, "ERROR: Invalid step (1 or more)")));
}

TEST_F(FerrunelRunTest, ControlFileGoesBesideTheTrajectory) {
  EXPECT_EQ(nanoControlText(0, "1", "1", "1", "run.out"), "0 1 1 1\nrun.out\n");
  EXPECT_EQ(nanoControlText(2, "3", "10", "2", "run.out"), "2 3 10 2\nrun.out\n");
  fs::create_directories(m_files.file("job"));
  ASSERT_TRUE(writeNanoControl(m_files.file("job/md.out"), 1, "1", "5", "1"));
  EXPECT_EQ(m_files.read(m_files.file("job/quorva_tmp.nano")), "1 1 5 1\nmd.out\n");
}

TEST_F(FerrunelRunTest, OpeningATrajectoryShowsItsFirstFrameAndFrameCount) {
  const std::string path = trajectory();
  model::CurrentFile = path;
  ASSERT_TRUE(fileio::readfile()) << (messages.empty() ? "" : messages[0]);
  EXPECT_EQ(m_files.read(m_files.file("seen.nano")), "0 1 1 1\nrun.out\n");
  EXPECT_EQ(opened, path);
  EXPECT_EQ(openedFrames, 3);
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 3 + 8);
  EXPECT_EQ(s.AtomSymbol[1], "Si");
  EXPECT_EQ(s.BondCount, 1);
  EXPECT_EQ(FerrunelCellCount, 3);

  fileio::AnimationSource& src = fileio::animationSource();
  src.LabelFile = path;
  src.List1 = FerrunelFrameList("1", "3", "2", 3);
  loadFerrunelBinaryFrame(1);  // frame 3
  EXPECT_EQ(s.AtomCount, 11);
  EXPECT_NEAR(s.AtomZ[2] - s.AtomZ[1], 0, 1e-9);
  EXPECT_NEAR(FerrunelCell[2].z, 14, 1e-6);
  src.List1 = {"*FRAME00001*       9       3"};
  EXPECT_THROW(loadFerrunelBinaryFrame(0), model::ParseError);
  EXPECT_EQ(s.AtomCount, 11);
}

TEST_F(FerrunelRunTest, TextOutputsStillGoToTheEngineReaders) {
  model::CurrentFile = m_files.write("text.out", "nothing any engine wrote\n");
  EXPECT_FALSE(fileio::readfile());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("the output of no known engine"), std::string::npos);
  fs::remove(m_files.file("prog/ferrunel/atoms.nano"));
  model::CurrentFile = trajectory();
  EXPECT_FALSE(fileio::readfile());
  EXPECT_EQ(messages.back(), "unable to read output(Ferrunel).");
}

TEST_F(FerrunelRunTest, PropertyTableFollowsTheDecimalSeparator) {
  const std::string csv = m_files.write("ferrunel_tmp.csv", "time, energy\r\n0.5, -1.25\r\n");
  rewriteCsvForLocale(csv);
  EXPECT_EQ(m_files.read(csv), "time, energy\r\n0.5, -1.25\r\n");
  model::setUserDecimalSeparator(',');
  rewriteCsvForLocale(csv);
  EXPECT_EQ(m_files.read(csv), "time;energy;\r\n0,5;-1,25;\r\n");
}

}  // namespace
}  // namespace ferrunel
