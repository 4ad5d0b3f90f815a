// The polygoniser on the two-lobe orbital at ±0.05 on grids of 50³ to 300³, polygonising
// alone and with its VRML and scene files written, beside scikit-image's marching_cubes on
// the same grids in the same run (python3 is called beside each of our timed runs). The
// time per million cells should stay flat from 100³ up; "vs_skimage" is our time over
// scikit-image's, ours the mean of the benchmark's runs and scikit-image's the best of three;
// "best_vs_skimage" takes the best on both sides. Neither side's time includes reading the
// grid; only ours writes files.
// Each written run's files are checked against the checksums of the polygoniser's output
// with the vertices of crossed edges shared between faces.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/tests/checksum.h"
#include "tools/grid/polygoniser.h"
#include "tools/grid/tests/orbital_grids.h"

namespace {

namespace fs = std::filesystem;

constexpr float kIsovalue = 0.05f;

const fs::path& scratch() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / "qv_grid_bench";
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

const std::vector<float>& orbital(int n) {
  // Made once per size and kept: building the grid is not what is timed.
  static std::map<int, std::vector<float>> grids;
  auto [it, added] = grids.try_emplace(n);
  if (added) it->second = grid::testing::twoLobes(n, n, n);
  return it->second;
}

grid::SurfaceJob job(int n) {
  grid::SurfaceJob j;
  j.nx = j.ny = j.nz = n;
  j.values = &orbital(n);
  j.steps = {{{0.05f, 0, 0}, {0, 0.05f, 0}, {0, 0, 0.05f}}};
  // No cap on vertices or faces, so the largest grid is not cut short.
  j.vertexCapacity = static_cast<std::size_t>(-1);
  j.faceCapacity = static_cast<std::size_t>(-1);
  return j;
}

// Seconds scikit-image takes for both isovalues on the same grid: the best of three runs
// of marching_cubes on the grid's raw floats, loaded before the clock starts. Timed anew
// for every benchmark, right beside our own runs, so that each ratio pairs two times taken
// under the same load.
double scikitImageSeconds(int n) {
  // Raw floats, so numpy loads them without a parser; written once per size and run.
  const fs::path raw = scratch() / ("grid" + std::to_string(n) + ".f32");
  static std::set<int> written;
  if (written.insert(n).second) {
    const std::vector<float>& values = orbital(n);
    std::ofstream out(raw, std::ios::binary);
    out.write(reinterpret_cast<const char*>(values.data()),
              static_cast<std::streamsize>(values.size() * sizeof(float)));
  }
  const std::string script =
      "import sys, time, numpy as np\n"
      "from skimage import measure\n"
      "n = int(sys.argv[2])\n"
      "u = np.fromfile(sys.argv[1], dtype=np.float32).reshape(n, n, n)\n"
      "best = 1e30\n"
      "for _ in range(3):\n"
      "    t = time.perf_counter()\n"
      "    for level in (0.05, -0.05):\n"
      "        measure.marching_cubes(u, level=level)\n"
      "    best = min(best, time.perf_counter() - t)\n"
      "print(best)\n";
  const fs::path scriptFile = scratch() / "marching_cubes.py";
  std::ofstream(scriptFile) << script;
  const std::string command =
      "/usr/bin/python3 " + scriptFile.string() + " " + raw.string() + " " + std::to_string(n);
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run python3");
  char buffer[64] = {};
  const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
  if (pclose(pipe) != 0 || !read) throw std::runtime_error("scikit-image did not run");
  return std::stod(buffer);
}

// FNV-1a checksums of the VRML file, the scene file and the log.
const std::map<int, std::array<const char*, 3>> kGolden = {
    {50, {"b3a7ce129764aebf", "0bb3b40618c93f91", "d4a92d58983cbc95"}},
    {100, {"18bec8c2b03514e3", "c2fa9ca480c52493", "a6cc484f2d36e8b1"}},
    {200, {"821663fb18d94315", "3cc05b09817c8c73", "320ba88e587c3605"}},
    {300, {"97c71ccd9aea702b", "b1d17621d1cfd42b", "b4574812c308fd45"}},
};

bool matchesGolden(int n) {
  const std::array<const char*, 3> names = {"temp.wrl", "quorva_temp.gld", "log.txt"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::ifstream f(scratch() / names[i], std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(f), {}};
    if (platform::testing::checksum(bytes) != kGolden.at(n)[i]) return false;
  }
  return true;
}

void report(benchmark::State& state, int n, double secondsPerIteration, double bestSeconds,
            std::size_t vertices, double skimage) {
  // n points a side make n - 1 cells a side.
  const double cells = std::pow(n - 1, 3);
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["ms_per_Mcell"] = secondsPerIteration * 1e3 / (cells / 1e6);
  state.counters["skimage_ms"] = skimage * 1e3;
  state.counters["vs_skimage"] = secondsPerIteration / skimage;
  // The same statistic on both sides: our fastest run over scikit-image's fastest.
  state.counters["best_vs_skimage"] = bestSeconds / skimage;
}

// Runs `once` per iteration and reports its mean time beside scikit-image's, which is
// timed after ours, or before it with QV_PEER_FIRST=1 in the environment (so that paired
// runs can alternate the order).
template <typename Once>
void timed(benchmark::State& state, Once once) {
  const int n = static_cast<int>(state.range(0));
  grid::SurfaceJob j = job(n);
  const char* peerFirst = std::getenv("QV_PEER_FIRST");
  const bool before = peerFirst != nullptr && std::string(peerFirst) == "1";
  double skimage = before ? scikitImageSeconds(n) : 0.0;
  std::size_t vertices = 0;
  double total = 0.0, best = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    vertices = once(j);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    total += seconds;
    best = std::min(best, seconds);
  }
  if (!before) skimage = scikitImageSeconds(n);
  report(state, n, total / static_cast<double>(state.iterations()), best, vertices, skimage);
}

void BM_Polygonise(benchmark::State& state) {
  timed(state, [](grid::SurfaceJob& j) {
    std::size_t vertices = 0;
    // Both lobes, the positive and the negative isovalue, as an orbital is drawn.
    for (float isovalue : {kIsovalue, -kIsovalue}) {
      j.isovalue = isovalue;
      const grid::Polygonised surface = grid::polygonise(j);
      vertices = surface.vertices.size();
      benchmark::DoNotOptimize(surface.samples.data());
    }
    return vertices;
  });
}
BENCHMARK(BM_Polygonise)->Arg(50)->Arg(100)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_PolygoniseAndWrite(benchmark::State& state) {
  timed(state, [](grid::SurfaceJob& j) {
    std::size_t vertices = 0;
    grid::OutputUnit vrml(20, scratch() / "temp.wrl"), scene(21, scratch() / "quorva_temp.gld"),
        log(22, scratch() / "log.txt");
    grid::SurfaceOutputs outputs{vrml, scene, log, stdout};
    float low = 0, high = 0;
    for (float isovalue : {kIsovalue, -kIsovalue}) {
      j.isovalue = isovalue;
      vertices = grid::csuba(j, outputs, low, high);
    }
    return vertices;
  });
  if (!matchesGolden(static_cast<int>(state.range(0))))
    state.SkipWithError("the files differ from the golden output");
}
BENCHMARK(BM_PolygoniseAndWrite)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace
