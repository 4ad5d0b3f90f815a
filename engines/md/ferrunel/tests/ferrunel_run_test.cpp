/*
 * Checks the steps around the external converter: choosing frames, writing its control file,
 * running it and reading its table, and opening a trajectory through the general file readers. The
 * fixture supplies a small script as the converter, so the frame count a test sees comes from that
 * script. The steps report failure by exceptions, while reads made for the window turn them into
 * messages, which the fixture collects. One test needs neither, as it builds the molecule of a
 * frame from plain values.
 */
#include "engines/md/ferrunel/ferrunel_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "engines/md/ferrunel/ferrunel_files.h"
#include "engines/md/ferrunel/tests/ferrunel_records.h"
#include "engines/md/ferrunel/tests/ferrunel_run_fixture.h"
#include "fileio/animation_source.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/process_tables.h"
#include "fileio/forms/shown_file_io.h"
#include "model/element_table.h"
#include "model/file_error.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/process_globals.h"
#include "model/read_input.h"
#include "model/tests/store_fixture.h"
#include "model/tests/temp_dir.h"
#include "model/tests/thrown_by.h"
#include "registry/registry.h"

namespace ferrunel {
namespace {

namespace fs = std::filesystem;

using FerrunelRunTest = testing::FerrunelRunFixture;

// Steps are counted from frame 1, not from the start asked for. With step 2 the frames are 1, 3,
// 5, 7, 9, so a start of 2 gives the same list as a start of 3, and an end of 10 stops at 9. The
// fourth argument closes each line.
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
         runAn2txt(m_files.file("md.out"), model::AppPath);
       },
       converter + " Nothing"},
      // A reader gives one error: the step's reason, then what it meant for the file.
      {"opening a trajectory without the converter",
       [this] {
         (void)importFerrunelOutput(
             model::ReadInput(trajectory()).inProgramFolder(m_files.file("prog") + "/"));
       },
       converter + " Nothing\r\n"},
      {"no folder for the job",
       [this] { writeNanoControl(m_files.file("none/md.out"), 1, "1", "5", "1"); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      c.step();
      ADD_FAILURE() << "not refused";
    } catch (const std::runtime_error& e) {
      // Only the start of the text is compared, so the expected message may be followed by more
      // detail. The empty message of the last case matches any text, which leaves the exception
      // itself as the check.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  // The text after << is evaluated only when the check fails, so messages[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(messages.empty()) << messages[0];
}

TEST_F(FerrunelRunTest, ControlFileGoesBesideTheTrajectory) {
  EXPECT_EQ(nanoControlText(0, "1", "1", "1", "run.out"), "0 1 1 1\nrun.out\n");
  EXPECT_EQ(nanoControlText(2, "3", "10", "2", "run.out"), "2 3 10 2\nrun.out\n");
  fs::create_directories(m_files.file("job"));
  // The control file goes to the folder of the trajectory, and its second line names md.out
  // without that folder.
  writeNanoControl(m_files.file("job/md.out"), 1, "1", "5", "1");
  EXPECT_EQ(m_files.read(m_files.file("job/quorva_tmp.nano")), "1 1 5 1\nmd.out\n");
}

TEST_F(FerrunelRunTest, TextOutputsStillGoToTheEngineReaders) {
  // No engine's marker is in this text and it has no counts record, so the read ends with one
  // message and false.
  EXPECT_FALSE(fileio::readFile(m_files.write("text.out", "nothing any engine wrote\n")));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("the output of no known engine"), std::string::npos);
  // Without atoms.nano the same trajectory that other tests open is refused, and the message names
  // Ferrunel because the engine was still recognised.
  fs::remove(m_files.file("prog/ferrunel/atoms.nano"));
  EXPECT_FALSE(fileio::readFile(trajectory()));
  EXPECT_EQ(messages.back(), "unable to read output(Ferrunel).");
}

