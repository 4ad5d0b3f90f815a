#include "viewer/scene_reader.h"

#include <gtest/gtest.h>

#include "viewer/tests/viewer_fixture.h"

namespace viewer {
namespace {

class SceneReaderTest : public testing::ViewerTest {
 protected:
  bool open(const std::string& text, const std::string& name = "scene.gld") {
    m_model.path = write(name, text).string();
    return OpenSceneFile(m_model);
  }
};

// Water with its two O-H bonds, as the main program writes a frame.
const std::string kWater =
    "\"water.mol2\"\r\n3\r\n0.00000 0.00000 0.11730 8\r\n0.00000 0.75720 -0.46920 1\r\n"
    "0.00000 -0.75720 -0.46920 1 9\r\n2\r\n1 2\r\n1 3 2\r\n@end\r\n";

TEST_F(SceneReaderTest, ReadsDirectivesAndAFrame) {
  ASSERT_TRUE(
      open("@com a title\r\n@bs 0.4 0.2\r\n@moflag 3\r\n@size 400 430\r\n"
           "@position 10 20\r\n@speed 455\r\n@round\r\n@start\r\n@rainbow\r\n"
           "@nodummy\r\n@backbone\r\n@cubeedge 1\r\n@frame   step 1   \r\n" +
           kWater));
  const SceneDisplay& d = m_model.display;
  EXPECT_EQ(d.title, "a title");
  EXPECT_EQ(d.caption, "a title");
  EXPECT_EQ(d.style, ModelStyle::BallStick);
  EXPECT_FLOAT_EQ(d.ballScale, 0.4f);
  EXPECT_FLOAT_EQ(d.stickScale, 0.2f);
  EXPECT_EQ(d.moFormat, 3);
  EXPECT_EQ(d.width, 400);
  EXPECT_EQ(d.height, 430);
  EXPECT_EQ(d.top, 10);
  EXPECT_EQ(d.left, 20);
  EXPECT_EQ(d.speed, 455);
  EXPECT_TRUE(d.roundTrip && d.startAnimation && d.rainbow && d.backbone && d.cubeEdge);
  EXPECT_FALSE(d.dummyShown);
  ASSERT_EQ(m_model.frameCount, 1);
  const StoredFrame& f = m_model.frames[1];
  EXPECT_EQ(f.label, "step 1");
  EXPECT_EQ(f.atomCount, 3);
  EXPECT_EQ(f.symbol[1], "O");
  EXPECT_FLOAT_EQ(f.y[2], 0.7572f);
  EXPECT_EQ(m_model.displayFlag[3], 9);
  EXPECT_EQ(m_model.displayFlag[2], 0);
  ASSERT_EQ(f.bondCount, 2);
  EXPECT_EQ(f.bonds[1].type, 1);
  EXPECT_EQ(f.bonds[2].type, 2);
  EXPECT_EQ(m_model.moleculeCount, 1);
  EXPECT_FALSE(d.animationPanel);
  EXPECT_EQ(d.trackMaximum, 1);
  EXPECT_TRUE(m_recorder.logged("nnc 2"));
}

TEST_F(SceneReaderTest, CaptionsAndTitles) {
  // Without "@com" the caption is the application title, the file and the frame's title
  // token.
  ASSERT_TRUE(open(kWater));
  EXPECT_EQ(m_model.display.caption, "Quorvalen3D V1.74 scene.gld water.mol2");
  const std::string longTitle(70, 'x');
  ASSERT_TRUE(open("@com " + longTitle.substr(0, 60) + "0123456789\r\n" + kWater));
  EXPECT_EQ(m_model.display.caption, "..." + (longTitle.substr(0, 60) + "0123456789").substr(9));
  // The "@com" title has become the application title, and stays for the next file.
  ASSERT_TRUE(open(kWater));
  EXPECT_EQ(m_model.display.caption, longTitle.substr(0, 60) + "0123456789 scene.gld water.mol2");
}

TEST_F(SceneReaderTest, DirectivesAloneGiveNoFrames) {
  ASSERT_TRUE(open("@wire\r\n@nopanel\r\n@cubeedge 0\r\n@cubeedge\r\n"));
  EXPECT_EQ(m_model.frameCount, 0);
  EXPECT_EQ(m_model.display.trackMaximum, 0);
  EXPECT_FALSE(m_model.display.animationPanel);
  EXPECT_FALSE(m_model.display.cubeEdge);
  EXPECT_EQ(m_model.display.style, ModelStyle::Wire);
}

TEST_F(SceneReaderTest, CellStaysForLaterFramesAndAnEarlyEndKeepsTheNextLine) {
  std::string cell = "@mdcell\r\n";
  for (int k = 0; k < 8; ++k)
    cell += std::to_string(k % 2 * 5) + " " + std::to_string((k / 2) % 2 * 6) + " " +
            std::to_string(k / 4 * 7) + "\r\n";
  cell += "@end\r\n";
  ASSERT_TRUE(open(cell + kWater + kWater));
  ASSERT_EQ(m_model.frameCount, 2);
  EXPECT_TRUE(m_model.frames[2].hasCell);
  EXPECT_DOUBLE_EQ(m_model.frames[2].cell[1][1][1].z, 7);
  EXPECT_DOUBLE_EQ(m_model.frames[2].cell[0][0][1].x, 5);

  // "@mdcell" closed at once: no cell, and the frame behind it is still read whole.
  ASSERT_TRUE(open("@mdcell\r\n@end\r\n" + kWater));
  EXPECT_FALSE(m_model.hasCell);
  ASSERT_EQ(m_model.frameCount, 1);
  EXPECT_EQ(m_model.frames[1].atomCount, 3);
}

TEST_F(SceneReaderTest, EveryStoredFrameKeepsItsWholeBondList) {
  auto frame = [](int atoms, int bonds) {
    std::string s = "f\r\n" + std::to_string(atoms) + "\r\n";
    for (int i = 0; i < atoms; ++i) s += std::to_string(i * 5) + ".0 0 0 6\r\n";
    s += std::to_string(bonds) + "\r\n";
    for (int k = 0; k < bonds; ++k)
      s += std::to_string(k % atoms + 1) + " " + std::to_string((k + 1) % atoms + 1) + "\r\n";
    return s + "@end\r\n";
  };
  ASSERT_TRUE(open(frame(130, 120) + frame(30, 20)));
  ASSERT_EQ(m_model.frameCount, 2);
  EXPECT_EQ(m_model.frames[1].bondCount, 120);
  EXPECT_EQ(m_model.frames[1].bonds[120].second, 121);
  EXPECT_EQ(m_model.frames[2].bondCount, 20);
  EXPECT_TRUE(m_model.display.animationPanel);
}

TEST_F(SceneReaderTest, BadFieldsEndTheReadAndKeepEarlierFrames) {
  struct Case {
    const char* label;
    std::string second;
    // The line the message names (the water's frame takes nine) and what it says after it.
    int line;
    const char* said;
  } cases[] = {
      {"number", "t\r\n1\r\n0.0 zero 0.0 6\r\n0\r\n@end\r\n", 12,
       "expected a number, found 'zero'"},
      {"whole number", "t\r\n1\r\n0.0 0.0 0.0 6\r\n1.5\r\n@end\r\n", 13,
       "expected a whole number, found '1.5'"},
      {"bond to a missing atom", "t\r\n1\r\n0 0 0 6\r\n1\r\n1 7\r\n@end\r\n", 14,
       "bond 1 joins atoms"},
      {"count", "t\r\nmany\r\n", 11, "expected a whole number, found 'many'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    m_recorder.messages.clear();
    EXPECT_FALSE(open(kWater + c.second));
    EXPECT_EQ(m_model.frameCount, 1);
    ASSERT_EQ(m_recorder.messages.size(), 1u);
    EXPECT_NE(
        m_recorder.messages[0].find(m_model.path + ":" + std::to_string(c.line) + ": " + c.said),
        std::string::npos)
        << m_recorder.messages[0];
  }
  m_model.path = (m_dir / "missing" / "none.gld").string();
  EXPECT_FALSE(OpenSceneFile(m_model));
}

// Lines of a text as the viewer's line reader counts them: CR, LF and CR LF end one, and a
// last line without an end is a line too.
int linesOfText(const std::string& text) {
  int lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
      ++lines;
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') ++lines;
  return lines;
}

// Every cut of a two-frame scene (with and without a volume grid) and of a two-frame GAMESS MD
// run, at each byte: refused with the file and the line where it ends, or read as whole frames;
// once the second frame has begun, the first is kept and the user is told where the file ends.
// Never a frame with fewer atoms, bonds or grid values than the file gives it.
TEST_F(SceneReaderTest, CutFilesAreRefusedWithTheLineOrKeepTheWholeFramesBefore) {
  const std::string run =
      "junk\n===== MD DATA PACKET =====\n NAT= 3 TTOTAL= 0.1\nTIME 0.1 FS\nunused\n"
      "----- QM PARTICLE COORDINATES FOR $DATA GROUP -----\n O 8.0 0.0 0.0 0.1173\n"
      " H 1.0 0.0 0.7572 -0.4692\n H 1.0 0.0 -0.7572 -0.4692\n";
  const std::string banner = "===== MD DATA PACKET";
  // A frame that closes with a volume grid of 2 x 2 x 2 values.
  const std::string gridded =
      kWater.substr(0, kWater.rfind("@end")) +
      "\r\ncubegrid\r\n2 2 2\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\n\r\ncubedata\r\n"
      "1 2 3 4 5\r\n6 7 8\r\n@end\r\n";
  const struct {
    const char* name;
    std::string text;
    // The first byte from which the cut file holds a frame that must be whole, and from which
    // it holds the second frame's beginning.
    std::size_t first, second;
  } cases[] = {
      {"cut.gld", "@bs 0.3 0.3\r\n" + kWater + kWater, 14, 14 + kWater.size()},
      {"cut.trj", run + run, run.find(banner) + banner.size(),
       run.size() + run.find(banner) + banner.size()},
      {"grid.gld", gridded + gridded, 1, gridded.size() + 1},
  };
  for (const auto& c : cases) {
    for (std::size_t cut = 1; cut < c.text.size(); ++cut) {
      const std::string text = c.text.substr(0, cut);
      SCOPED_TRACE(std::string(c.name) + " cut to \"" + text + "\"");
      ViewerModel m;
      testing::fillElements(m);
      m.retryWait = [] {};
      testing::Recorder told;
      told.attach(m);
      m.path = write(c.name, text).string();
      const bool read = OpenSceneFile(m);
      const std::string at = m.path + ":" + std::to_string(linesOfText(text)) + ": ";
      for (int f = 1; f <= m.frameCount; ++f) {
        EXPECT_EQ(m.frames[std::size_t(f)].atomCount, 3);
        EXPECT_EQ(m.frames[std::size_t(f)].bondCount, 2);
      }
      if (cut < c.second) {
        // Before a whole frame: nothing, or a directive cut in two, refused where it ends.
        if (read) {
          EXPECT_EQ(m.frameCount, cut < c.first ? 0 : 1);
          EXPECT_TRUE(told.messages.empty());
        } else {
          EXPECT_EQ(m.frameCount, 0);
          ASSERT_EQ(told.messages.size(), 1u);
          EXPECT_EQ(told.messages[0].rfind(at, 0), 0u) << told.messages[0];
        }
      } else {
        EXPECT_TRUE(read);
        ASSERT_GE(m.frameCount, 1);
        if (m.frameCount == 1) {
          ASSERT_EQ(told.messages.size(), 1u);
          EXPECT_EQ(told.messages[0].rfind(at, 0), 0u) << told.messages[0];
          EXPECT_NE(told.messages[0].find("; the frame before it is read"), std::string::npos)
              << told.messages[0];
          // The frame kept can be shown and stepped through as that of a whole file.
          EXPECT_EQ(m.display.trackMaximum, 1);
        } else {
          EXPECT_EQ(m.frameCount, 2);
          EXPECT_TRUE(told.messages.empty());
        }
      }
    }
  }
}

TEST_F(SceneReaderTest, VibrationVectorsFollowTheBonds) {
  std::string text = kWater;
  text.replace(text.rfind("@end"), 4, "@vibration vectors\r\n0 0 1\r\n0 1 0\r\n1 0 0\r\n@end");
  ASSERT_TRUE(open(text));
  EXPECT_TRUE(m_model.hasVibration);
  EXPECT_FLOAT_EQ(m_model.vibration[3].x, 1);
  EXPECT_TRUE(m_recorder.logged("@vibration"));
}

const std::string kSquare =
    "\r\ncoordinate\r\n0.5 1 0 0\r\n0 0 0\r\n1 0 0\r\n1 1 0\r\n0 1 0\r\n\r\n"
    "coordindex\r\n0 1 2 3 -1\r\n0 0 2 3 -1\r\n\r\n";

TEST_F(SceneReaderTest, SurfacesGetNormalsOnlyWhenTheFileEndsThere) {
  ASSERT_TRUE(open(kWater.substr(0, kWater.size() - 6) + "\r\n" + kSquare));
  ASSERT_EQ(m_model.surfaceCount, 1);
  const Surface& s = m_model.surfaces[1];
  EXPECT_EQ(s.pointCount, 4);
  EXPECT_EQ(s.polygonCount, 2);
  EXPECT_EQ(s.vertexIndex[1][1], 1);
  EXPECT_FLOAT_EQ(s.faceNormal[1].z, 1);
  // First two points coincide: only the triangle (P1, P3, P4) counts.
  EXPECT_FLOAT_EQ(s.faceNormal[2].z, 1);
  EXPECT_FLOAT_EQ(s.vertexNormal[1].z, 1);
  EXPECT_FLOAT_EQ(m_model.transparency, 0.5f);
  EXPECT_TRUE(m_recorder.logged("nnp1 1"));
  EXPECT_TRUE(m_recorder.logged("nnp1,np1 1 4"));

  m_recorder.log.clear();
  ASSERT_TRUE(open(kWater.substr(0, kWater.size() - 6) + "\r\n" + kSquare + "@end\r\n"));
  EXPECT_FLOAT_EQ(m_model.surfaces[1].faceNormal[1].z, 0);
  EXPECT_FALSE(m_recorder.logged("nnp1 1"));
}

TEST_F(SceneReaderTest, PolygonRowsKeepTenIndices) {
  std::string points = "\r\ncoordinate\r\n0 1 1 1\r\n";
  for (int i = 0; i < 12; ++i) points += std::to_string(i) + " " + std::to_string(i * i) + " 0\r\n";
  points += "\r\ncoordindex\r\n0 1 2 3 4 5 6 7 8 9 10 -1\r\n\r\n";
  ASSERT_TRUE(open(kWater.substr(0, kWater.size() - 6) + points));
  EXPECT_EQ(m_model.surfaces[1].vertexCount[1], 10);
  EXPECT_EQ(m_model.surfaces[1].vertexIndex[1][10], 10);
}

TEST_F(SceneReaderTest, BlockErrorsEndTheRead) {
  const std::string head = kWater.substr(0, kWater.size() - 6) + "\r\n";
  struct Case {
    const char* label;
    std::string blocks;
  } cases[] = {
      {"indices before points", "coordindex\r\n0 1 2 -1\r\n"},
      {"third surface",
       "coordinate\r\n0 1 1 1\r\n0 0 0\r\n\r\ncoordinate\r\n0 1 1 1\r\n0 0 0\r\n"
       "\r\ncoordinate\r\n0 1 1 1\r\n"},
      {"row without -1", "coordinate\r\n0 1 1 1\r\n0 0 0\r\n1 0 0\r\n\r\ncoordindex\r\n0 1\r\n"},
      {"index past the points", "coordinate\r\n0 1 1 1\r\n0 0 0\r\n\r\ncoordindex\r\n0 5 -1\r\n"},
      {"grid too large", "cubegrid\r\n100000 100000 100000\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(open(head + c.blocks));
  }
}

TEST_F(SceneReaderTest, GridValuesFiveOrOnePerLineGiveTheSameGrid) {
  std::string geometry =
      "\r\ncubegrid\r\n4 5 6\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n0 0 1\r\n\r\ncubedata\r\n";
  std::string five, one;
  for (int v = 0; v < 120; ++v) {
    const std::string value = std::to_string(v) + ".5";
    five += value + (v % 5 == 4 ? "\r\n" : " ");
    one += value + "\r\n";
  }
  const std::string head = kWater.substr(0, kWater.size() - 6);
  ASSERT_TRUE(open(head + geometry + five + "\r\ntext\r\n0.5 1.25\r\n"));
  const std::vector<float> first = m_model.grid.values;
  EXPECT_EQ(m_model.grid.sliceIndex[0], 1);
  EXPECT_EQ(m_model.grid.sliceIndex[1], 1);
  EXPECT_EQ(m_model.grid.sliceIndex[2], 2);
  EXPECT_FLOAT_EQ(m_model.grid.at(2, 1, 1), 1.5f);  // the first index varies fastest
  EXPECT_FLOAT_EQ(m_model.grid.at(1, 1, 2), 20.5f);
  EXPECT_FLOAT_EQ(m_model.grid.maximum, 119.5f);
  EXPECT_TRUE(m_model.scaleEditable);
  EXPECT_EQ(m_model.scaleLow, "0.50000");
  EXPECT_EQ(m_model.scaleHigh, "1.25000");
  ASSERT_TRUE(open(head + geometry + one));
  EXPECT_EQ(m_model.grid.values, first);
}

TEST_F(SceneReaderTest, ChoosesTheReaderByExtension) {
  EXPECT_TRUE(open(kWater, "old.MLD"));
  EXPECT_EQ(m_model.frameCount, 1);
  m_model.frameCount = 7;
  EXPECT_TRUE(open(kWater, "other.xyz"));
  EXPECT_EQ(m_model.frameCount, 7);  // nothing read
}

TEST(Rotate2DSingleTest, TurnsCounterClockwise) {
  float x, y;
  Rotate2DSingle(1, 0, float(3.14159265358979 / 2), x, y);
  EXPECT_NEAR(x, 0, 1e-6);
  EXPECT_NEAR(y, 1, 1e-6);
}

}  // namespace
}  // namespace viewer
