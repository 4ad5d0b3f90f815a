// One repaint of the spectrum windows at their largest: the UV-Vis window with 2000
// transitions (2000 x 1001 exponentials, recomputed on every repaint) and the vibrational
// window with 3,000 modes and all five curves recomputed and drawn.
#include <benchmark/benchmark.h>

#include <memory>

#include "analysis/orbitals/forms/form_ir.h"
#include "analysis/spectra/forms/form_uvvis.h"
#include "model/molecule_store.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/std_controls.h"

namespace {

void BM_UvVisRepaint2000Transitions(benchmark::State& state) {
  model::ResetStore();
  model::MoleculeStore& s = model::Store();
  s.ExcCount = 2000;
  for (int k = 1; k <= 2000; ++k) {
    s.ExcTransition[k] = 100 + 0.1 * k;
    s.ExcStrength[k] = 0.001 * (k % 97);
  }
  ui::Application app;
  app.CreateForm<ui::Form>("FormMain");
  auto& uv = app.CreateForm<spectra::TFormUVVIS>();
  for (auto _ : state) {
    uv.Picture1->paint();
    benchmark::DoNotOptimize(uv.curve().y[500]);
  }
}
BENCHMARK(BM_UvVisRepaint2000Transitions)->Unit(benchmark::kMillisecond);

void BM_IrRepaint3000ModesFiveCurves(benchmark::State& state) {
  model::ResetStore();
  model::MoleculeStore& s = model::Store();
  model::EnsureVibrationCapacity(3000);
  s.VibCount = s.VibIRCount = s.VibRamanCount = s.VibDepolPCount = s.VibDepolUCount =
      s.VibVCDCount = 3000;
  for (int i = 1; i <= 3000; ++i) {
    s.VibFreq[i] = 1.3 * i;
    s.VibIR[i] = i % 13;
    s.VibRaman[i] = i % 7;
    s.VibDepolP[i] = 0.75;
    s.VibDepolU[i] = 0.5;
    s.VibVCD[i] = (i % 5) - 2;
  }
  ui::Application app;
  app.CreateForm<ui::Form>("FormMain");
  auto& ir = app.CreateForm<orbitals::TFormIR>();
  ir.ShowFormIR();
  for (auto _ : state) {
    ir.recomputeCurves();
    ir.draw();
    benchmark::DoNotOptimize(ir.curve(orbitals::VibKind::VCD)[500]);
  }
}
BENCHMARK(BM_IrRepaint3000ModesFiveCurves)->Unit(benchmark::kMillisecond);

}  // namespace
