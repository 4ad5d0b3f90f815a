// Sterimol parameters of substituents of 50, 200 and 800 atoms. The hull search tests every
// circle pair's tangents against every circle, so it grows with the cube of the circles that
// survive the projection (the "circles" counter): compare the times against it.
#include <benchmark/benchmark.h>

#include <random>

#include "analysis/sterimol/sterimol.h"
#include "fileio/forms/process_tables.h"
#include "fileio/molecule_data.h"
#include "model/element_table.h"

namespace {

// A random blob of atoms bonded to the group's first atom, on a bond along x; the group is
// every atom but the base.
fileio::MoleculeData buildGroup(int atoms, sterimol::SterimolGroup& group) {
  model::ElementEntries.radius[6] = 1.7;
  model::ElementEntries.radius[1] = 1.2;
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> across(-4, 4);
  std::uniform_real_distribution<double> along(2.5, 12);
  fileio::MoleculeData m;
  const auto add = [&m](int element, double x, double y, double z) {
    fileio::MoleculeAtom a;
    a.symbol = element == 6 ? "C" : "H";
    a.element = element;
    a.x = x, a.y = y, a.z = z;
    m.atoms.push_back(a);
    return static_cast<int>(m.atoms.size());
  };
  const int base = add(6, 0, 0, 0);
  const int target = add(6, 1.5, 0, 0);
  m.bonds.push_back({base, target, 1});
  for (int i = 2; i < atoms; ++i)
    m.bonds.push_back({target, add(i % 3 == 0 ? 6 : 1, along(rng), across(rng), across(rng)), 1});
  group.assign(m.atoms.size(), 1);
  group[0] = 0;
  return m;
}

void BM_Sterimol(benchmark::State& state) {
  sterimol::SterimolGroup group;
  const fileio::MoleculeData m = buildGroup(static_cast<int>(state.range(0)), group);
  sterimol::TSterimol s;
  for (auto _ : state) {
    s.Calculate(m, group, nullptr);
    benchmark::DoNotOptimize(s.BVector);
  }
  state.counters["circles"] = static_cast<double>(s.TargetAtoms2d.size());
}
BENCHMARK(BM_Sterimol)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

}  // namespace
