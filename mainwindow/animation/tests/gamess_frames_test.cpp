/*
 * Checks the reading of GAMESS geometry blocks into the molecule store. LoadFrame finds a search
 * point through the line index stored for the frame and reads the coordinates after it, including
 * any fragment atoms, whereas the surface reader is called directly and starts where the line
 * source stands. Both take their text from files written by the test. A block that is absent or
 * malformed must leave the previous molecule as it was.
 */
#include "mainwindow/animation/gamess_frames.h"

#include <gtest/gtest.h>

#include "fileio/animation_source.h"
#include "fileio/tests/fileio_fixture.h"
#include "mainwindow/animation/frame_loaders.h"
#include "model/parse_error.h"
#include "model/view_frame.h"

namespace animation {
namespace {

// Hand-made from the markers GAMESS prints (GAMESS is not in Debian): two geometry search
// points, the second with an EFP fragment after its atoms, and a surface scan point.
const char* const kOptimisation =
    " BEGINNING GEOMETRY SEARCH POINT NSERCH=   0 ...\n"
    " COORDINATES OF ALL ATOMS ARE (ANGS)\n"
    "   ATOM   CHARGE       X              Y              Z\n"
    " ------------------------------------------------------------\n"
    " O           8.0   0.0000000000   0.0000000000   0.1173000000\n"
    " H           1.0   0.0000000000   0.7572000000  -0.4692000000\n"
    " X           1.0   0.0000000000  -0.7572000000  -0.4692000000\n"
    "\n"
    " BEGINNING GEOMETRY SEARCH POINT NSERCH=   1 ...\n"
    " COORDINATES OF ALL ATOMS ARE (ANGS)\n"
    "   ATOM   CHARGE       X              Y              Z\n"
    " ------------------------------------------------------------\n"
    " O   0.0000000000   0.0000000000   0.1200000000\n"
    " COORDINATES OF FRAGMENT MULTIPOLE CENTERS (ANGS)\n"
    " MULTIPOLE NAME        X              Y              Z\n"
    " ------------------------------------------------------------\n"
    " FRAGNAME=CH3CL\n"
    " ZC12   2.5000000000   0.0000000000   0.0000000000\n"
    " ZCL1   4.2000000000   0.0000000000   0.0000000000\n"
    " STEP CPU TIME =  0.1\n";

// Starts each test with an upright view frame and afterwards replaces the shared animation source,
// which also destroys the line source it owns.
class GamessFramesTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    model::ResetViewFrame();
  }
  void TearDown() override {
    fileio::animationSource() = fileio::AnimationSource{};
    FileioTest::TearDown();
  }
  // Atoms count from 1, and each symbol is followed by a space, so expected strings end in one
  // too.
  static std::string symbols() {
    std::string out;
    for (int i = 1; i <= model::Store().AtomCount; ++i) out += model::Store().AtomSymbol[i] + " ";
    return out;
  }
};

// A leading Z and the trailing digits are dropped, so ZCL1 becomes CL. A name without either stays
// as it is, and a lone Z leaves an empty symbol.
TEST_F(GamessFramesTest, CleansFragmentNames) {
  const struct {
    const char* name;
    const char* symbol;
  } cases[] = {
      {"ZC12", "C"}, {"ZCL1", "CL"}, {"ZO1", "O"}, {"ZH22", "H"}, {"CL", "CL"}, {"Z", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CleanFragmentSymbol(c.name), c.symbol);
  }
}

TEST_F(GamessFramesTest, ReadsEachGeometryBlockOfTheListing) {
  fileio::AnimationSource& source = fileio::animationSource();
  source.fr_read = std::make_unique<fileio::LineSource>(m_dir.write("opt.log", kOptimisation));
  // This kind name is what leads LoadFrame to the reader for these listings.
  source.LabelProg = "XYZ";
  source.List1 = {"NSERCH= 0", "NSERCH= 1"};
  // The line before each search point's header, as the import stores it.
  model::Store().AnimFrameIndex[1] = 0;
  model::Store().AnimFrameIndex[2] = 8;
  ASSERT_TRUE(LoadFrame(0));
  // Five tokens: the charge column names the element, whatever the symbol says.
  EXPECT_EQ(symbols(), "O H H ");
  // The third atom is written as X with charge 1.0, so it becomes hydrogen.
  EXPECT_EQ(model::Store().AtomElement[3], 1);
  ASSERT_TRUE(LoadFrame(1));
  // Four tokens: the symbol names it; the fragment's names are cleaned.
  EXPECT_EQ(symbols(), "O C CL ");
  // ZC12 and ZCL1 must end up as carbon and chlorine, with the element numbers set to match the
  // cleaned symbols.
  EXPECT_EQ(model::Store().AtomElement[2], 6);
  EXPECT_EQ(model::Store().AtomElement[3], 17);
}

// The search point's header is there but the file ends before any coordinates. LoadFrame still
// returns true, and the water stored beforehand keeps its atoms and title.
TEST_F(GamessFramesTest, EndOfFileBeforeABlockLeavesTheMolecule) {
  storeWater();
  fileio::AnimationSource& source = fileio::animationSource();
  source.fr_read =
      std::make_unique<fileio::LineSource>(m_dir.write("cut.log", " NSERCH=   0\n no block\n"));
  source.LabelProg = "XYZ";
  source.List1 = {"NSERCH= 0"};
  model::Store().AnimFrameIndex[1] = 0;
  ASSERT_TRUE(LoadFrame(0));
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(model::Store().MolTitle, "water");
}

TEST_F(GamessFramesTest, ReadsASurfacePointAndRejectsABadCoordinate) {
  const std::string point =
      " ---- SURFACE MAPPING GEOMETRY ----\n COORD 1= 0.90\n HAS ENERGY VALUE -74.9\n"
      " O 0.0 0.0 0.0\n H 0.9 0.0 0.0\n H -0.2 0.9 0.0\n --------\n";
  fileio::AnimationSource& source = fileio::animationSource();
  source.fr_read = std::make_unique<fileio::LineSource>(m_dir.write("surf.log", point));
  // Three lines precede the atoms, and the row of dashes ends them.
  ReadGamessSurfaceFrame(*source.fr_read);
  EXPECT_EQ(symbols(), "O H H ");
  // The hydrogen keeps the 0.9 of the file, so this reader stores coordinates without centring
  // them.
  EXPECT_DOUBLE_EQ(model::Store().AtomCoord[1][2], 0.9);

  source.fr_read =
      std::make_unique<fileio::LineSource>(m_dir.write("bad.log", "a\nb\nc\n O 0.0 zero 0.0\n"));
  try {
    ReadGamessSurfaceFrame(*source.fr_read);
    FAIL() << "no error";
  } catch (const model::ParseError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.log:4"), std::string::npos) << e.what();
  }
  // The atoms of the earlier successful read are still there, so a failed read must not replace
  // the molecule halfway.
  EXPECT_EQ(symbols(), "O H H ");
}

}  // namespace
}  // namespace animation
