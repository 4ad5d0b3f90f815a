/*
 * Checks the services that work on a drawn view: finding the atom under a pixel, marking the atoms
 * in a rectangle, and copying or saving the picture. The first two use projected atom positions
 * and need no drawing; the last takes the bitmap and the size of the paint box, which may be
 * smaller.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "mainwindow/view/tests/view_fixture.h"
#include "mainwindow/view/view_services.h"
#include "model/store_molecules.h"
#include "ui/application.h"
#include "ui/clipboard.h"

namespace view::testing {
namespace {

class ViewServicesTest : public ViewFixture {};

// The distance is measured against the drawn radius, AtomR × element radius × 34. At x = 117 with
// AtomR 0.5 both centres are 17 pixels away, but the radii are 25.8 and 20.4, so the oxygen wins
// with 0.66 against 0.83. With 0.25 the radii halve and neither ball reaches the pixel.
TEST_F(ViewServicesTest, PickingFindsTheAtomUnderThePixelRelativeToItsSize) {
  model::addAtom("O", kO, 0, 0, 0);   // drawn at (100, 100)
  model::addAtom("H", kH, 1, 0, 0);   // (134, 100)
  model::addAtom("C", kC, -2, 0, 0);  // (32, 100)
  // Marks the carbon as the only backbone atom.
  model::Store().AtomBackbone[3] = 2;
  struct Case {
    const char* label;
    int x, y;
    const char* atomR;
    bool backbone;
    int expected;
  } cases[] = {
      {"on an atom", 100, 100, "0.25", false, 1},
      {"nearer the hydrogen", 125, 100, "0.25", false, 2},
      // Halfway in pixels, but the oxygen is drawn larger.
      {"the larger atom wins a tie", 117, 100, "0.5", false, 1},
      {"beyond the drawn balls", 117, 100, "0.25", false, 0},
      {"small AtomR counts as 0.2", 108, 100, "0", false, 1},
      {"empty space", 100, 180, "0.25", false, 0},
      {"backbone view skips other atoms", 100, 100, "0.25", true, 0},
      {"backbone atom", 33, 100, "0.25", true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    view.fields.AtomR = c.atomR;
    view.flags.Backbone = c.backbone;
    EXPECT_EQ(FindAtomAtScreenPos(view, c.x, c.y), c.expected);
  }
}

TEST_F(ViewServicesTest, RectangleMarksTheAtomsDrawnInsideIt) {
  model::addAtom("O", kO, 0, 0, 0);
  model::addAtom("H", kH, 1, 0, 0);
  model::addAtom("C", kC, -2, 0, 0);
  // The model code gets the view's projection as an argument, so it compares screen positions: 100
  // and 134 lie inside, 32 does not.
  model::MarkAtomsInRect(90, 90, 140, 110, screenProjection(view));
  EXPECT_EQ(model::Store().AtomMark[1], 1);
  EXPECT_EQ(model::Store().AtomMark[2], 1);
  EXPECT_EQ(model::Store().AtomMark[3], 0);
}

TEST_F(ViewServicesTest, PictureIsCopiedAndSavedAtThePaintBoxSize) {
  // The clipboard belongs to the application object, so one must exist before copying.
  ui::Application app;
  view.DrawFilledCircle(255, 0, 0, 0, 0, 0, 1);
  CopyViewToClipboard(bitmap, 150, 120);
  const auto copied = app.clipboard().GetBitmap();
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(copied->Width(), 150);
  // Red at the same pixel shows that the picture is cut from the top left, not scaled: scaling to
  // 150 × 120 would move the disc's centre to (75, 60).
  EXPECT_EQ(copied->pixel(100, 100), ui::clRed);

  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::string bmp = (folder / "qv_view_services.BMP").string();
  // The upper-case extension must choose the BMP format too.
  SaveViewImage(bitmap, 200, 200, bmp);
  EXPECT_TRUE(ui::Bitmap::LoadFromBmp(bmp) == bitmap);
  const std::string jpg = (folder / "qv_view_services.jpg").string();
  SaveViewImage(bitmap, 200, 200, jpg);
  // JPEG is lossy, so only the size is compared.
  EXPECT_EQ(ui::Bitmap::LoadFromJpeg(jpg).Width(), 200);
  std::filesystem::remove(bmp);
  std::filesystem::remove(jpg);
}

}  // namespace
}  // namespace view::testing
