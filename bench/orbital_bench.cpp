// The PIO analysis on a synthetic composite of 400 basis functions (200 per fragment), and
// ravik's eigen solver against LAPACK's dsyev on the same symmetric matrices: the solver
// should stay within a small factor of dsyev.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/grid/fortran_unit.h"
#include "tools/orbital/eigen_solver.h"
#include "tools/orbital/pio_files.h"
#include "tools/orbital/ravik.h"

extern "C" void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
                       double* w, double* work, const int* lwork, int* info, std::size_t jobzLength,
                       std::size_t uploLength);

namespace {

class Draws {
 public:
  explicit Draws(std::uint32_t seed) : m_state(seed) {}
  double next() {  // in [-0.5, 0.5)
    // Numerical Recipes' LCG: the same draws on every machine, unlike std::rand. The top 24 bits
    // are used, as its low bits repeat with short periods.
    m_state = m_state * 1664525u + 1013904223u;
    return static_cast<double>(m_state >> 8) / static_cast<double>(1u << 24) - 0.5;
  }

 private:
  std::uint32_t m_state;
};

std::vector<double> symmetric(int n, std::uint32_t seed) {
  Draws draw(seed);
  std::vector<double> a(static_cast<std::size_t>(n) * n);
  // Column-major, as LAPACK reads it.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i)
      a[static_cast<std::size_t>(i) + static_cast<std::size_t>(n) * j] =
          a[static_cast<std::size_t>(j) + static_cast<std::size_t>(n) * i] = draw.next();
  return a;
}

void BM_Hoqrvd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // The seed depends on n alone, so both solvers get the same matrix.
  const std::vector<double> original = symmetric(n, 11u + static_cast<std::uint32_t>(n));
  std::vector<double> w(static_cast<std::size_t>(n)), work(static_cast<std::size_t>(n));
  for (auto _ : state) {
    std::vector<double> a = original;
    int ill = 1;
    orbital::hoqrvd(a.data(), n, n, w.data(), work.data(), 1e-16, ill);
    if (ill != 0) state.SkipWithError("hoqrvd failed");
    benchmark::DoNotOptimize(a.data());
  }
}

void BM_Dsyev(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> original = symmetric(n, 11u + static_cast<std::uint32_t>(n));
  std::vector<double> w(static_cast<std::size_t>(n));
  int info = 0, query = -1;
  double optimal = 0;
  std::vector<double> a = original;
  // An lwork of -1 asks dsyev for its best workspace size, outside the timing.
  dsyev_("V", "U", &n, a.data(), &n, w.data(), &optimal, &query, &info, 1, 1);
  const int lwork = static_cast<int>(optimal);
  std::vector<double> work(static_cast<std::size_t>(lwork));
  for (auto _ : state) {
    // Copied each time: dsyev overwrites its input with the eigenvectors.
    a = original;
    dsyev_("V", "U", &n, a.data(), &n, w.data(), work.data(), &lwork, &info, 1, 1);
    if (info != 0) state.SkipWithError("dsyev failed");
    benchmark::DoNotOptimize(a.data());
  }
}

// Fragments of na and nb functions with unit orbitals, an overlap coupling them weakly and a
// random density, written as the extractors and garvenol would leave them.
void writeComposite(const std::filesystem::path& dir, int na, int nb) {
  const int nab = na + nb;
  const auto n = static_cast<std::size_t>(nab);
  Draws draw(2024u);
  std::vector<double> s(n * n, 0.0), p(n * n, 0.0);
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t i = 0; i <= j; ++i) {
      const bool crossing = static_cast<int>(i) < na && static_cast<int>(j) >= na;
      // Only pairs across the two fragments overlap, and weakly, so the overlap stays well
      // conditioned.
      s[i + n * j] = s[j + n * i] = i == j ? 1.0 : (crossing ? 0.004 * draw.next() : 0.0);
      p[i + n * j] = p[j + n * i] = (i == j ? 1.0 : 0.1) * draw.next();
    }
  auto matrixFile = [&](const char* name, const std::vector<double>& values) {
    grid::OutputUnit unit(1, dir / name);
    orbital::writeMatrixFile(unit, values);
  };
  matrixFile("pio.ovl", orbital::lowerTriangleByRows(s, nab));
  matrixFile("pio.den", orbital::lowerTriangleByRows(p, nab));
  for (const auto& [letter, size] : {std::pair{"a", na}, std::pair{"b", nb}}) {
    const auto m = static_cast<std::size_t>(size);
    std::vector<double> c(m * m, 0.0), e(m);
    for (std::size_t k = 0; k < m; ++k) {
      c[k + m * k] = 1.0;
      e[k] = -1.0 + 2.0 * static_cast<double>(k) / static_cast<double>(m);
    }
    matrixFile((std::string("pio.lca") + letter).c_str(), c);
    matrixFile((std::string("pio.egn") + letter).c_str(), e);
  }
  grid::OutputUnit inp(1, dir / "pio.inp");
  inp.writeLine("PIO Analysis with FV-PIO");
  inp.writeLine("  0   0   0   1");
  static const grid::Layout counts("(i3,i4/i3,i4)");
  inp.write(counts, {na, nb, na / 4, nb / 4});
  for (int fragment = 0; fragment < 2; ++fragment) {
    std::string line;
    for (int k = 0; k < (fragment == 0 ? na : nb); ++k) line += " " + std::to_string(k / 10 + 1);
    inp.writeLine(line);
  }
}

void BM_RavikComposite400(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "qv_orbital_bench";
  std::filesystem::create_directories(dir);
  writeComposite(dir, 200, 200);
  for (auto _ : state) {
    if (orbital::runRavik(dir) != 0) state.SkipWithError("ravik failed");
  }
  state.counters["pio.out MB"] =
      static_cast<double>(std::filesystem::file_size(dir / "pio.out")) / 1e6;
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_Hoqrvd)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dsyev)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RavikComposite400)->Unit(benchmark::kMillisecond);
