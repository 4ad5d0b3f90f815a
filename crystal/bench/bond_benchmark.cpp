// Bonds of a silicon supercell of 12,500 to 100,000 atoms, built by the crystal maker.
#include <benchmark/benchmark.h>

#include <cmath>

#include "crystal/connect.h"
#include "crystal/crystal_maker.h"

namespace {

model::TGroup<model::TAtom> supercell(int atoms) {
  model::TCrystal crystal;
  crystal.SetConstants(5.4307, 5.4307, 5.4307, 90, 90, 90);
  crystal.m_iSG = 227;
  crystal.m_iSt = 1;
  crystal.m_bDeleteBoundary = true;
  crystal.m_FracAsym.Add(model::TAtom::Create(14, 0, 0, 0));
  // Eight atoms a cell; the block grows along a only, so its size follows `atoms` exactly.
  crystal.m_nA = atoms / 8 / 25;
  crystal.m_nB = 5;
  crystal.m_nC = 5;
  crystal::TCrystalMaker().Execute(crystal);
  return crystal.m_CartSymm;
}

void FindBondsInSupercell(benchmark::State& state) {
  const auto atoms = supercell(static_cast<int>(state.range(0)));
  model::TAtomParam param;
  // An empty table knows no radii: silicon's, in Å, is set by hand so no element file is read.
  param.m_covalentRadius[14] = 1.11;
  model::TGroup<model::TBond> bonds;
  for (auto _ : state) {
    crystal::TConnect::FindBonds(atoms, bonds, param);
    benchmark::DoNotOptimize(bonds);
  }
  state.counters["atoms"] = atoms.GetCount();
  state.counters["bonds"] = bonds.GetCount();
  state.SetComplexityN(atoms.GetCount());
}
BENCHMARK(FindBondsInSupercell)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
