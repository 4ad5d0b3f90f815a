/*
 * Draws one rutile block in three styles and compares each picture with a stored PNG. The model is
 * built once and shared, while every style gets a fresh image, paint box, parameters and view, so
 * no drawing state carries over.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "crystal/crystal_model.h"
#include "crystal/views/crystal_view.h"
#include "crystal/views/tests/view_fixture.h"

namespace crystal::views::testing {
namespace {

namespace fs = std::filesystem;

// Pictures of a rutile 2 x 2 x 2 block seen obliquely, checked by eye once; the drawing must
// keep them pixel for pixel. QV_UPDATE_GOLDENS=1 writes them anew instead of comparing.
TEST(CrystalViewGoldenTest, RutileBlockInEachDrawing) {
  const model::TAtomParam elements = shippedElements();
  crystal::TCrystalModel rutile(elements);
  makeRutile(rutile, 2);

  const struct {
    const char* name;
    TDrawMethod method;
    bool translucent;
  } drawings[] = {
      {"rutile_bs2", DRAW_BS2, true},
      {"rutile_bs2_solid", DRAW_BS2, false},
      {"rutile_bs1", DRAW_BS1, true},
  };
  for (const auto& d : drawings) {
    SCOPED_TRACE(d.name);
    ui::Image image("Image");
    ui::PaintBox picture("Picture");
    image.SetBounds(0, 0, 420, 320);
    picture.SetBounds(0, 0, 420, 320);
    TCrystalViewParam param;
    param.m_eDrawMethod = d.method;
    param.m_bTranslucent = d.translucent;
    param.m_dFactorZoom = 0.8;
    TCrystalView view(image, picture, rutile, param, elements, true);
    // The at point is not set here, so the pictures also depend on where the view itself places
    // it.
    view.m_Camera.SetEye({3, 5, 10});
    view.m_Camera.SetUp(model::kUnitY);
    view.UpdateView();

    const fs::path path = fs::path(QV_TEST_DATA_DIR) / (std::string("golden_") + d.name + ".png");
    // Only the variable's presence counts: even a value of 0 writes the files, and nothing is
    // compared in that run.
    if (std::getenv("QV_UPDATE_GOLDENS")) {
      picture.bitmap().SaveToPng(path);
      continue;
    }
    const ui::Bitmap expected = ui::Bitmap::LoadFromPng(path);
    // The sizes must agree before the loop below indexes both pixel arrays by the expected length.
    // A mismatch ends the whole test, including the styles still to come.
    ASSERT_EQ(expected.Width(), picture.bitmap().Width());
    ASSERT_EQ(expected.Height(), picture.bitmap().Height());
    int differing = 0;
    for (std::size_t k = 0; k < expected.pixels().size(); ++k)
      differing += expected.pixels()[k] != picture.bitmap().pixels()[k];
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
}  // namespace crystal::views::testing
