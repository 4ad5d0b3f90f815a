#include "engines/md/ferrunel/ferrunel_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "engines/md/ferrunel/ferrunel_files.h"
#include "engines/md/ferrunel/tests/ferrunel_records.h"
#include "fileio/animation_source.h"
#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "model/element_table.h"
#include "model/file_error.h"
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
  EXPECT_TRUE(FerrunelFrameList("5", "3", "1", 12).empty()) << "an empty range";
  EXPECT_TRUE(messages.empty());
}

// Each failure of the converter's steps is reported to the caller, and no box is shown.
TEST_F(FerrunelRunTest, FailuresAreReportedNotShown) {
  const std::string converter = model::AppPath + "ferrunel/an2txt";
  const struct {
    const char* label;
    std::function<void()> step;
    std::string message;
  } cases[] = {
      {"step 0", [] { (void)FerrunelFrameList("1", "10", "0", 12); },
       "ERROR: Invalid step (1 or more)"},
      {"step -2", [] { (void)FerrunelFrameList("1", "10", "-2", 12); },
       "ERROR: Invalid step (1 or more)"},
      {"start", [] { (void)FerrunelFrameList("one", "10", "1", 12); }, "ERROR: Invalid start"},
      {"end", [] { (void)FerrunelFrameList("1", "", "1", 12); }, "ERROR: Invalid end"},
      {"no converter",
       [this, converter] {
         fs::remove(converter);
         runAn2txt(m_files.file("md.out"));
       },
       converter + " Nothing"},
      // A reader gives one error: the step's reason, then what it meant for the file.
      {"opening a trajectory without the converter",
       [this] { (void)importFerrunelOutput(trajectory()); }, converter + " Nothing\r\n"},
      {"no folder for the job",
       [this] { writeNanoControl(m_files.file("none/md.out"), 1, "1", "5", "1"); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      c.step();
      ADD_FAILURE() << "not refused";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  EXPECT_TRUE(messages.empty()) << messages[0];
}

TEST_F(FerrunelRunTest, ControlFileGoesBesideTheTrajectory) {
  EXPECT_EQ(nanoControlText(0, "1", "1", "1", "run.out"), "0 1 1 1\nrun.out\n");
  EXPECT_EQ(nanoControlText(2, "3", "10", "2", "run.out"), "2 3 10 2\nrun.out\n");
  fs::create_directories(m_files.file("job"));
  writeNanoControl(m_files.file("job/md.out"), 1, "1", "5", "1");
  EXPECT_EQ(m_files.read(m_files.file("job/quorva_tmp.nano")), "1 1 5 1\nmd.out\n");
}

TEST_F(FerrunelRunTest, OpeningATrajectoryShowsItsFirstFrameAndFrameCount) {
  const std::string path = trajectory();
  ASSERT_TRUE(fileio::readFile(path)) << (messages.empty() ? "" : messages[0]);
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
  EXPECT_FALSE(fileio::readFile(m_files.write("text.out", "nothing any engine wrote\n")));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("the output of no known engine"), std::string::npos);
  fs::remove(m_files.file("prog/ferrunel/atoms.nano"));
  EXPECT_FALSE(fileio::readFile(trajectory()));
  EXPECT_EQ(messages.back(), "unable to read output(Ferrunel).");
}

// The converter's text frames: a header, a frame with a cell and one without.
constexpr const char* kTextFrames =
    "$ATOM-SYMBOLS 2\nSi O\n$ATOM-TYPES 3\n1 2\n2\n$CONNECTIVITY 2\n1 2\n"
    "*FRAME* 1\n$COORDINATES 9\n0 0 0 1.6 0 0\n0 1.6 0\n$CELL-VECTORS 9\n5 0 0 0 6 0 0 0 7\n"
    "*END-FRAME*\n"
    "*FRAME* 2\n$COORDINATES 9\n0 0 1, 1.5 0 1, 0 1.5 1\n*END-FRAME*\n";

TEST_F(FerrunelRunTest, TextFramesPlayForwardAndBack) {
  const std::string path = m_files.write("run.out", "");
  m_files.write("quorva_tmp.cfg_an", kTextFrames);
  fileio::AnimationSource& src = fileio::animationSource();
  src.List1 = openFerrunelTextFrames(path);
  EXPECT_EQ(src.List1, (std::vector<std::string>{"*FRAME* 1", "*FRAME* 2"}));
  EXPECT_EQ(FerrunelSpeciesCount, 2);
  const model::MoleculeStore& s = model::Store();
  struct Step {
    int frame, atoms;
    double dz;  // atom 2 above atom 1
  };
  // Forward, forward again (nothing re-read past the end), and back to the first.
  for (const Step& c : {Step{0, 11, 0}, Step{1, 3, 0}, Step{0, 11, 0}}) {
    SCOPED_TRACE(c.frame);
    loadFerrunelTextFrame(c.frame);
    ASSERT_EQ(s.AtomCount, c.atoms);
    EXPECT_EQ(s.AtomSymbol[1], "Si");
    EXPECT_EQ(s.AtomSymbol[2], "O");
    EXPECT_EQ(s.BondCount, 1);
    EXPECT_NEAR(s.AtomZ[2] - s.AtomZ[1], c.dz, 1e-9);
  }
  EXPECT_EQ(FerrunelCellCount, 3);
  EXPECT_NEAR(s.AtomY[11] - s.AtomY[4], 6, 1e-9);  // corner a + b + c over corner 0
  EXPECT_EQ(s.AtomFlagText[1][11], "1");
  src.fr_read.reset();
}

TEST_F(FerrunelRunTest, TextFrameErrorsNameTheFileLine) {
  const std::string path = m_files.write("run.out", "");
  struct Case {
    std::string text;
    int frame;
    std::string where;
  };
  const std::string head = "$ATOM-SYMBOLS 1\nSi\n$ATOM-TYPES 2\n1 1\n";
  for (const Case& c : {
           Case{head + "*FRAME* 1\n$COORDINATES 6\n0 0 0 1 x 0\n*END-FRAME*\n", 0, ":7:"},
           Case{head + "*FRAME* 1\n$COORDINATES 9\n0 0 0 1 0 0\n*END-FRAME*\n", 0, ":6:"},
           Case{head + "*FRAME* 1\n$COORDINATES 6\n0 0 0\n\n", 0, ":7:"},
           Case{head + "*FRAME* 1\n*END-FRAME*\n", 0, ":6:"},
           Case{"$ATOM-SYMBOLS 1\nSi\n$ATOM-TYPES 2\n1 3\n*FRAME* 1\n", -1, ":4:"},
       }) {
    SCOPED_TRACE(c.text);
    m_files.write("quorva_tmp.cfg_an", c.text);
    fileio::AnimationSource& src = fileio::animationSource();
    try {
      src.List1 = openFerrunelTextFrames(path);
      ASSERT_GE(c.frame, 0);
      loadFerrunelTextFrame(c.frame);
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_NE(std::string(e.what()).find("quorva_tmp.cfg_an" + c.where), std::string::npos)
          << e.what();
    }
    src.fr_read.reset();
  }
  fs::remove(m_files.file("quorva_tmp.cfg_an"));
  EXPECT_THROW(openFerrunelTextFrames(path), model::FileError);
}

TEST_F(FerrunelRunTest, TextFramesMakeOneSceneFrameEach) {
  const std::string path = m_files.write("run.out", "");
  m_files.write("quorva_tmp.cfg_an", kTextFrames);
  std::vector<std::string> shown;
  const std::string scene =
      writeFerrunelTextScene(path, [&shown](const std::string& l) { shown.push_back(l); });
  EXPECT_EQ(scene, m_files.file("quorva_temp.gld"));
  EXPECT_EQ(shown, (std::vector<std::string>{"*FRAME* 1", "*FRAME* 2"}));
  const std::string gld = m_files.read(scene);
  EXPECT_EQ(gld.rfind("@com " + path + "\n", 0), 0u);
  // Each frame is titled by the trajectory's name.
  EXPECT_NE(gld.find("@frame *FRAME* 1\n\"run.out\"\n"), std::string::npos) << gld;
  EXPECT_NE(gld.find("@frame *FRAME* 1\n"), std::string::npos);
  EXPECT_NE(gld.find("@frame *FRAME* 2\n"), std::string::npos);
  std::size_t ends = 0;
  for (std::size_t at = gld.find("@end\n"); at != std::string::npos; at = gld.find("@end\n", at + 1))
    ++ends;
  EXPECT_EQ(ends, 2u);
  EXPECT_EQ(model::Store().AtomCount, 3);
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
