// The point-group search on Td clusters of 100, 500 and 2,000 atoms and on the C60 and C240
// cages: the candidate operations grow with the atom count, so these are its large cases.
// The "atoms" counter of each run gives the growth: compare the times against it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tools/pointgroup/point_group_analysis.h"
#include "tools/pointgroup/tests/clusters.h"

namespace {

using pointgroup::PointGroupAnalysis;

PointGroupAnalysis loaded(const std::vector<pointgroup::testing::TestAtom>& atoms) {
  PointGroupAnalysis analysis;
  analysis.elements() = pointgroup::testing::testElements();
  for (const auto& atom : atoms)
    analysis.atoms().push_back(
        {atom.position, pointgroup::FindElementIndex(atom.symbol, analysis.elements())});
  return analysis;
}

void analyse(benchmark::State& state, const std::vector<pointgroup::testing::TestAtom>& atoms,
             const std::string& symbol) {
  const PointGroupAnalysis input = loaded(atoms);
  for (auto _ : state) {
    // A fresh copy each time, so every run analyses the same input.
    PointGroupAnalysis analysis = input;
    analysis.Analyse();
    if (analysis.NamePointGroup() != symbol) state.SkipWithError("the group is named otherwise");
    benchmark::DoNotOptimize(analysis.properAxes().data());
  }
  state.counters["atoms"] = static_cast<double>(atoms.size());
}

void AnalyseTdCluster(benchmark::State& state) {
  analyse(state, pointgroup::testing::tdCluster(static_cast<int>(state.range(0))), "Td");
}
BENCHMARK(AnalyseTdCluster)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void AnalyseC60(benchmark::State& state) {
  analyse(state, pointgroup::testing::fullereneCage(false), "Ih");
}
BENCHMARK(AnalyseC60)->Unit(benchmark::kMillisecond);

void AnalyseC240(benchmark::State& state) {
  analyse(state, pointgroup::testing::fullereneCage(true), "Ih");
}
BENCHMARK(AnalyseC240)->Unit(benchmark::kMillisecond);

}  // namespace
