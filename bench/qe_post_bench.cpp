// The plane-wave results' readers at the sizes of large runs: a cube of 100^3, 150^3 and
// 200^3 points (the grid of a large slab) completed to close its cell, and bands.dat files of
// 500, 1,000 and 2,000 k-points with 400 bands read and drawn into a Grace file. Both should
// grow linearly with the points: compare the times against the "values" counter.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engines/solid/qe_post.h"
#include "model/messages.h"
#include "model/number_text.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch(const std::string& name) {
  return fs::temp_directory_path() / ("qv_qe_post_bench_" + name);
}

void writeCube(const fs::path& path, int n) {
  std::ofstream out(path, std::ios::binary);
  // One atom (silicon, 14) at the origin; n points on each axis, every step the same 0.1 bohr
  // along x.
  out << " Cubefile created from PWScf calculation\nContains the selected quantity on a FFT grid\n"
      << "    1    0.000000    0.000000    0.000000\n";
  for (int k = 0; k < 3; ++k)
    out << model::FormatDot("%5d", {n}) << "    0.100000    0.000000    0.000000\n";
  out << "   14   14.000000    0.000000    0.000000    0.000000\n";
  std::string line;
  const long long total = 1LL * n * n * n;
  for (long long i = 0; i < total; ++i) {
    line += "  0.12345E-01";
    // Six values a line, as cube files hold them.
    if (i % 6 == 5 || i == total - 1) {
      line += '\n';
      out << line;
      line.clear();
    }
  }
}

void BM_CompleteCubeGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)) - 1;  // the completed cube has range(0) a side
  const fs::path in = scratch("in.cube"), out = scratch("out.cube");
  writeCube(in, n);
  for (auto _ : state)
    benchmark::DoNotOptimize(solid::CompleteCubeGridFile(in.string(), out.string()));
  state.counters["values"] = static_cast<double>(state.range(0)) * state.range(0) * state.range(0);
  fs::remove(in);
  fs::remove(out);
}
BENCHMARK(BM_CompleteCubeGrid)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

void writeBands(const fs::path& path, int nks, int nbnd) {
  std::ofstream out(path, std::ios::binary);
  out << model::FormatDot(" &plot nbnd=%4d, nks=%6d /\n", {nbnd, nks});
  for (int k = 0; k < nks; ++k) {
    out << model::FormatDot("           %f  0.000000  0.000000\n", {k * 0.001});
    std::string line;
    for (int b = 0; b < nbnd; ++b) {
      line += model::FormatDot("%9.3f", {-5.0 + 0.05 * b});
      if (b % 10 == 9 || b == nbnd - 1) {
        out << line << '\n';
        line.clear();
      }
    }
  }
}

void BM_PlotBands(benchmark::State& state) {
  static const bool quiet = [] {
    model::messageHandlers().add([](const std::string&) {});
    return true;
  }();
  (void)quiet;
  const int nks = static_cast<int>(state.range(0));
  const fs::path in = scratch("bands.dat"), out = scratch("bands.xvg");
  writeBands(in, nks, 400);
  solid::GraceBox box;
  for (auto _ : state) {
    // The Grace file is the result; the box it sets is what a caller reads of it.
    solid::PlotBands(in.string(), out.string(), "", box, {}, "EN");
    benchmark::DoNotOptimize(box);
  }
  state.counters["values"] = static_cast<double>(nks) * 400;
  fs::remove(in);
  fs::remove(out);
}
BENCHMARK(BM_PlotBands)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
