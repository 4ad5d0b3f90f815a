// One F m -3 m cell of 250 to 4,000 general sites (192 images each) built by the crystal
// maker: merging the coincident images should grow linearly with the images.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "crystal/crystal_maker.h"

namespace {

model::TCrystal largeCell(int sites) {
  model::TCrystal crystal;
  crystal.SetConstants(40, 40, 40, 90, 90, 90);
  crystal.m_iSG = 225;
  crystal.m_iSt = 1;
  crystal.m_bDeleteBoundary = true;
  // A fixed linear congruential sequence, so every run builds the same cell.
  std::uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>((state >> 8) % 100000) / 100000.0;
  };
  for (int i = 0; i < sites; ++i) {
    const double x = next(), y = next(), z = next();
    crystal.m_FracAsym.Add(model::TAtom::Create(6, x, y, z));
  }
  return crystal;
}

void BuildLargeFaceCentredCell(benchmark::State& state) {
  const model::TCrystal start = largeCell(static_cast<int>(state.range(0)));
  int atoms = 0;
  for (auto _ : state) {
    model::TCrystal crystal = start;
    crystal::TCrystalMaker().MakeCryst(crystal);
    atoms = crystal.m_CartSymm.GetCount();
    benchmark::DoNotOptimize(atoms);
  }
  state.counters["atoms"] = atoms;
  state.SetComplexityN(state.range(0) * 192);
}
BENCHMARK(BuildLargeFaceCentredCell)
    ->RangeMultiplier(2)
    ->Range(250, 4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
