/*
 * Checks that LoadFrame brings the requested animation frame into the molecule store, whatever
 * kind of source it comes from. An importer, or the test itself, first fills the shared animation
 * source with the kind, the frame list and any reader; LoadFrame then chooses the loader by kind.
 * Tests put a marker in the molecule title or watch the debug log to tell a real read from a
 * skipped one. Source, host callbacks and store are shared between tests, so the fixture resets
 * the first two after each.
 */
#include "mainwindow/animation/frame_loaders.h"

#include <gtest/gtest.h>

#include <map>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "engines/qm/mopac/forms/mopac_scan_import.h"
#include "engines/qm/mopac/mopac_scan.h"
#include "fileio/animation_source.h"
#include "fileio/forms/animation_frames.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/debug_log.h"
#include "model/store_geometry.h"
#include "model/view_frame.h"

namespace animation {
namespace {

// The record has exactly nine lines, which the line count in the seek test relies on. n has to
// stay a single digit, because V2000 coordinates occupy fixed ten-character columns and a second
// digit would shift them.
std::string sdfRecord(int n) {
  return "mol" + std::to_string(n) +
         "\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 C   0  0\n"
         "    " +
         std::to_string(n) + ".5000    0.0000    0.0000 O   0  0\n  1  2  1  0\nM  END\n$$$$\n";
}

// Collects the debug log lines of a test, so that a rewind of the reader can be recognised by its
// "reset" line.
class FrameLoadersTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    // The program starts with the view frame upright; the angles come from it.
    model::ResetViewFrame();
    m_log = model::debugLogHandlers().add([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    // The handler captures this fixture, so it has to be removed before the fixture is destroyed.
    model::debugLogHandlers().remove(m_log);
    fileio::animationSource() = fileio::AnimationSource{};
    // Host callbacks set by a test may capture its local variables, which no longer exist by now.
    animationHost() = AnimationHost{};
    FileioTest::TearDown();
  }
  bool logged(const std::string& line) const {
    return std::find(log.begin(), log.end(), line) != log.end();
  }
  std::vector<std::string> log;

 private:
  int m_log = 0;
};

// Moving forward reads on from the current position, while going back, as from 5 to 3, rewinds
// first. Asking again for frame 1 reads nothing, but asking again for frame 0 rewinds and reads.
TEST_F(FrameLoadersTest, SeeksForwardAndRewindsOnlyGoingBack) {
  std::string text;
  for (int n = 1; n <= 6; ++n) text += sdfRecord(n);
  EXPECT_EQ(fileio::impSDF(m_dir.write("six.sdf", text)), "");
  const struct {
    int frame;
    bool reads, resets;
  } steps[] = {
      {0, true, true}, {1, true, false}, {1, false, false}, {5, true, false},
      {3, true, true}, {4, true, false}, {0, true, true},   {0, true, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE("frame " + std::to_string(step.frame));
    log.clear();
    // A read replaces the title, so a surviving marker shows that the file was not read.
    model::Store().MolTitle = "untouched";
    ASSERT_TRUE(LoadFrame(step.frame));
    EXPECT_EQ(model::Store().MolTitle != "untouched", step.reads);
    EXPECT_EQ(logged("reset"), step.resets);
    // The second atom lies at x = record number + 0.5 before centring.
    EXPECT_NEAR(model::Store().AtomCoord[1][2] - model::Store().AtomCoord[1][1], step.frame + 1.5,
                1e-9);
    // The reader stands at the end of the frame's record: 9 lines each.
    if (step.reads) {
      // After frame 5 this is 9 * 6 = 54, the end of the sixth record.
      EXPECT_EQ(model::Store().AnimFrameCount, 9 * (step.frame + 1));
    }
  }
}

// Points of an IRC listing in the layout the scan and the frame search look for, with the
// geometry in Cartesian coordinates as MOPAC 22 writes it.
std::string ircListing(int points) {
  // The digit n is pasted into the O-H distance, so point 2 has 0.920000. Points from 10 on would
  // repeat distances, as 0.9100000 equals that of point 1.
  std::string text = " PM6 IRC=1\n\n";
  for (int n = 1; n <= points; ++n)
    text += "   " + std::to_string(n) + "   -54.0" + std::to_string(n) + "   0.01  " +
            std::to_string(10 * n) +
            ".00 %   0.5\n\n --------\n          FINAL GEOMETRY "
            "OBTAINED\n PM6 IRC=1\n water\n\n  O     0.000000 +1   0.000000 +1   0.000000 +1\n"
            "  H     0.9" +
            std::to_string(n) +
            "0000 +1   0.000000 +1   0.000000 +1\n"
            "  H    -0.256000 +1   0.919000 +1   0.000000 +1\n\n";
  return text;
}

TEST_F(FrameLoadersTest, MopacFramesSearchOnAndReadTheSameFrameOnce) {
  qm::mopac::impMopacIRCC(m_dir.write("irc.out", ircListing(4)));
  ASSERT_EQ(fileio::animationSource().LabelProg, "MOPAC(IRC)");
  ASSERT_EQ(fileio::animationSource().List1.size(), 4u);
  // Covers a jump ahead, a repeat that must not read, a step forward and a step back.
  const struct {
    int frame;
    bool reads;
  } steps[] = {{2, true}, {2, false}, {3, true}, {1, true}};
  for (const auto& [frame, reads] : steps) {
    SCOPED_TRACE(frame);
    model::Store().MolTitle = "untouched";
    ASSERT_TRUE(LoadFrame(frame));
    EXPECT_EQ(model::Store().MolTitle != "untouched", reads);
    EXPECT_EQ(model::Store().AtomCount, 3);
    const double oh = model::Distance3D(1, 1, 2);
    // Each point has its own O-H distance, so the value identifies the frame: frame 2 is point 3
    // with 0.93.
    EXPECT_NEAR(oh, 0.9 + 0.01 * (frame + 1), 1e-6);
  }
}

TEST_F(FrameLoadersTest, MdKindsShowTheStoredFrameOfEachEntry) {
  storeWater();
  md::SizeTrajectory(3, 3);
  // Frames count from 0 but atoms from 1. Atom 2 moves out by 1 per frame, so its distance from
  // atom 1 tells which frame is shown.
  for (int f = 0; f < 3; ++f) {
    md::TrajCoord[static_cast<std::size_t>(f)][2] = {1.0 + f, 0, 0};
    md::TrajCoord[static_cast<std::size_t>(f)][3] = {0, 1.0, 0};
  }
  fileio::AnimationSource& source = fileio::animationSource();
  source.List1 = {"a", "b", "c"};
  const struct {
    const char* kind;
    std::vector<int> titles;
  } cases[] = {
      // The plane-wave imports number their frames from 1; GROMACS keeps no numbers.
      {"QE Relax", {1, 2, 3}},
      {"QE MD", {1, 2, 3}},
      {"Gromacs", {7, 7, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    source.LabelProg = c.kind;
    source.iTitleLine = c.titles;
    // Going from the last entry to the first and on to the middle one shows that the result does
    // not depend on the previous frame.
    for (int k : {2, 0, 1}) {
      ASSERT_TRUE(LoadFrame(k));
      EXPECT_NEAR(model::Store().AtomX[2] - model::Store().AtomX[1], 1.0 + k, 1e-9) << k;
    }
  }
  // The trajectory is shared state that the fixture does not reset.
  md::SizeTrajectory(0, 0);
}

// The switch happens at exactly 10000 atoms; 9999 still keep the normal view.
TEST_F(FrameLoadersTest, LargeMol2SwitchesTheViewToWire) {
  std::map<std::string, bool> items;
  int quickLists = 0;
  animationHost().setChecked = [&](const std::string& item, bool on) { items[item] = on; };
  animationHost().fillAtomListQuick = [&] { ++quickLists; };
  const struct {
    const char* label;
    int atoms;
    bool wire;
  } cases[] = {{"small", 3, false}, {"9999 atoms", 9999, false}, {"10000 atoms", 10000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    items.clear();
    quickLists = 0;
    std::string text = "@<TRIPOS>MOLECULE\nbig\n" + std::to_string(c.atoms) +
                       " 0 0 0 0\nSMALL\nNO_CHARGES\n\n@<TRIPOS>ATOM\n";
    // Spreads the atoms over a grid 97 wide so that no two coincide: atom 98 lies at x = 1, y = 1.
    for (int i = 1; i <= c.atoms; ++i)
      text += std::to_string(i) + " C" + std::to_string(i) + " " + std::to_string(i % 97) + ".0 " +
              std::to_string(i / 97) + ".0 0.0 C.3 1 RES1 0.0\n";
    EXPECT_EQ(fileio::importMol2Animation(m_dir.write("big.mol2", text)), "");
    ASSERT_TRUE(LoadFrame(0));
    EXPECT_EQ(model::Store().AtomCount, c.atoms);
    EXPECT_TRUE(items["xyzSave"]);
    EXPECT_EQ(items.count("Wire") == 1 && items["Wire"], c.wire);
    // The count tells an item that was switched off from one that was not touched, which would
    // also read as false.
    EXPECT_EQ(items.count("BS1") == 1 && !items["BS1"] && !items["BS2"], c.wire);
    EXPECT_EQ(quickLists, c.wire ? 1 : 0);
  }
}

TEST_F(FrameLoadersTest, KindsWithoutAReaderSaySoAndInstalledOnesRun) {
  fileio::AnimationSource& source = fileio::animationSource();
  source.List1 = {"frame 0", "frame 1"};
  storeWater();
  source.LabelProg = "no such kind";
  // An unknown kind gives false, while a known kind without a reader throws and names itself. Both
  // leave the water molecule in place.
  EXPECT_FALSE(LoadFrame(1));
  for (const char* kind : {"LAMMPS", "Amber", "Ferrunel", "Ferrunel_bin", "NWChem Animation"}) {
    SCOPED_TRACE(kind);
    source.LabelProg = kind;
    try {
      (void)LoadFrame(1);
      FAIL() << "no error";
    } catch (const KindNotAvailable& e) {
      EXPECT_NE(std::string(e.what()).find(kind), std::string::npos);
    }
    EXPECT_EQ(model::Store().AtomCount, 3);
  }
  std::vector<int> read;
  setFrameLoader("LAMMPS", [&](int frame) { read.push_back(frame); });
  source.LabelProg = "LAMMPS";
  EXPECT_TRUE(LoadFrame(1));
  // The list has two entries, so frame 7 counts as handled although the loader is not called.
  EXPECT_TRUE(LoadFrame(7));  // past the list: nothing is read
  EXPECT_EQ(read, std::vector<int>{1});
  // A null loader removes the installed one, and the kind throws again as before.
  setFrameLoader("LAMMPS", nullptr);
  EXPECT_THROW((void)LoadFrame(1), KindNotAvailable);
}

}  // namespace
}  // namespace animation
