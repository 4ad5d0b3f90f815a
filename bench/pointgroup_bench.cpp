// The point-group search on a 500-atom Td cluster: every candidate direction of the
// generate-and-test search is tested against all atoms, so this is its large case.
#include <benchmark/benchmark.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "tools/pointgroup/point_group_analysis.h"

namespace {

using pointgroup::Point;
using pointgroup::PointGroupAnalysis;
using pointgroup::SymAtom;

// The 24 operations of Td: the permutations of x, y, z with an even number of sign changes.
std::vector<Point> tdOrbit(const Point& p) {
  const std::array<std::array<double, 3>, 6> permutations = {{{p.x, p.y, p.z},
                                                              {p.y, p.z, p.x},
                                                              {p.z, p.x, p.y},
                                                              {p.y, p.x, p.z},
                                                              {p.x, p.z, p.y},
                                                              {p.z, p.y, p.x}}};
  const std::array<std::array<double, 3>, 4> signs = {
      {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}};
  std::vector<Point> orbit;
  for (const auto& q : permutations)
    for (const auto& s : signs) {
      const Point image{s[0] * q[0], s[1] * q[1], s[2] * q[2]};
      bool seen = false;
      for (const Point& o : orbit) seen = seen || pointgroup::lengthSquared(o - image) < 1e-12;
      if (!seen) orbit.push_back(image);
    }
  return orbit;
}

// 20 general orbits of 24 atoms, one of 12 on the mirror planes and two tetrahedra: 500.
PointGroupAnalysis tdCluster() {
  PointGroupAnalysis analysis;
  auto& elements = analysis.elements();
  elements.add(6, "C", 0.77);
  elements.add(1, "H", 0.32);
  auto add = [&](const Point& p, int element) {
    for (const Point& q : tdOrbit(p)) analysis.atoms().push_back({q, element});
  };
  for (int k = 0; k < 20; ++k) {
    const double r = 1.0 + 0.37 * k;
    add({r, 0.41 * r + 0.1, 0.17 * r + 0.05}, k % 2);
  }
  add({1.3, 1.3, 0.4}, 0);
  add({0.9, 0.9, 0.9}, 1);
  add({-2.1, -2.1, -2.1}, 0);
  if (analysis.atoms().size() != 500) throw std::logic_error("the cluster must have 500 atoms");
  return analysis;
}

void AnalyseTdCluster500(benchmark::State& state) {
  const PointGroupAnalysis cluster = tdCluster();
  for (auto _ : state) {
    PointGroupAnalysis analysis = cluster;
    analysis.Analyse();
    if (analysis.NamePointGroup() != "Td") state.SkipWithError("the cluster is not named Td");
    benchmark::DoNotOptimize(analysis.properAxes().data());
  }
}
BENCHMARK(AnalyseTdCluster500)->Unit(benchmark::kMillisecond);

}  // namespace
