// Sterimol parameters of substituents of 50, 200 and 800 atoms. The hull search tests every
// circle pair's tangents against every circle, so it grows with the cube of the circles that
// survive the projection (the "circles" counter): compare the times against it.
#include <benchmark/benchmark.h>

#include <random>

#include "analysis/sterimol/sterimol.h"
#include "model/element_table.h"
#include "model/molecule_store.h"

namespace {

// A random blob of atoms bonded to the group's first atom, on a bond along x.
void buildGroup(int atoms) {
  model::ResetStore();
  model::ElementRadius[6] = 1.7;
  model::ElementRadius[1] = 1.2;
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> across(-4, 4);
  std::uniform_real_distribution<double> along(2.5, 12);
  const int base = model::addAtom("C", 6, 0, 0, 0);
  const int target = model::addAtom("C", 6, 1.5, 0, 0);
  model::addBond(base, target, 1);
  for (int i = 2; i < atoms; ++i) {
    const int element = i % 3 == 0 ? 6 : 1;
    const int a =
        model::addAtom(element == 6 ? "C" : "H", element, along(rng), across(rng), across(rng));
    model::addBond(target, a, 1);
  }
}

void BM_Sterimol(benchmark::State& state) {
  buildGroup(static_cast<int>(state.range(0)));
  sterimol::TSterimol s;
  for (auto _ : state) {
    s.Calculate(1, 2, nullptr);
    benchmark::DoNotOptimize(s.BVector);
  }
  state.counters["circles"] = static_cast<double>(s.TargetAtoms2d.size());
  model::ResetStore();
}
BENCHMARK(BM_Sterimol)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

}  // namespace
