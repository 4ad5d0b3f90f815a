// The main view's drawing: the canvas primitives the models lean on, and whole redraws of a
// 5,000-atom water box and a 5,000-atom peptide at the window's start size (788 × 552) in
// each model at zoom slider 100 and 300, with the BS1 repaint a mouse drag of more than 500
// atoms uses.
#include <benchmark/benchmark.h>

#include <cmath>

#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mainwindow/view/main_view.h"
#include "mainwindow/view/tests/golden_molecules.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/view_frame.h"
#include "ui/canvas.h"

namespace {

// 3,000 shaded three-layer sticks 30 pixels long.
void BM_CanvasShortSticks(benchmark::State& state) {
  ui::Bitmap bitmap(788, 552);
  ui::Canvas canvas(bitmap);
  for (auto _ : state) {
    for (int k = 0; k < 3000; ++k) {
      // Steps of 37 and 53 scatter the sticks over the whole bitmap.
      const int x = 20 + k * 37 % 740, y = 20 + k * 53 % 500;
      for (const int width : {10, 8, 3}) {
        canvas.Pen.Width = width;
        canvas.MoveTo(x, y);
        // 21 pixels each way: about 30 along the stick.
        canvas.LineTo(x + 21, y + 21);
      }
    }
    benchmark::DoNotOptimize(bitmap.pixels().data());
  }
}
BENCHMARK(BM_CanvasShortSticks)->Unit(benchmark::kMillisecond);

// 300 sticks 150 pixels long and 34 wide, as the bond width at zoom slider 300.
void BM_CanvasWideSticks(benchmark::State& state) {
  ui::Bitmap bitmap(788, 552);
  ui::Canvas canvas(bitmap);
  canvas.Pen.Width = 34;
  for (auto _ : state) {
    for (int k = 0; k < 300; ++k) {
      const int x = k * 37 % 700, y = k * 53 % 500;
      canvas.MoveTo(x, y);
      // 106 pixels each way: about 150 along the stick.
      canvas.LineTo(x + 106, y + 106);
    }
    benchmark::DoNotOptimize(bitmap.pixels().data());
  }
}
BENCHMARK(BM_CanvasWideSticks)->Unit(benchmark::kMillisecond);

// 1,000 filled discs 100 pixels across, all wholly off the bitmap.
void BM_CanvasDiscsOffTheBitmap(benchmark::State& state) {
  ui::Bitmap bitmap(788, 552);
  ui::Canvas canvas(bitmap);
  for (auto _ : state) {
    for (int k = 0; k < 1000; ++k) {
      const int x = 900 + k % 50 * 10, y = -400 + k / 50 * 20;
      canvas.Ellipse(x, y, x + 100, y + 100);
    }
    benchmark::DoNotOptimize(bitmap.pixels().data());
  }
}
BENCHMARK(BM_CanvasDiscsOffTheBitmap)->Unit(benchmark::kMillisecond);

enum Molecule { kWaterBox, kPeptide };
enum Model { kBs2, kBs1, kWire, kSpaceFill, kDrag };

void setUp(Molecule molecule) {
  static bool loaded = false;
  if (!loaded) fileio::loadParam(QV_ELEMENT_FILE, fileio::LoadAll);
  loaded = true;
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::ResetViewFrame();
  model::SuspendUpdates = 0;
  if (molecule == kWaterBox)
    view::testing::buildWaterBox(12);  // 5,184 atoms with the corners
  else
    view::testing::buildPeptide(834);  // 5,004 atoms
}

void BM_Redraw(benchmark::State& state) {
  const auto molecule = static_cast<Molecule>(state.range(0));
  const auto drawn = static_cast<Model>(state.range(1));
  const int slider = static_cast<int>(state.range(2));
  setUp(molecule);
  ui::Bitmap bitmap(788, 552);
  view::MainView view(bitmap);
  // The middle of the 788 × 552 bitmap.
  view.state.ViewOffsetX = 394;
  view.state.ViewOffsetY = 276;
  view.state.ViewZoom = view::ViewZoomOfSlider(slider);
  view.flags.BS2 = drawn == kBs2;
  view.flags.BS1 = drawn == kBs1;
  view.flags.Wire = drawn == kWire;
  view.flags.spaceFill = drawn == kSpaceFill;
  view.fields.stickW = std::to_string(10);
  for (auto _ : state) {
    if (drawn == kDrag)
      view.DrawQuickPreview(false);
    else
      view.RedrawMainView();
    benchmark::DoNotOptimize(bitmap.pixels().data());
  }
  state.counters["atoms"] = model::Store().AtomCount;
}
BENCHMARK(BM_Redraw)
    ->ArgNames({"molecule", "model", "slider"})
    ->ArgsProduct({{kWaterBox, kPeptide}, {kBs2, kBs1, kWire, kSpaceFill, kDrag}, {100, 300}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
