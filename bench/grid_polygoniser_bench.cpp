// Polygonising an analytic two-lobe orbital on grids up to 200^3 and writing the scene:
// the time per million cells should stay flat as the grid grows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tools/grid/polygoniser.h"

namespace {

std::vector<float> twoLobes(int n) {
  std::vector<float> v;
  v.reserve(static_cast<std::size_t>(n) * n * n);
  const float scale = 8.0f / static_cast<float>(n - 1);
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const float x = (i - (n - 1) / 2.0f) * scale, y = (j - (n - 1) / 2.0f) * scale,
                    z = (k - (n - 1) / 2.0f) * scale;
        v.push_back(x * std::exp(-(x * x + y * y + z * z) / 2.0f));  // a p orbital
      }
  return v;
}

void BM_PolygoniseAndWrite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<float> values = twoLobes(n);
  const auto dir = std::filesystem::temp_directory_path() / "qv_grid_bench";
  std::filesystem::create_directories(dir);
  grid::SurfaceJob job;
  job.nx = job.ny = job.nz = n;
  job.values = &values;
  job.steps = {{{0.05f, 0, 0}, {0, 0.05f, 0}, {0, 0, 0.05f}}};
  job.vertexCapacity = static_cast<std::size_t>(-1);
  job.faceCapacity = static_cast<std::size_t>(-1);
  std::size_t vertices = 0;
  for (auto _ : state) {
    grid::OutputUnit vrml(20, dir / "temp.wrl"), scene(21, dir / "quorva_temp.gld"),
        log(22, dir / "log.txt");
    grid::SurfaceOutputs outputs{vrml, scene, log, stdout};
    float low = 0, high = 0;
    for (float isovalue : {0.05f, -0.05f}) {
      job.isovalue = isovalue;
      vertices = grid::csuba(job, outputs, low, high);
    }
  }
  const double cells = std::pow(n - 1, 3);
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["s_per_Mcell"] = benchmark::Counter(
      cells / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PolygoniseAndWrite)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
