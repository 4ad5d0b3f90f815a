// The eigen solver against NumPy's eigh on random symmetric matrices.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "model/number_text.h"
#include "platform/run_captured.h"
#include "tools/orbital/eigen_solver.h"

namespace orbital {
namespace {

namespace fs = std::filesystem;

// Gives the shortest decimal text that reads back as the same double, so NumPy solves the very
// matrix the solver gets. Such a text needs at most 24 characters, which the 32 of the buffer
// hold.
std::string exact(double v) {
  std::array<char, 32> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return std::string(buf.data(), end);
}

TEST(EigenSolverPeerTest, MatchesNumpyEigenvalues) {
  const fs::path dir = fs::temp_directory_path() / "qv_orbital_eigen_peer";
  fs::create_directories(dir);
  // The unnamed stream closes at the end of this statement, so the script is on disk before Python
  // starts. eigh returns the eigenvalues in ascending order and [::-1] turns them to the solver's
  // descending one; ndmin=2 keeps the 1 x 1 matrix two-dimensional.
  std::ofstream(dir / "eigh.py")
      << "import sys, numpy as np\n"
         "a = np.loadtxt(sys.argv[1], ndmin=2)\n"
         "print(' '.join(repr(float(v)) for v in np.linalg.eigh(a)[0][::-1]))\n";
  std::uint32_t seed = 12345u;
  for (int n : {1, 10, 101, 200}) {
    SCOPED_TRACE(n);
    std::vector<double> a(static_cast<std::size_t>(n) * n);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) {
        // The product wraps modulo 2^32; its upper 24 bits then give an entry from -1 up to, but
        // not including, 1.
        seed = seed * 1664525u + 1013904223u;
        a[i + static_cast<std::size_t>(n) * j] = a[j + static_cast<std::size_t>(n) * i] =
            static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
      }
    {
      // The inner block closes the stream, and so flushes the matrix, before Python reads it.
      std::ofstream text(dir / "a.txt");
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) text << exact(a[i + static_cast<std::size_t>(n) * j]) << ' ';
        text << '\n';
      }
    }
    const auto run = platform::runCaptured("/usr/bin/python3",
                                           {(dir / "eigh.py").string(), (dir / "a.txt").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<double> reference;
    std::istringstream values(run.out);
    std::string token;
    while (values >> token) {
      double v = 0;
      (void)model::scanNumber(std::string_view(token), v);
      reference.push_back(v);
    }
    ASSERT_EQ(reference.size(), static_cast<std::size_t>(n));
    std::vector<double> w(n), work(n);
    int ill = 0;
    hoqrvd(a.data(), n, n, w.data(), work.data(), 1e-16, ill);
    ASSERT_EQ(ill, 0);
    double scale = 0;
    // The allowed error is relative to the largest eigenvalue in magnitude, since rounding errors
    // grow with the matrix's size and entries.
    for (double v : reference) scale = std::max(scale, std::fabs(v));
    for (int j = 0; j < n; ++j) EXPECT_NEAR(w[j], reference[j], 1e-12 * scale) << j;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orbital
