// The point-group search on Td clusters of 100, 500 and 2,000 atoms, on the C60 and C240
// cages, on disordered molecules of 1,000, 10,000 and 100,000 atoms and on cubic lattices of
// 3,375, 8,000 and 19,683 atoms beside Jmol (the peer, JmolData.jar of Debian's jmol) naming
// the same molecules (the lattices it can) in the same run: the candidate
// operations grow with the atom count, so these are its large cases. The "atoms" counter of
// each run gives the growth: compare the times against it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/jmol_point_group.h"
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

// One run each: the 100,000 atoms take seconds, and the peer's run far longer.
void AnalyseDisordered(benchmark::State& state) {
  analyse(state, pointgroup::testing::disorderedMolecule(static_cast<int>(state.range(0))), "C1");
}
BENCHMARK(AnalyseDisordered)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A simple cubic lattice: its crowded shells offer millions of candidate pairs, and every
// operation of Oh passes.
void AnalyseCubicLattice(benchmark::State& state) {
  analyse(state, pointgroup::testing::cubicLattice(static_cast<int>(state.range(0))), "Oh");
}
BENCHMARK(AnalyseCubicLattice)
    ->Arg(15)
    ->Arg(20)
    ->Arg(27)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Jmol's wall time includes the start of its Java machine (about a second here).
void jmolPeer(benchmark::State& state, const std::vector<pointgroup::testing::TestAtom>& atoms,
              const std::string& symbol) {
  if (!std::filesystem::exists(bench::kJmolJar)) {
    state.SkipWithError("no point-group peer is installed (JmolData.jar of the jmol package)");
    return;
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("pointgroup_bench_jmol_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (auto _ : state) {
    const auto [name, seconds] = bench::jmolPointGroup(atoms, dir);
    state.SetIterationTime(seconds);
    if (name == "failed")
      state.SkipWithError("Jmol did not name the group within its two minutes");
    else if (name != symbol)
      state.SkipWithError(("Jmol named the molecule \"" + name + "\"").c_str());
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  state.counters["atoms"] = static_cast<double>(atoms.size());
}

void JmolPeerDisordered(benchmark::State& state) {
  jmolPeer(state, pointgroup::testing::disorderedMolecule(static_cast<int>(state.range(0))), "C1");
}
BENCHMARK(JmolPeerDisordered)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void JmolPeerCubicLattice(benchmark::State& state) {
  jmolPeer(state, pointgroup::testing::cubicLattice(static_cast<int>(state.range(0))), "Oh");
}
// Small lattices only: here Jmol names a lattice of 216 atoms in 2 s (most of it its start)
// and none of 1,000 atoms or more within its two minutes.
BENCHMARK(JmolPeerCubicLattice)
    ->Arg(4)
    ->Arg(6)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