// The reader runs the converter of the program folder its caller gives, never that of the
// process: a second installation, the window's own, counts other frames. The window's reads
// give their own folder when the caller names none; a headless read that names none is
// refused.
TEST_F(FerrunelRunTest, TheConverterIsTheOneOfTheProgramFolderGiven) {
  const std::string given = model::AppPath;
  std::filesystem::create_directories(m_files.file("window/ferrunel"));
  m_files.write("window/ferrunel/atoms.nano", "");
  // This second converter reports 7 frames where the fixture's reports 3. The trajectory is the
  // same for both, so the count tells which of the two was run.
  const std::string other =
      m_files.write("window/ferrunel/an2txt", "#!/bin/sh\necho 'nframe 7' > quorva_tmp.frame\n");
  ::chmod(other.c_str(), 0755);
  // From here on the process points to the second installation, and only the folder kept in
  // "given" leads to the first.
  model::AppPath = m_files.file("window") + "/";
  const std::string path = trajectory();
  const struct {
    const char* label;
    std::function<void()> read;
    int frames;
  } cases[] = {
      {"headless, the folder given",
       [&] { fileio::readFileResult(model::ReadInput(path).inProgramFolder(given)).commit(); }, 3},
      {"headless, the folder given without its separator",
       [&] {
         fileio::readFileResult(model::ReadInput(path).inProgramFolder(m_files.file("prog")))
             .commit();
       },
       3},
      {"the window, the folder given",
       [&] { ASSERT_TRUE(fileio::readMolecule(model::ReadInput(path).inProgramFolder(given))); },
       3},
      {"the window, no folder given", [&] { ASSERT_TRUE(fileio::readMolecule(path)); }, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Reset for each case, so that a read which never reaches the hook cannot pass with the count
    // of the case before.
    openedFrames = -1;
    // A failed ASSERT_TRUE inside a case leaves only its lambda. The loop goes on, and the count
    // below then shows the failure as well.
    c.read();
    EXPECT_EQ(openedFrames, c.frames);
    EXPECT_EQ(opened, path);
  }
  openedFrames = -1;
  // A headless read does not fall back on the folder of the process: it throws, and the hook is
  // not called.
  EXPECT_EQ(model::testing::thrownBy([&] { (void)fileio::readFileResult(path); }),
            "unable to read output(Ferrunel).");
  EXPECT_EQ(openedFrames, -1);
  EXPECT_TRUE(messages.empty()) << messages[0];
}

// A frame built here, the store empty: its atoms, bonds and, with a cell, the corners after
// them.
TEST(FerrunelFrameMoleculeTest, AFrameIsItsAtomsThenItsCellsCorners) {
  const std::vector<int> elements = {14, 8, 8};
  const std::vector<std::pair<int, int>> bonds = {{1, 2}, {1, 3}};
  const std::vector<TVector3> positions = {{0, 0, 1}, {1.6, 0, 1}, {-1.6, 0, 1}};
  const std::array<TVector3, 3> cell = {TVector3{5, 0, 0}, TVector3{0, 6, 0}, TVector3{0, 0, 7}};
  // Taken from the table's current size, since this test runs without the fixture that sets it to
  // 110.
  const int dummy = model::nelatoms - 1;
  struct Case {
    const char* label;
    int cellCount;
    std::vector<TVector3> corners;
  } const cases[] = {
      {"no cell", 0, {}},
      {"a cell",
       3,
       {{0, 0, 0}, {5, 0, 0}, {0, 6, 0}, {0, 0, 7}, {5, 6, 0}, {0, 6, 7}, {5, 0, 7}, {5, 6, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The corners are expected as the origin, the three vectors, the sums of first and second,
    // second and third, first and third, and last the sum of all: 5, 6, 7 for this cell. Their
    // order is part of what is checked.
    const fileio::MoleculeData m =
        ferrunelFrameMolecule(elements, bonds, positions, cell, c.cellCount);
    ASSERT_EQ(m.atoms.size(), 3 + c.corners.size());
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(m.atoms[i].element, elements[i]);
      EXPECT_EQ((TVector3{m.atoms[i].x, m.atoms[i].y, m.atoms[i].z}), positions[i]);
    }
    for (std::size_t k = 0; k < c.corners.size(); ++k) {
      const fileio::MoleculeAtom& corner = m.atoms[3 + k];
      EXPECT_EQ(corner.element, dummy);
      EXPECT_EQ((TVector3{corner.x, corner.y, corner.z}), c.corners[k]);
    }
    ASSERT_EQ(m.bonds.size(), 2u);
    // Bonds keep atom numbers that count from 1, while m.atoms counts from 0; the corners come
    // after the atoms, so these numbers stay valid with a cell.
    EXPECT_EQ(m.bonds[1].atom1, 1);
    EXPECT_EQ(m.bonds[1].atom2, 3);
    EXPECT_EQ(m.bonds[1].type, 1);
  }
  EXPECT_EQ(model::Store().AtomCount, 0);
}

TEST_F(FerrunelRunTest, PropertyTableFollowsTheDecimalSeparator) {
  const std::string csv = m_files.write("ferrunel_tmp.csv", "time, energy\r\n0.5, -1.25\r\n");
  // With a point as the decimal separator the file must come out unchanged, byte for byte.
  rewriteCsvForLocale(csv);
  EXPECT_EQ(m_files.read(csv), "time, energy\r\n0.5, -1.25\r\n");
  model::setUserDecimalSeparator(',');
  // A decimal comma can no longer separate the columns, so each value is closed by a semicolon,
  // the last one too, and the blank after the old comma goes: "0.5, -1.25" becomes "0,5;-1,25;".
  rewriteCsvForLocale(csv);
  EXPECT_EQ(m_files.read(csv), "time;energy;\r\n0,5;-1,25;\r\n");
}

}  // namespace
}  // namespace ferrunel
