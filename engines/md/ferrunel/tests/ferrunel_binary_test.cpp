/*
 * Builds trajectories in memory with the Records helper and checks how the binary reader takes
 * them apart. The header must be read first, since its result is passed to each frame read. Frames
 * then come one per call into positions, cell and cellCount, which the caller owns and reuses.
 * Refused input is expected as a ParseError whose line is the number of the record. The last test
 * instead writes files to a temporary folder and asks the engine table which engine wrote them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engines/md/ferrunel/ferrunel_files.h"
#include "engines/md/ferrunel/tests/ferrunel_records.h"
#include "fileio/engine_table.h"
#include "model/parse_error.h"
#include "model/tests/temp_dir.h"
#include "registry/registry.h"

namespace ferrunel {
namespace {

using testing::cellHeader;
using testing::header;
using testing::Records;

TEST(FerrunelBinaryTest, ReadsHeaderAndFramesWithTheirCells) {
  Records r = header();
  r.reals({0, 0, 0, 1, 0, 0, 0, 1, 0}).raw(cellHeader(3)).pairs({{2, 10}, {3, 11}, {4, 12}});
  // Code 2 sets x of the first vector and code 1002 its y, so this frame changes cell[0] to 20,
  // 0.5, 0 without giving a whole cell.
  r.reals({0, 0, 1, 1, 0, 1, 0, 1, 1}).raw(cellHeader(2)).pairs({{2, 20}, {1002, 0.5}});
  // With an entry count of 0 no record of pairs follows, and the next record would already be the
  // next frame's coordinates.
  r.reals({0, 0, 2, 1, 0, 2, 0, 1, 2}).raw(cellHeader(0));
  model::RecordFile file = model::RecordFile::fromBytes(r.bytes());
  const FerrunelBinaryHeader h = ReadFerrunelBinaryHeader(file, "run.out");
  EXPECT_EQ(h.species, (std::vector<std::string>{"Si", "O"}));
  EXPECT_EQ(h.atomSpecies, (std::vector<int>{1, 2, 2}));
  ASSERT_EQ(h.bonds.size(), 1u);
  std::vector<TVector3> positions;
  std::array<TVector3, 3> cell{};
  int cellCount = -1;
  ASSERT_TRUE(ReadFerrunelBinaryFrame(file, h, positions, cell, cellCount, "run.out"));
  EXPECT_EQ(cellCount, 3);
  EXPECT_EQ(cell[0], (TVector3{10, 0, 0}));
  EXPECT_EQ(cell[1], (TVector3{0, 11, 0}));
  EXPECT_EQ(cell[2], (TVector3{0, 0, 12}));
  EXPECT_EQ(positions[1], (TVector3{1, 0, 0}));
  // Without code 4 the frame has no cell; the components it sets still change.
  ASSERT_TRUE(ReadFerrunelBinaryFrame(file, h, positions, cell, cellCount, "run.out"));
  EXPECT_EQ(cellCount, 0);
  EXPECT_EQ(cell[0], (TVector3{20, 0.5, 0}));
  ASSERT_TRUE(ReadFerrunelBinaryFrame(file, h, positions, cell, cellCount, "run.out"));
  EXPECT_EQ(positions[2], (TVector3{0, 1, 2}));
  // The end of the file at a frame boundary is a plain false, not an error, which is what ends a
  // loop over the frames.
  EXPECT_FALSE(ReadFerrunelBinaryFrame(file, h, positions, cell, cellCount, "run.out"));
  // The header reading starts over.
  EXPECT_EQ(ReadFerrunelBinaryHeader(file, "run.out").atomSpecies.size(), 3u);
}

// Each header case breaks one record, and the error must name it, counting from 1. "short names"
// announces two species, which need 10 bytes at five per name, and gives 2, so record 2 is at
// fault. "truncated" ends after the counts, so the missing record 2 is named.
TEST(FerrunelBinaryTest, RecordsAreCheckedBeforeTheyAreRead) {
  const struct {
    const char* label;
    std::string bytes;
    int record;
  } cases[] = {
      {"oversized counts", Records().raw(std::string(12, '\0'), 1 << 30).bytes(), 1},
      {"too many species", Records().ints({21, 3, 0}).bytes(), 1},
      {"too many atoms", Records().ints({1, 30001, 0}).bytes(), 1},
      {"short names", Records().ints({2, 1, 0}).text("Si").bytes(), 2},
      {"species outside", Records().ints({1, 2, 0}).text("Si   ").ints({1, 2}).bytes(), 3},
      {"bond outside", Records().ints({1, 1, 1}).text("Si   ").ints({1}).ints({1, 9}).bytes(), 4},
      {"truncated", Records().ints({1, 1, 0}).bytes(), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    model::RecordFile file = model::RecordFile::fromBytes(c.bytes);
    try {
      (void)ReadFerrunelBinaryHeader(file, "bad.out");
      ADD_FAILURE() << "accepted";
    } catch (const model::ParseError& e) {
      EXPECT_EQ(e.path(), "bad.out");
      EXPECT_EQ(e.line(), c.record) << e.what();
    }
  }
  // A good header with a bad frame: record B announces 3001 entries and none follow, so the header
  // reads well and the frame read throws.
  Records r = header();
  r.reals({0, 0, 0, 1, 0, 0, 0, 1, 0}).raw(cellHeader(3001));
  model::RecordFile file = model::RecordFile::fromBytes(r.bytes());
  const FerrunelBinaryHeader h = ReadFerrunelBinaryHeader(file, "bad.out");
  std::vector<TVector3> positions;
  std::array<TVector3, 3> cell{};
  int cellCount = 0;
  EXPECT_THROW((void)ReadFerrunelBinaryFrame(file, h, positions, cell, cellCount, "bad.out"),
               model::ParseError);
}

// The engine table tells a trajectory by the framing of its counts record alone, so opening a
// listing never reaches the Ferrunel reader, and a trajectory never the listings' markers.
TEST(FerrunelBinaryTest, TrajectoryIsToldFromTextOutput) {
  registry::installRegistry();
  model::testing::TempDir dir;
  // The counts record is 4 bytes of length, 12 of data and 4 of length again, so the first 10
  // bytes used below hold the length and only half of the data.
  const std::string trajectory = header().bytes();
  const struct {
    const char* label;
    std::string bytes;
    const char* engine;  // empty: no known engine
  } cases[] = {
      {"trajectory", trajectory, "ferrunel"},
      {"Gaussian log", " Entering Gaussian System\n", "gaussian"},
      {"counts record cut short", trajectory.substr(0, 10), ""},
      {"empty file", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fileio::EngineRow* engine = fileio::outputEngineOf(dir.write("run.out", c.bytes));
    if (*c.engine) {
      ASSERT_NE(engine, nullptr);
      EXPECT_EQ(engine->id, c.engine);
    } else {
      EXPECT_EQ(engine, nullptr);
    }
  }
}

}  // namespace
}  // namespace ferrunel
