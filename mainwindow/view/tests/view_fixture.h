// A small element table, a fresh store and a 200 × 200 view with its origin in the middle,
// white background and the start zoom, for the view's pixel tests.
#pragma once

#include <gtest/gtest.h>

#include "fileio/forms/process_tables.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mainwindow/view/main_view.h"
#include "mainwindow/view/md_cell_seam.h"
#include "mainwindow/view/view_hooks.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/view_frame.h"
#include "ui/bitmap.h"

namespace view::testing {

// Atomic numbers, used as indexes into the element table; 109 is the entry for dummy atoms.
inline constexpr int kH = 1, kC = 6, kO = 8, kDummy = 109;

// Gives each test the same known state. The store, element table, colours and hooks are
// process-wide, so whatever a test relies on has to be set here and not inherited from the test
// before.
class ViewFixture : public ::testing::Test {
 protected:
  // The store is emptied before its arrays are allocated, and the colours are set before
  // ClearMainView, which fills the picture with BackColor.
  void SetUp() override {
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::SuspendUpdates = 0;
    model::ElementEntries.count = 112;
    model::ResetViewFrame();
    element(kH, "H", 1.2, 255, 255, 255);
    element(kC, "C", 1.7, 128, 128, 128);
    element(kO, "O", 1.52, 255, 0, 0);
    element(kDummy, "X", 1.0, 0, 200, 0);
    fileio::BackColor = {255, 255, 255};
    fileio::BondColor = {200, 200, 200};
    fileio::TextColor = {0, 0, 0};
    mdCellSeam() = {};
    viewHooks() = {};
    view.state.ViewOffsetX = 100;
    view.state.ViewOffsetY = 100;
    // Optional layers are off so that a test sees only the pixels it asks for.
    view.flags.molinfo = false;
    view.flags.viewAxis = false;
    view.flags.setDipoleOn = false;
    view.ClearMainView();
  }
  // Hooks set by a test may refer to its locals and must not reach the next test.
  void TearDown() override {
    mdCellSeam() = {};
    viewHooks() = {};
  }
  static void element(int e, const char* symbol, double radius, int r, int g, int b) {
    model::ElementEntries.symbol[e] = symbol;
    model::ElementEntries.radius[e] = radius;
    // Dummy atoms weigh nothing, so they add nothing to a mass sum.
    model::ElementEntries.mass[e] = e == kH ? 1 : e == kC ? 12 : e == kO ? 16 : 0;
    model::ElementEntries.typeName[e].clear();
    // The first index is the colour channel, counted from 1.
    model::ElementEntries.rgb[1][e] = r;
    model::ElementEntries.rgb[2][e] = g;
    model::ElementEntries.rgb[3][e] = b;
  }
  ui::TColor at(int x, int y) const { return bitmap.pixel(x, y); }
  // How many pixels of the row y (x0 .. x1) have the colour.
  int countInRow(int y, int x0, int x1, ui::TColor color) const {
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += bitmap.pixel(x, y) == color;
    return n;
  }
  int countAll(ui::TColor color) const {
    int n = 0;
    for (const ui::TColor c : bitmap.pixels()) n += c == color;
    return n;
  }

  // Declared before the view, which is constructed on it: members are built in this order and
  // destroyed in reverse.
  ui::Bitmap bitmap{200, 200};
  MainView view{bitmap};
};

}  // namespace view::testing
