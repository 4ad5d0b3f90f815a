/*
 * Checks the path of a LAMMPS dump from text to animation. readLammpsDump turns text into frames
 * or throws a ParseError with the line, ImportDumpFrames returns frames and titles or the messages
 * to show, and ShowDumpTrajectory puts the result into the shared trajectory, the animation source
 * and the molecule. The dump must match the atom count passed in or, for ShowDumpTrajectory, the
 * molecule in the store, so those tests add their atoms first.
 */
#include "engines/md/lammps/lammps_dump.h"

#include <gtest/gtest.h>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/lammps/forms/lammps_trajectory.h"
#include "engines/md/lammps/lammps.h"
#include "fileio/animation_source.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"

namespace lammps {
namespace {

// Gives the tests a folder for their files and the list of shown messages.
class LammpsDumpTest : public md::testing::CellTest {};

// The layout of LAMMPS 29 Sep 2021's "dump custom ... id type xs ys zs ix iy iz" of a
// triclinic box, two atoms.
constexpr const char* kTriclinic = R"(ITEM: TIMESTEP
100
ITEM: NUMBER OF ATOMS
2
ITEM: BOX BOUNDS xy xz yz pp pp ff
-1 11 2
0 10 -1
0 10 0
ITEM: ATOMS id type xs ys zs ix iy iz
2 1 0.5 0.5 0.5 0 0 0
1 1 0 0 0 1 0 0
)";

// The bounds in the file enclose the tilted box, so the tilts must be taken off to get its edges;
// the third numbers of the three lines are xy = 2, xz = -1 and yz = 0.
TEST_F(LammpsDumpTest, TriclinicBoundsAndScaledPositions) {
  const auto frames = readLammpsDump(kTriclinic, "t.dump", 2);
  ASSERT_EQ(frames.size(), 1u);
  const DumpFrame& f = frames[0];
  EXPECT_EQ(f.title, "TIMESTEP 100");
  // xlo = -1 - min(0, 2, -1, 1) = 0, xhi = 11 - max(0, 2, -1, 1) = 9.
  EXPECT_EQ(f.cell[0], (TVector3{9, 0, 0}));
  EXPECT_EQ(f.cell[1], (TVector3{2, 10, 0}));
  EXPECT_EQ(f.cell[2], (TVector3{-1, 0, 10}));
  EXPECT_EQ(f.origin, (TVector3{0, 0, 0}));
  EXPECT_EQ(f.periodic, (std::array<std::string, 3>{"p", "p", "f"}));
  // Positions are indexed by atom id, from 1, whatever the order of the lines. Atom 1 is scaled 0,
  // 0, 0 with image 1 along the first edge, so it lies one full edge away at 9, 0, 0.
  EXPECT_EQ(f.position[1], (TVector3{9, 0, 0}));
  // Half of each edge added up: x = 0.5 * (9 + 2 - 1) = 5, y = 0.5 * 10 and z = 0.5 * 10.
  EXPECT_EQ(f.position[2], (TVector3{5, 5, 5}));
}

// Columns are found by name, so their order is free and the type may be left out. Images move
// wrapped positions by whole edges: with edges of 10, x = 1 - 10 = -9 and z = 1 + 2 * 10 = 21.
TEST_F(LammpsDumpTest, ColumnsComeFromTheHeader) {
  const struct {
    const char* label;
    const char* header;
    const char* atom;
    TVector3 position;
  } cases[] = {
      {"unscaled, type first", "ITEM: ATOMS type id x y z", "1 1 1.5 2.5 3.5", {1.5, 2.5, 3.5}},
      {"unwrapped", "ITEM: ATOMS id xu yu zu", "1 -1 2 3", {-1, 2, 3}},
      {"unscaled with images", "ITEM: ATOMS id x y z ix iy iz", "1 1 1 1 -1 0 2", {-9, 1, 21}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string text = std::string("ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n1\n") +
                             "ITEM: BOX BOUNDS pp pp pp\n0 10\n0 10\n0 10\n" + c.header + "\n" +
                             c.atom + "\n";
    const auto frames = readLammpsDump(text, "c.dump", 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].position[1], c.position);
  }
}

TEST_F(LammpsDumpTest, RefusesBadDumpsNamingTheLine) {
  const std::string head =
      "ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS pp pp pp\n"
      "0 10\n0 10\n0 10\n";
  const struct {
    const char* label;
    std::string text;
    const char* message;
  } cases[] = {
      {"too many atoms", "ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n2\n",
       "d.dump:4: Invalid number of atoms."},
      {"no position columns", head + "ITEM: ATOMS id type vx vy vz\n1 1 0 0 0\n",
       "d.dump:9: expected the columns id and"},
      {"id out of range", head + "ITEM: ATOMS id x y z\n2 0 0 0\n",
       "d.dump:10: expected an atom id from 1 to 1, found 2"},
      {"truncated", head + "ITEM: ATOMS id x y z\n", "d.dump:9: expected an atom line"},
      {"bad number", head + "ITEM: ATOMS id x y z\n1 0 zero 0\n",
       "d.dump:10: expected a number, found \"zero\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      (void)readLammpsDump(c.text, "d.dump", 1);
      ADD_FAILURE() << "accepted";
    } catch (const model::ParseError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

// The dump holds two atoms, so asking for one must fail and asking for two must succeed on the
// same file.
TEST_F(LammpsDumpTest, TheImportReturnsTheFramesOrBothMessagesAndStoresNothing) {
  // An earlier trajectory stands in the window's store; the reader neither reads nor clears it.
  md::SizeTrajectory(2, 1);
  // Two frames of one atom, a size that differs from the dump's single frame, so a changed store
  // would show in the last check.
  m_dir.write("x.dump", kTriclinic);
  const DumpTrajectory failed = ImportDumpFrames(m_dir.file("x.dump"), 1);
  const std::vector<std::string>& said = failed.messages;
  EXPECT_TRUE(failed.frames.empty());
  EXPECT_TRUE(failed.titles.empty());
  // Stops the test here if the count is wrong, as the next checks index both messages.
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].rfind("Invalid number of atoms.", 0), 0u);
  EXPECT_EQ(said[1].rfind("Failed to read trajectory file.\r\n" + m_dir.file("x.dump") + ":", 0),
            0u)
      << said[1];
  EXPECT_TRUE(messages.empty()) << "the window shows them, not the reader";
  const DumpTrajectory read = ImportDumpFrames(m_dir.file("x.dump"), 2);
  EXPECT_TRUE(read.messages.empty());
  EXPECT_EQ(read.titles, std::vector<std::string>{"TIMESTEP 100"});
  ASSERT_EQ(read.frames.size(), 1u);
  EXPECT_EQ(read.frames[0].cell[1], (TVector3{2, 10, 0}));
  EXPECT_EQ(read.frames[0].position[2], (TVector3{5, 5, 5}));
  EXPECT_EQ(md::TrajFrameCount(), 2) << "the stored trajectory is the window's to replace";
}

// One atom in the molecule against two in the dump makes the import fail. The three frames stored
// before must go, or the player would show them under the new file.
TEST_F(LammpsDumpTest, AFailedDumpLeavesNoEarlierFramesInTheAnimation) {
  model::addAtom("C", 6, 0, 0, 0);
  md::SizeTrajectory(3, 1);
  const std::string dump = m_dir.write("bad.dump", kTriclinic);
  EXPECT_EQ(ShowDumpTrajectory(dump).size(), 2u);
  EXPECT_EQ(md::TrajFrameCount(), 0);
}

TEST_F(LammpsDumpTest, DumpFramesGoToTheAnimationPlayer) {
  model::addAtom("C", 6, 0, 0, 0);
  model::addAtom("C", 6, 1, 0, 0);
  // The text ends in a line break, so writing it twice gives a valid dump of two equal frames.
  const std::string dump = m_dir.write("t.dump", std::string(kTriclinic) + kTriclinic);
  ASSERT_TRUE(ShowDumpTrajectory(dump).empty());
  const fileio::AnimationSource& source = fileio::animationSource();
  EXPECT_EQ(source.LabelProg, "LAMMPS");
  EXPECT_EQ(source.LabelFile, dump);
  EXPECT_EQ(source.nplot, "4");
  EXPECT_EQ(source.List1, (std::vector<std::string>{"TIMESTEP 100", "TIMESTEP 100"}));
  // Each entry is the index in List1 of that frame's title.
  EXPECT_EQ(source.iTitleLine, (std::vector<int>{0, 1}));
  EXPECT_EQ(md::TrajFrameCount(), 2);
  // Frame 0 is in the molecule, with its cell.
  EXPECT_EQ(model::Store().AtomX[2], 5.0);
  EXPECT_EQ(md::CellB(), (TVector3{2, 10, 0}));
}

}  // namespace
}  // namespace lammps
