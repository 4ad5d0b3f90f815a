/*
 * Draws a small cubic crystal through TCrystalView onto a headless image and checks the picture
 * and the edge list that result. The fixture builds the model, the parameters and the view; a test
 * then changes the model or the parameters, calls UpdateView and reads pixels at places worked out
 * by pixelOf. That helper reads the camera and the zoom at the moment of the call, so both must be
 * set first. A rebuild of the atoms has to come before dropAtoms, which keeps balls and bonds off
 * the pixels under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "crystal/crystal_model.h"
#include "crystal/views/crystal_view.h"
#include "crystal/views/tests/view_fixture.h"

namespace crystal::views::testing {
namespace {

using model::TVector3;

class CrystalViewTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  // At zoom 0.5 a cell edge covers 34 x 0.5 x 5.431 = 92 pixels, so a block two cells long still
  // fits the image.
  CrystalViewTest() : elements(shippedElements()), crystalModel(elements) {
    image.SetBounds(0, 0, kWidth, kHeight);
    picture.SetBounds(0, 0, kWidth, kHeight);
    crystalModel.m_Crystal.SetConstants(5.431, 5.431, 5.431, 90, 90, 90);
    crystalModel.RebuildAtomsBonds();
    param.m_dFactorZoom = 0.5;
    makeView(true);
  }

  // A new view brings its own camera, so the camera must be aimed again after the view is
  // replaced.
  void makeView(bool rotatable) {
    view = std::make_unique<TCrystalView>(image, picture, crystalModel, param, elements, rotatable);
    lookDown(view->m_Camera);
  }
  // An oblique camera, so that no two cell edges fall on one another.
  void lookObliquely() {
    view->m_Camera.SetEye(TVector3{3, 5, 8});
    view->m_Camera.SetAt(model::kZeroVector);
    view->m_Camera.SetUp(model::kUnitY);
  }
  void dropAtoms() {
    crystalModel.m_Atoms.DeleteAll();
    crystalModel.m_Bonds.DeleteAll();
  }
  // The pixel of a model point, from the camera's basis and the mapping of the projection
  // (no perspective): 34 pixels per unit times the zoom from the image centre, y down.
  TPixel pixelOf(const TVector3& p) const {
    // The products with d are dot products, giving the point's offset along the screen axes. Under
    // lookDown at zoom 0.5, (1, 0, 0) lands at pixel (217, 150) and (0, 1, 0) at (200, 133).
    TVector3 x, y, z;
    view->m_Camera.GetBasisVectorsInView(x, y, z);
    const TVector3 d = p - view->m_Camera.GetAt();
    return {kWidth / 2 + pixels(x * d, param.m_dFactorZoom),
            kHeight / 2 - pixels(y * d, param.m_dFactorZoom)};
  }
  ui::TColor at(const TPixel& p) const { return picture.bitmap().pixel(p.x, p.y); }
  ui::TColor back() const { return elements.m_rgbBack.GetColor(); }
  ui::TColor colour(model::TRGB c, double f = 1.0) const { return (c * f).GetColor(); }
  // k must be 0, 1 or 2 for a, b or c; it is not checked.
  TVector3 latticeVector(int k) const {
    TVector3 v[3];
    crystalModel.GetLatticeVector(v[0], v[1], v[2]);
    return v[k];
  }

  // The order of the members matters: the model is constructed from elements, and the view comes
  // last so that it is destroyed before the objects it was given.
  model::TAtomParam elements;
  crystal::TCrystalModel crystalModel;
  TCrystalViewParam param;
  ui::Image image{"Image"};
  ui::PaintBox picture{"Picture"};
  std::unique_ptr<TCrystalView> view;
};

// Each call gets one wrong argument beside a right one, so the model and the parameters are shown
// to be refused separately.
TEST_F(CrystalViewTest, RefusesOtherModelsAndParameters) {
  PlainModel plain;
  TViewParam plainParam;
  EXPECT_THROW(TCrystalView(image, picture, plain, param, elements, true), std::invalid_argument);
  EXPECT_THROW(TCrystalView(image, picture, crystalModel, plainParam, elements, true),
               std::invalid_argument);
}

TEST_F(CrystalViewTest, RepeatedBlockHasColouredAxesAndBlackEdges) {
  crystalModel.m_Crystal.m_nA = 2;
  crystalModel.RebuildAtomsBonds();
  dropAtoms();
  lookObliquely();
  // The expected pixels count from the at point that lookObliquely set, so the view must not
  // recentre itself.
  param.m_bCentering = false;
  view->UpdateView();
  TEdgeArray edges;
  view->GetEdges(edges);
  // 2 x 2 x 2 a-edges, 3 x 2 b-edges and 3 x 2 c-edges make 8 + 6 + 6 = 20; an edge shared by both
  // cells counts once.
  ASSERT_EQ(edges.size(), 20u);

  // Every edge of the 2 x 1 x 1 block, from the cell vectors: a-edges (i = 0, 1; j, k = 0, 1),
  // b-edges (i = 0 .. 2; k = 0, 1), c-edges (i = 0 .. 2; j = 0, 1).
  const TVector3 a = latticeVector(0), b = latticeVector(1), c = latticeVector(2);
  struct Edge {
    TVector3 start, direction;
    ui::TColor colour;
  };
  std::vector<Edge> expected;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k)
        expected.push_back({i * a + j * b + k * c, a, j == 0 && k == 0 ? ui::clRed : ui::clBlack});
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 1; ++j)
        expected.push_back({i * a + j * b + k * c, b, i == 0 && k == 0 ? ui::clLime : ui::clBlack});
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j)
      expected.push_back({i * a + j * b, c, i == 0 && j == 0 ? ui::clBlue : ui::clBlack});
  int coloured = 0;
  for (const Edge& e : expected) {
    // The middle of an edge is sampled because edges of different colours meet at the corners.
    const TPixel p = pixelOf(e.start + 0.5 * e.direction);
    SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
    EXPECT_EQ(at(p), e.colour);
    coloured += e.colour != ui::clBlack;
  }
  // The axis through the origin is coloured over the whole block: two red edges along a, then one
  // lime and one blue.
  EXPECT_EQ(coloured, 4);
}

TEST_F(CrystalViewTest, ReformCellReplacesTheCrystalCellAndBothCanBeOff) {
  dropAtoms();
  lookObliquely();
  param.m_bCentering = false;
  const TVector3 o{1, 1, 1};
  // The reform cell is stored as four points, not as an origin and edge vectors. Its a-edge runs
  // from (1, 1, 1) to (4, 1, 1), so the middle is at (2.5, 1, 1).
  crystalModel.m_vReformO = o;
  crystalModel.m_vReformA = o + TVector3{3, 0, 0};
  crystalModel.m_vReformB = o + TVector3{0, 3, 0};
  crystalModel.m_vReformC = o + TVector3{0, 0, 3};
  crystalModel.m_Crystal.m_nA = 3;  // ignored by the reform cell
  crystalModel.RebuildAtomsBonds();
  dropAtoms();
  const TPixel crystalA = pixelOf(0.5 * latticeVector(0));
  const TPixel reformA = pixelOf(o + TVector3{1.5, 0, 0});
  const TPixel reformFar = pixelOf(o + TVector3{1.5, 3, 3});

  param.m_bDrawReformCell = true;
  view->UpdateView();
  TEdgeArray edges;
  view->GetEdges(edges);
  // One box has 12 edges; a 3 x 1 x 1 crystal block would have 12 + 8 + 8 = 28.
  EXPECT_EQ(edges.size(), 12u);
  EXPECT_EQ(at(reformA), ui::clRed);
  EXPECT_EQ(at(reformFar), ui::clBlack);
  EXPECT_EQ(at(crystalA), back());

  param.m_bDrawReformCell = false;
  param.m_bDrawCell = false;
  view->UpdateView();
  // The array still holds the 12 edges of the last call, so an empty result also shows that
  // GetEdges replaces the old contents.
  view->GetEdges(edges);
  EXPECT_TRUE(edges.empty());
  EXPECT_EQ(at(reformA), back());
  EXPECT_EQ(at(crystalA), back());
  int glyph = 0;  // the axis glyph stays
  // The window reaches about 40 pixels to each side of (50, 250), enough for glyph arms of 34
  // pixels.
  for (int y = kHeight - 90; y < kHeight - 10; ++y)
    for (int x = 10; x < 90; ++x) glyph += at({x, y}) == ui::clRed;
  EXPECT_GT(glyph, 10);
}

TEST_F(CrystalViewTest, CaptionOnlyInTheRotatableView) {
  dropAtoms();
  const std::string lines[] = {
      "Lattice constant 5.431 5.431 5.431 90.000 90.000 90.000",
      "TV 5.431 0.000 0.000",
      "TV 0.000 5.431 0.000",
      "TV 0.000 0.000 5.431",
  };
  const int rows[] = {0, 12, 22, 32};
  // The reference text is drawn with the same canvas code, so the comparison does not depend on
  // how a font renders. Only the top 44 rows are compared.
  ui::Bitmap expected(kWidth, 44, back());
  ui::Canvas canvas(expected);
  canvas.Brush.Style = ui::TBrushStyle::Clear;
  canvas.Font.Size = 10;
  for (int k = 0; k < 4; ++k) canvas.TextOut(0, rows[k], lines[k]);

  for (const bool rotatable : {true, false}) {
    SCOPED_TRACE(rotatable ? "view 0" : "a fixed view");
    makeView(rotatable);
    view->UpdateView();
    int differing = 0, text = 0;
    for (int y = 0; y < 44; ++y)
      for (int x = 0; x < kWidth; ++x) {
        differing += picture.bitmap().pixel(x, y) != expected.pixel(x, y);
        text += picture.bitmap().pixel(x, y) == ui::clBlack;
      }
    EXPECT_EQ(differing == 0, rotatable);
    // Without this count, two blank strips would pass as equal.
    EXPECT_EQ(text > 100, rotatable);
  }
}

TEST_F(CrystalViewTest, PeriodicImagesAreHatchedWithThinBonds) {
  dropAtoms();
  param.m_dFactorZoom = 1.0;
  param.m_bCentering = false;
  param.m_bDrawCell = false;
  crystalModel.m_Atoms.Add(model::TAtom::Create(6, -1.5, 0, 0));
  model::TAtom image0 = model::TAtom::Create(6, 1.5, 0, 0);
  image0.m_replicated = true;
  crystalModel.m_Atoms.Add(image0);
  // The bond names its atoms by index, which works because dropAtoms emptied the list before these
  // two were added.
  crystalModel.m_Bonds.Add(model::TBond::Create(0, 1, model::BOND_SINGLE));
  const double r = elements.m_radius[6] * param.m_dFactorAtom;
  // Background pixels inside each ball, within 0.8 R of its centre.
  const auto openPixels = [&](double x) {
    int open = 0;
    // Staying within 0.8 R keeps rounding at the ball's edge from counting background outside it.
    const int inner = pixels(0.8 * r);
    const TPixel c = pixelOf({x, 0, 0});
    for (int dy = -inner; dy <= inner; ++dy)
      for (int dx = -inner; dx <= inner; ++dx)
        if (dx * dx + dy * dy <= inner * inner) open += at({c.x + dx, c.y + dy}) == back();
    return open;
  };
  const TPixel middle = pixelOf({0, 0, 0});
  const model::TRGB bond = elements.m_rgbBond;

  view->UpdateView();
  EXPECT_EQ(openPixels(-1.5), 0);
  EXPECT_GT(openPixels(1.5), 20);
  // Halfway between the atoms, the bond to a periodic image has half the brightness and is so thin
  // that two pixels below it is already background.
  EXPECT_EQ(at(middle), colour(bond, 0.5));
  EXPECT_EQ(at({middle.x, middle.y + 2}), back());

  param.m_bTranslucent = false;
  view->UpdateView();
  EXPECT_EQ(openPixels(1.5), 0);
  EXPECT_EQ(at(middle), colour(bond));
  EXPECT_EQ(at({middle.x, middle.y + 2}), colour(bond));

  param.m_bDrawBond = false;
  // Both drawing methods must obey the bond switch, so the same pixel is read under each.
  for (const TDrawMethod method : {DRAW_BS2, DRAW_BS1}) {
    SCOPED_TRACE(method);
    param.m_eDrawMethod = method;
    view->UpdateView();
    EXPECT_EQ(at(middle), back());
  }
}

TEST_F(CrystalViewTest, MarksTheReformOriginAndTheMillerPlane) {
  dropAtoms();
  param.m_bCentering = false;
  param.m_dFactorZoom = 1.0;
  crystalModel.m_vReformO = TVector3{-2, 1, 0};
  model::TMiller& miller = crystalModel.m_Crystal.m_Miller;
  miller.m_vPlaneOrigin = TVector3{1, -1, 0};
  miller.m_vDir1 = TVector3{1.5, 0, 0};
  miller.m_vDir2 = TVector3{0, 1.5, 0};
  param.m_bDrawReformOrigin = true;
  param.m_bDrawMiller = true;
  view->UpdateView();

  const TPixel origin = pixelOf(crystalModel.m_vReformO);
  // The sample lies left of the point, clear of the label that is counted to the right and below.
  EXPECT_EQ(at({origin.x - 3, origin.y}), colour(model::kYellow));
  int text = 0;
  for (int y = origin.y; y < origin.y + 14; ++y)
    for (int x = origin.x; x < origin.x + 40; ++x) text += at({x, y}) == ui::clBlack;
  EXPECT_GT(text, 20);  // "Origin"

  // The outline runs from origin + dir1 to origin + dir2, to origin - dir1, to origin - dir2.
  const TVector3 corners[] = {{2.5, -1, 0}, {1, 0.5, 0}, {-0.5, -1, 0}, {1, -2.5, 0}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    // The first side has its middle at (1.75, -0.25): 59.5 rounds to 60 and -8.5 to -8, which
    // gives pixel (260, 158). The modulo closes the outline from the last corner to the first.
    EXPECT_EQ(at(pixelOf(0.5 * (corners[k] + corners[(k + 1) % 4]))), ui::clBlue);
  }
  // The plane is outlined, not filled, so its centre keeps the background.
  EXPECT_EQ(at(pixelOf(miller.m_vPlaneOrigin)), back());
}

}  // namespace
}  // namespace crystal::views::testing
