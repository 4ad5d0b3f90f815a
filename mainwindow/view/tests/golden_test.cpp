/*
 * Draws three molecules built in code in four drawing models on one 420 × 300 bitmap and compares
 * each picture with a stored PNG. The drawing reads process-wide state (store, settings, view
 * frame, cell seam), so the fixture resets it before the test body runs. Each molecule is then
 * built once and redrawn by a new view for each model, and the bitmap is checked under a name such
 * as "benzene_bs1".
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mainwindow/current_file.h"
#include "mainwindow/view/main_view.h"
#include "mainwindow/view/tests/golden_molecules.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/view_frame.h"
#include "ui/bitmap.h"

namespace view::testing {
namespace {

namespace fs = std::filesystem;

// Pictures of the three molecules in each model, checked by eye once; the drawing must keep
// them pixel for pixel. QV_UPDATE_GOLDENS=1 writes them anew instead of comparing.
class GoldenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadAll);
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::ResetViewFrame();
    // RedrawMainView does nothing while this is 1, which would leave the bitmap without the new
    // picture.
    model::SuspendUpdates = 0;
    // With an empty seam PackPBC copies the display coordinates and no cell is shown, so the
    // pictures don't depend on an installed cell.
    mdCellSeam() = {};
    model::CurrentFile.clear();
  }
  void check(const std::string& name) {
    const fs::path path = fs::path(QV_TEST_DATA_DIR) / ("golden_" + name + ".png");
    if (std::getenv("QV_UPDATE_GOLDENS")) {
      bitmap.SaveToPng(path);
      return;
    }
    const ui::Bitmap expected = ui::Bitmap::LoadFromPng(path);
    // Equal sizes let one index run over both pixel arrays below. A failed ASSERT leaves only this
    // function, so the caller goes on to the next picture.
    ASSERT_EQ(expected.Width(), bitmap.Width());
    ASSERT_EQ(expected.Height(), bitmap.Height());
    int differing = 0;
    for (std::size_t k = 0; k < expected.pixels().size(); ++k)
      differing += expected.pixels()[k] != bitmap.pixels()[k];
    EXPECT_EQ(differing, 0) << name;
  }

  ui::Bitmap bitmap{420, 300};
};

TEST_F(GoldenTest, EveryMoleculeInEveryModel) {
  struct Molecule {
    const char* name;
    std::function<void()> build;
    double zoom;
  } molecules[] = {
      {"benzene", [] { buildBenzene(); }, 34},
      // Large enough that the box and many waters lie beyond the picture's edges.
      {"water_box", [] { buildWaterBox(4); }, 28},
      {"peptide", [] { buildPeptide(5); }, 24},
  };
  struct Model {
    const char* name;
    bool bs1, bs2, wire, spaceFill, labels;
  } models[] = {
      {"bs1", true, false, false, false, false},
      {"bs2", false, true, false, false, true},
      {"wire", false, false, true, false, false},
      {"spacefill", false, false, false, true, false},
  };
  for (const Molecule& molecule : molecules) {
    // SetUp runs once for the whole test, and buildBenzene bonds atoms by fixed numbers 1 to 12,
    // so each molecule needs an empty store.
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::ResetViewFrame();
    molecule.build();
    for (const Model& m : models) {
      const std::string name = std::string(molecule.name) + "_" + m.name;
      SCOPED_TRACE(name);
      MainView view(bitmap);
      view.state.ViewOffsetX = bitmap.Width() / 2;
      view.state.ViewOffsetY = bitmap.Height() / 2;
      view.state.ViewZoom = molecule.zoom;
      view.state.PerspectiveStrength = 0.3;
      view.flags.BS1 = m.bs1;
      view.flags.BS2 = m.bs2;
      view.flags.Wire = m.wire;
      view.flags.spaceFill = m.spaceFill;
      // Only the bs2 row has labels set, so benzene_bs2 alone turns this on.
      view.flags.Check1 = m.labels && std::string(molecule.name) == "benzene";
      view.flags.meSh = m.spaceFill;
      view.fields.listHasSelection = true;
      view.RedrawMainView();
      check(name);
    }
  }
}

}  // namespace
}  // namespace view::testing
