/*
 * Feeds synthetic .trr files to the reader and to the import built on it. TrrBuilder assembles the
 * bytes in memory, m_dir writes them to a file, and the result is compared with the numbers that
 * went in, which are in nm while the reader hands back Å. The first group calls readTrrFile
 * directly for formats, damage and oversized headers. The second calls importTrajectory and looks
 * at the stored trajectory, the animation source and the model, so it needs a model whose atom
 * count matches the frames.
 */
#include "engines/md/gromacs/trr_file.h"

#include <gtest/gtest.h>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/gromacs/forms/gromacs_import.h"
#include "engines/md/gromacs/gromacs.h"
#include "fileio/animation_source.h"
#include "model/molecule_store.h"
#include "model/view_frame.h"
#include "trr_builder.h"

namespace gromacs {
namespace {

using testing::TrrBuilder;

class TrrFileTest : public md::testing::CellTest {
 protected:
  // Two atoms and a tilted box. The lengths are binary fractions, so they survive single precision
  // unchanged and can be compared with EXPECT_DOUBLE_EQ; shift moves one coordinate of each atom
  // to tell frames apart.
  static TrrBuilder::Frame frame(int step, double time, double shift) {
    TrrBuilder::Frame f;
    f.step = step;
    f.time = time;
    f.box = {2, 0, 0, 0, 2.5, 0, 0.5, 0, 3};
    f.x = {0.125 + shift, 0.25, 0.5, 1.0, 1.25 + shift, -0.75};
    return f;
  }
};

TEST_F(TrrFileTest, ReadsBothByteOrdersAndPrecisions) {
  const struct {
    const char* label;
    bool big;
    int real;
  } cases[] = {{"XDR single", true, 4},
               {"XDR double", true, 8},
               {"native single", false, 4},
               {"native double", false, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TrrBuilder trr(c.big, c.real);
    // Two frames also test the byte-order switch: in a big-endian file the first magic number
    // reads swapped and turns the cursor, while the second must read straight and leave it turned.
    trr.frame(2, frame(0, 0.0, 0)).frame(2, frame(10, 0.02, 0.5));
    const TrrReadResult read = readTrrFile(m_dir.write("md.trr", trr.bytes), 2);
    EXPECT_EQ(read.error, "");
    ASSERT_EQ(read.frames.size(), 2u);
    const TrrFrame& f = read.frames[1];
    EXPECT_EQ(f.step, 10);
    // 0.02 has no exact float form, so the single-precision cases need the wider tolerance.
    EXPECT_NEAR(f.time, 0.02, c.real == 4 ? 1e-8 : 1e-15);
    ASSERT_TRUE(f.hasBox);
    EXPECT_DOUBLE_EQ(f.box[1].y, 25.0);
    EXPECT_DOUBLE_EQ(f.box[2].x, 5.0);
    ASSERT_EQ(f.x.size(), 2u);
    // 0.125 + 0.5 = 0.625 nm, hence 6.25 Å; the unshifted first frame would give 1.25.
    EXPECT_DOUBLE_EQ(f.x[0].x, 6.25);
    EXPECT_DOUBLE_EQ(f.x[1].z, -7.5);
  }
}

TEST_F(TrrFileTest, DamagedFilesGiveAnErrorAndTheFramesBefore) {
  TrrBuilder good(true, 4);
  good.frame(2, frame(0, 0, 0));
  const std::string one = good.bytes;
  TrrBuilder badSize(true, 4);
  TrrBuilder::Frame odd = frame(0, 0, 0);
  odd.box.pop_back();  // an 8-value box: no real size fits
  // The coordinates give 24 / 6 = 4 bytes per real, so nine box values need 36 bytes, but this
  // header announces 32.
  badSize.frame(2, odd);
  TrrBuilder huge(true, 4);
  huge.int32(1993);
  const struct {
    const char* label;
    std::string bytes;
    int natoms;
    const char* error;
    std::size_t frames;
    const char* detail;
  } cases[] = {
      {"other format", "This is not a trajectory at all.", 2, "The magic number not found", 0,
       "frame 0 at byte 0"},
      {"other atom count", one + one, 3, "Invalid number of atoms", 0,
       "the frame holds 2 atoms, the molecule 3"},
      {"block sizes", one + badSize.bytes, 2, "Invalid float presision", 1, "frame 1 at byte"},
      {"truncated last frame", one + one.substr(0, one.size() - 5), 2,
       "The trajectory file ends inside a frame", 1, "frame 1 at byte"},
      {"header only", huge.bytes, 2, "The trajectory file ends inside a frame", 0, "frame 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = m_dir.write("bad.trr", c.bytes);
    const TrrReadResult read = readTrrFile(path, c.natoms);
    EXPECT_EQ(read.error, c.error);
    EXPECT_EQ(read.frames.size(), c.frames);
    // rfind with position 0 matches only at the start, so the detail must begin with the path.
    EXPECT_EQ(read.detail.rfind(path + ": ", 0), 0u) << read.detail;
    EXPECT_NE(read.detail.find(c.detail), std::string::npos) << read.detail;
  }
}

TEST_F(TrrFileTest, AHugeAtomCountIsRefusedBeforeAnythingIsAllocated) {
  // A header announcing 100 million atoms (1.2 GB of coordinates) in a file of 80 bytes.
  const int natoms = 100000000;
  TrrBuilder trr(true, 4);
  trr.int32(1993);
  trr.int32(13);
  trr.int32(12);
  trr.bytes += "GMX_trn_file";
  // The eighth size is the coordinate block: 12 bytes per atom make 1.2 billion, which still fits
  // an int32. Count and block size agree, so only the comparison with the bytes left can refuse
  // the frame.
  for (int size : {0, 0, 0, 0, 0, 0, 0, natoms * 12, 0, 0, natoms, 0, 0}) trr.int32(size);
  trr.real(0);
  trr.real(0);
  const TrrReadResult read = readTrrFile(m_dir.write("huge.trr", trr.bytes), natoms);
  EXPECT_EQ(read.error, "The trajectory file ends inside a frame");
  EXPECT_TRUE(read.frames.empty());
}

class TrajectoryImportTest : public md::testing::CellTest {
 protected:
  void SetUp() override {
    CellTest::SetUp();
    // Two atoms, as in the frames imported below. The 9s occur in none of those frames, so a
    // coordinate still at 9 shows that the import left the model alone.
    model::addAtom("O", 8, 9, 9, 9);
    model::addAtom("H", 1, 9, 9, 9);
    model::ResetViewFrame();
    m_import = fileio::animationImportHandlers().add([this] { ++imports; });
  }
  void TearDown() override {
    // The handler captures this fixture, so it has to go before the fixture is destroyed.
    fileio::animationImportHandlers().remove(m_import);
    CellTest::TearDown();
  }
  int imports = 0;
  int m_import = 0;
};

TEST_F(TrajectoryImportTest, FramesWithCoordinatesGoToTheStoredTrajectory) {
  TrrBuilder trr(true, 4);
  TrrBuilder::Frame velocitiesOnly;
  velocitiesOnly.time = 0.01;
  velocitiesOnly.v = {0, 0, 0, 0, 0, 0};
  TrrBuilder::Frame first;
  first.time = 0;
  first.box = {2, 0, 0, 0, 2, 0, 0, 0, 2};
  first.x = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
  TrrBuilder::Frame second = first;
  second.time = 12.5;
  second.x[0] = 1.1;
  // The velocity-only frame sits in the middle, so dropping it must also close the gap in
  // numbering: the frame at 12.5 is stored and labelled as 1, not 2.
  trr.frame(2, first).frame(2, velocitiesOnly).frame(2, second);
  const std::string path = m_dir.write("md.trr", trr.bytes);
  ASSERT_TRUE(importTrajectory(path));
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(md::TrajFrameCount(), 2);
  EXPECT_NEAR(md::TrajCoord[1][1].x, 11.0, 1e-5);
  EXPECT_EQ(md::TrajCell[1][2].z, 20.0);
  EXPECT_EQ(md::TrajPeriodic[0][1], "p");
  const fileio::AnimationSource& source = fileio::animationSource();
  EXPECT_EQ(source.LabelProg, "Gromacs");
  EXPECT_EQ(source.LabelFile, path);
  EXPECT_EQ(source.nplot, "4");
  EXPECT_TRUE(source.reloadEnabled);
  EXPECT_EQ(source.List1, (std::vector<std::string>{"frame        0   time =       0.0000000",
                                                    "frame        1   time =      12.5000000"}));
  EXPECT_EQ(imports, 1);
  const model::MoleculeStore& s = model::Store();
  // The model takes the first stored frame, 0.1 nm or 1 Å; the last one would give 11.
  EXPECT_NEAR(s.AtomCoord[1][1], 1.0, 1e-6);
  EXPECT_NEAR(s.AtomCoord[3][2], 6.0, 1e-6);
  EXPECT_TRUE(md::CellExists);
  EXPECT_EQ(s.MoleculeChanged, 0);
}

TEST_F(TrajectoryImportTest, AnErrorOpensNoAnimation) {
  TrrBuilder trr(true, 4);
  TrrBuilder::Frame f;
  // Nine values make three atoms against the model's two, so the very first frame is refused.
  f.x = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  trr.frame(3, f);
  const std::string path = m_dir.write("other.trr", trr.bytes);
  const Outcome read = importTrajectory(path);
  EXPECT_FALSE(read);
  EXPECT_EQ(imports, 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(read.failure.rfind("Invalid number of atoms\r\nFailed to read trajectory file : " +
                                   path + "\r\n" + path + ": frame 0",
                               0),
            0u)
      << read.failure;
  EXPECT_EQ(model::Store().AtomX[1], 9.0);
}

}  // namespace
}  // namespace gromacs
