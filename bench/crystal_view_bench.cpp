// The crystal views' redraws of a 7 x 7 x 7 block (as the cleave mode repeats it) of a 6-atom
// cell (rutile) and of a 100-atom cell, in the shaded (BS2) and the fast (BS1) drawing, on an
// 800 x 600 view: per UpdateView, and per drag event (a turn of the camera, then the view
// redrawn while m_bDragging is set, so that blocks of more than 500 atoms draw fast).
#include <benchmark/benchmark.h>

#include <memory>

#include "crystal/crystal_model.h"
#include "crystal/views/crystal_view.h"
#include "crystal/views/tests/rutile.h"
#include "model/atom_param.h"
#include "ui/container_controls.h"

namespace {

using crystal::views::TCrystalView;
using crystal::views::TCrystalViewParam;

// A P 1 cell of 100 carbon atoms on a 5 x 5 x 4 grid 1.5 Å apart, bonded to their neighbours.
void hundredAtoms(model::TCrystal& c) {
  c.SetConstants(7.5, 7.5, 6.0, 90, 90, 90);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      for (int k = 0; k < 4; ++k)
        c.m_FracAsym.Add(model::TAtom::Create(6, i / 5.0 + 0.05, j / 5.0 + 0.05, k / 4.0 + 0.05));
}

struct Scene {
  explicit Scene(bool bigCell) : model(elements()) {
    if (bigCell) {
      model.m_Crystal.m_FracAsym.DeleteAll();
      hundredAtoms(model.m_Crystal);
      model.m_Crystal.m_nA = model.m_Crystal.m_nB = model.m_Crystal.m_nC = 7;
      model.RebuildAtomsBonds();
    } else {
      crystal::views::testing::makeRutile(model, 7);
    }
    image.SetBounds(0, 0, 800, 600);
    picture.SetBounds(0, 0, 800, 600);
    param.m_dFactorZoom = bigCell ? 0.25 : 0.4;
    view = std::make_unique<TCrystalView>(image, picture, model, param, elements(), true);
    view->m_Camera.SetEye({3, 5, 10});
    view->m_Camera.SetUp({0, 1, 0});
  }
  static const model::TAtomParam& elements() {
    static const model::TAtomParam table = [] {
      model::TAtomParam t;
      t.ReadParam(QV_ELEMENT_FILE, 0);
      return t;
    }();
    return table;
  }
  crystal::TCrystalModel model;
  TCrystalViewParam param;
  ui::Image image{"Image"};
  ui::PaintBox picture{"Picture"};
  std::unique_ptr<TCrystalView> view;
};

// Arguments: 0 the 6-atom cell, 1 the 100-atom cell; the drawing method.
void BM_UpdateView(benchmark::State& state) {
  Scene scene(state.range(0) == 1);
  scene.param.m_eDrawMethod = static_cast<crystal::views::TDrawMethod>(state.range(1));
  for (auto _ : state) scene.view->UpdateView();
  state.counters["atoms"] = scene.model.m_Atoms.GetCount();
  state.counters["bonds"] = scene.model.m_Bonds.GetCount();
}
BENCHMARK(BM_UpdateView)
    ->ArgsProduct({{0, 1}, {crystal::views::DRAW_BS2, crystal::views::DRAW_BS1}})
    ->ArgNames({"cell100", "method"})
    ->Unit(benchmark::kMillisecond);

void BM_DragEvent(benchmark::State& state) {
  Scene scene(state.range(0) == 1);
  scene.param.m_eDrawMethod = static_cast<crystal::views::TDrawMethod>(state.range(1));
  scene.param.m_bDragging = true;
  for (auto _ : state) {
    scene.view->RotateCamera({3, 1});
    scene.view->UpdateView();
  }
  state.counters["atoms"] = scene.model.m_Atoms.GetCount();
}
BENCHMARK(BM_DragEvent)
    ->ArgsProduct({{0, 1}, {crystal::views::DRAW_BS2, crystal::views::DRAW_BS1}})
    ->ArgNames({"cell100", "method"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
