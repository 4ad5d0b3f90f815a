// Copy Group's copies: a water molecule 20 × 20 × 20 (24,000 atoms) and a 30-atom chain
// 10 × 10 × 10 (30,000 atoms), each at several sizes so the growth with the atoms added
// shows (it should be about linear: each new atom's anchor comes from a grid of cells).
#include <benchmark/benchmark.h>

#include "mainwindow/edit/copy_group.h"
#include "model/molecule_store.h"

namespace {

void addAtom(const char* symbol, double x, double y, double z, int na, int nb, int nc) {
  model::MoleculeStore& s = model::Store();
  const int i = model::addAtom(symbol, 0, x, y, z);
  s.AtomNA[i] = na;
  s.AtomNB[i] = nb;
  s.AtomNC[i] = nc;
  s.AtomWork[i] = 1;
}

void water() {
  model::ResetStore();
  model::AllocAtomArrays();
  addAtom("O", 0, 0, 0, 0, 0, 0);
  addAtom("H", 0.96, 0, 0, 1, 0, 0);
  addAtom("H", -0.24, 0.93, 0, 1, 2, 0);
}

// A zig-zag chain of ten carbons with two hydrogens each, about 12 Å long.
void chain() {
  model::ResetStore();
  model::AllocAtomArrays();
  for (int i = 0; i < 10; ++i) {
    const double x = 1.26 * i, y = (i % 2) * 0.89;
    addAtom("C", x, y, 0, i > 0 ? 3 * i - 2 : 0, i > 1 ? 3 * i - 5 : 0, i > 2 ? 3 * i - 8 : 0);
    const int c = 3 * i + 1;
    addAtom("H", x, y + (i % 2 ? 0.63 : -0.63), 0.89, c, c > 1 ? c - 3 : 0, 0);
    addAtom("H", x, y + (i % 2 ? 0.63 : -0.63), -0.89, c, c + 1, 0);
  }
}

// n positions along each axis; the steps keep the copies apart as in a solvent box.
void copies(benchmark::State& state, void (*build)(), double dx, double dy, double dz) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    build();
    state.ResumeTiming();
    benchmark::DoNotOptimize(edit::CopyMarkedGroup({dx, dy, dz, n, n, n}));
  }
  state.counters["atoms"] = model::Store().AtomCount;
}

void BM_CopyWater(benchmark::State& state) {
  copies(state, water, 3.1, 3.1, 3.1);
}
BENCHMARK(BM_CopyWater)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_CopyChain(benchmark::State& state) {
  copies(state, chain, 14.0, 4.0, 4.0);
}
BENCHMARK(BM_CopyChain)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
