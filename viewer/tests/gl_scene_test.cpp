#include "viewer/gl_scene.h"

#include <gtest/gtest.h>

#include "viewer/offscreen_context.h"
#include "viewer/scene_reader.h"
#include "viewer/tests/viewer_fixture.h"

namespace viewer {
namespace {

constexpr int kSize = 64;

class GlSceneTest : public testing::ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    m_model.background = {0, 0, 0};
    m_model.stickColour = {200, 200, 200};
    for (int e : {1, 6, 8}) {
      m_model.elements[std::size_t(e)].vdwRadius = 1.5f;
      m_model.elements[std::size_t(e)].red = 255;
    }
    m_context = std::make_unique<OffscreenContext>(kSize, kSize);
    m_scene = std::make_unique<GlScene>(m_model, m_settings, *m_context);
    m_scene->FormCreate();
    m_settings.background = Background::Black;
  }

  // One picture: lists rebuilt, drawn, and the centre pixel's red channel returned.
  std::array<int, 3> centre() {
    m_scene->MakeDisplayList();
    m_scene->drawgl();
    const auto rgb = m_context->rgb();
    const std::size_t at = (std::size_t(kSize / 2) * kSize + kSize / 2) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
  int centreRed() { return centre()[0]; }
  // How much redder than grey the centre is: element colours are pure red here, while
  // highlights and ambient light are grey.
  int centreRedness() {
    const auto c = centre();
    return c[0] - c[1];
  }
  void oneAtom(int element) {
    setAtoms({{float(element), 0, 0, 0}});
    m_model.bondCount = 0;
    NumberMolecules(m_model);
    CalcMoleculeMasses(m_model);
    ClassifyMoleculeMasses(m_model);
  }

  RenderSettings m_settings;
  std::unique_ptr<OffscreenContext> m_context;
  std::unique_ptr<GlScene> m_scene;
};

TEST_F(GlSceneTest, DrawsAnAtomAndTheFiltersHideIt) {
  oneAtom(1);
  EXPECT_GT(centreRed(), 50);
  m_settings.hydrogens = false;
  EXPECT_EQ(centreRed(), 0);
  m_settings.hydrogens = true;
  m_model.display.groupVisible[1] = false;  // molecule 1 is in group 1
  EXPECT_EQ(centreRed(), 0);
  m_model.display.groupVisible[1] = true;
  oneAtom(105);
  m_model.elements[105].red = 255;
  m_model.elements[105].vdwRadius = 1.5f;
  EXPECT_EQ(centreRed(), 0);  // "Dum." hides the dummy elements
  m_settings.hideDummies = false;
  EXPECT_GT(centreRed(), 50);
}

TEST_F(GlSceneTest, BackgroundFollowsTheChoice) {
  m_model.atomCount = 0;
  m_settings.background = Background::White;
  centreRed();  // the clear colour takes effect from the next picture on
  EXPECT_EQ(centreRed(), 255);
  m_settings.background = Background::Black;
  centreRed();
  EXPECT_EQ(centreRed(), 0);
}

TEST_F(GlSceneTest, StickModelLeavesBondedAtomsWithoutSpheres) {
  setAtoms({{6, -1, 0, 0}, {6, 1, 0, 0}, {6, 20, 0, 0}});
  setBonds({{1, 2, 1}});
  NumberMolecules(m_model);
  m_settings.ballStick = false;
  m_settings.stick = true;
  m_model.stickColour = {0, 0, 0};  // a black stick: no red unless a sphere or half bond shows
  m_model.elements[6].red = 255;
  EXPECT_EQ(centreRedness(), 0);
  m_settings.stick = false;
  m_settings.ballStick = true;
  EXPECT_GT(centreRedness(), 50);  // ball and stick: half bonds in the atoms' colour
}

TEST_F(GlSceneTest, LargeFramesTurnToWireWhileDragging) {
  for (const int atoms : {2000, 2001}) {
    SCOPED_TRACE(atoms);
    std::vector<std::array<float, 4>> list(std::size_t(atoms), {6, 0, 0, 0});
    setAtoms(list);
    m_model.bondCount = 0;
    m_scene->Down = 1;
    m_scene->MakeDisplayList();
    EXPECT_EQ(m_scene->pictureModel(), atoms > 2000 ? "WI" : "BS");
    m_scene->Down = 0;
    m_scene->MakeDisplayList();
    EXPECT_EQ(m_scene->pictureModel(), "BS");
  }
}

TEST_F(GlSceneTest, SurfacesRespectTransparencyAndFormat) {
  // A red square filling the middle of the view, no atoms.
  const std::string scene =
      "t\r\n0\r\n0\r\n\r\ncoordinate\r\n0 1 0 0\r\n-3 -3 0\r\n3 -3 0\r\n3 3 0\r\n-3 3 0\r\n\r\n"
      "coordindex\r\n0 1 2 3 -1\r\n";
  m_model.path = write("s.gld", scene).string();
  ASSERT_TRUE(OpenSceneFile(m_model));
  m_model.display.lookdist = 1;
  EXPECT_GT(centreRed(), 50);
  m_model.transparency = 1.0f;
  EXPECT_EQ(centreRed(), 0);
  m_model.transparency = 0;
  m_model.display.moFormat = 0;
  EXPECT_EQ(centreRed(), 0);
  m_model.display.moFormat = 1;  // mesh: only the outline, the middle stays dark
  EXPECT_EQ(centreRed(), 0);
}

TEST_F(GlSceneTest, ColourBarShowsTheScaleEdits) {
  oneAtom(6);
  centreRed();
  EXPECT_FALSE(m_scene->colourBarEdits().visible);
  m_model.colours = {{}, {1, 0, 0}, {0, 0, 1}};
  m_model.colourCount = 2;
  centreRed();
  EXPECT_TRUE(m_scene->colourBarEdits().visible);
  EXPECT_EQ(m_scene->colourBarEdits().lowTop, 46);
  EXPECT_EQ(m_scene->colourBarEdits().highTop, 19);
}

TEST_F(GlSceneTest, StereoLeavesThePanAsItWas) {
  oneAtom(6);
  m_settings.stereo = true;
  centreRed();
  EXPECT_FLOAT_EQ(m_scene->xshift, 0);
  m_settings.stereo = false;
  m_settings.enantiomer = true;
  centreRed();
  EXPECT_FLOAT_EQ(m_scene->xshift, 0);
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

TEST_F(GlSceneTest, GridSliceTakesItsColoursFromTheScale) {
  // A 2 x 2 x 2 grid whose values run 0 .. 1 along x; two colours: blue below, red above.
  m_model.atomCount = 0;
  VolumeGrid& g = m_model.grid;
  g.n1 = g.n2 = g.n3 = 2;
  const double axes[3][3] = {{10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
  for (int k = 0; k < 3; ++k) {
    g.origin[k] = -5;
    g.axis1[k] = axes[0][k];
    g.axis2[k] = axes[1][k];
    g.axis3[k] = axes[2][k];
  }
  g.values.assign(8, 0.0f);
  for (int j = 1; j <= 2; ++j)
    for (int k = 1; k <= 2; ++k) g.at(2, j, k) = 1.0f;
  g.defined = g.hasData = true;
  g.slice[2] = true;  // the z axis, at index 1: the plane z = -5, facing the camera
  g.sliceIndex[2] = 1;
  m_model.colours = {{}, {0, 0, 1}, {1, 0, 0}};
  m_model.colourCount = 2;
  m_settings.scaleLow = 0;
  m_settings.scaleHigh = 1;
  m_scene->MakeDisplayList();
  m_scene->drawgl();
  const auto rgb = m_context->rgb();
  auto at = [&](int x, int y) {
    const std::size_t i = (std::size_t(y) * kSize + std::size_t(x)) * 3;
    return std::array<int, 3>{rgb[i], rgb[i + 1], rgb[i + 2]};
  };
  // Colours run smoothly from the blue corners (x = -5) to the red ones (x = +5).
  const auto leftSide = at(kSize / 2 - 12, kSize / 2);
  const auto rightSide = at(kSize / 2 + 12, kSize / 2);
  EXPECT_GT(leftSide[2], leftSide[0]);
  EXPECT_GT(rightSide[0], rightSide[2]);
}

}  // namespace
}  // namespace viewer
