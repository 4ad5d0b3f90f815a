/*
 * Checks the pairing step on made-up states, without any fragment outputs. A state goes through
 * prpltn(), which sets up the Pairing, and then pair(), whose u, v and lambda are tested; den is
 * read only after check(). Matrices are stored column by column with A's orbitals before B's, so
 * the A-B block starts at column na. Unit orbital coefficients let the tests combine u and v
 * directly with the raw overlap.
 */
#include "tools/orbital/pairing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include <filesystem>

#include "tools/grid/fortran_stop.h"

namespace orbital {
namespace {

// Orthonormal fragment orbitals (unit CA, CB), an overlap whose A-B block is small, and a
// reproducible symmetric density.
AnalysisState syntheticState(int na, int nb, std::uint32_t seed) {
  AnalysisState st;
  st.na = na;
  st.nb = nb;
  st.nab = na + nb;
  st.nsa = na;
  st.nsb = nb;
  st.npair = std::min(na, nb);
  const auto n = static_cast<std::size_t>(st.nab);
  // Gives values from -0.5 up to but not including 0.5: the top 24 bits of the seed over 2^24,
  // less a half. Unsigned arithmetic wraps by definition, so a seed yields the same numbers
  // everywhere.
  auto draw = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) - 0.5;
  };
  st.s.assign(n * n, 0.0);
  st.density.assign(n * n, 0.0);
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t i = 0; i <= j; ++i) {
      st.density[i + n * j] = st.density[j + n * i] = draw();
      // Only i <= j is visited, so a crossing element has A's orbital as row and B's as column.
      // With na 3, (0, 3) crosses and is at most 0.1 in size, while (0, 1) stays zero.
      const bool crossing = static_cast<int>(i) < na && static_cast<int>(j) >= na;
      st.s[i + n * j] = st.s[j + n * i] = i == j ? 1.0 : (crossing ? 0.2 * draw() : 0.0);
    }
  auto unit = [](int k) {
    std::vector<double> m(static_cast<std::size_t>(k * k), 0.0);
    for (int i = 0; i < k; ++i) m[static_cast<std::size_t>(i + k * i)] = 1.0;
    return m;
  };
  st.ca = st.ca0 = unit(na);
  st.cb = st.cb0 = unit(nb);
  return st;
}

TEST(PairingTest, PairsTheSpacesBySingularValues) {
  // A is the larger space first, then B, then neither, so orbitals without a partner occur on both
  // sides.
  for (const auto& sizes : {std::pair{3, 2}, std::pair{1, 3}, std::pair{4, 4}}) {
    // Plain variables, not structured bindings: the lambdas below capture them.
    const int na = sizes.first, nb = sizes.second;
    SCOPED_TRACE(std::to_string(na) + " x " + std::to_string(nb));
    const AnalysisState st = syntheticState(na, nb, 7u + static_cast<std::uint32_t>(na * 10 + nb));
    const auto dir = std::filesystem::temp_directory_path() / "qv_orbital_pairing";
    std::filesystem::create_directories(dir);
    grid::OutputUnit out(6, dir / "pio.out");
    Pairing p = prpltn(st);
    pair(st, p, out);
    const int nab = st.nab;
    auto dab = [&](int i, int k) { return p.ds[static_cast<std::size_t>(i + nab * (na + k))]; };
    auto u = [&](int i, int k) { return p.u[static_cast<std::size_t>(i + na * k)]; };
    auto v = [&](int i, int k) { return p.v[static_cast<std::size_t>(i + nb * k)]; };
    for (int i = 0; i < st.npair; ++i) {
      for (int k = 0; k < st.npair; ++k) {
        double projected = 0.0;
        for (int a = 0; a < na; ++a)
          for (int b = 0; b < nb; ++b) projected += u(a, i) * dab(a, b) * v(b, k);
        // u and v must make the A-B density block diagonal, with the square roots of lambda on it.
        // The sign is left open here because the overlap, tested below, fixes it.
        EXPECT_NEAR(std::fabs(projected),
                    i == k ? std::sqrt(p.lambda[static_cast<std::size_t>(i)]) : 0.0, 1e-12);
      }
      double overlap = 0.0;
      for (int a = 0; a < na; ++a)
        for (int b = 0; b < nb; ++b)
          overlap += u(a, i) * st.s[static_cast<std::size_t>(a + nab * (na + b))] * v(b, i);
      EXPECT_GE(overlap, 0.0);
      if (i > 0) {
        EXPECT_GE(p.lambda[static_cast<std::size_t>(i - 1)], p.lambda[static_cast<std::size_t>(i)]);
      }
    }
    // This covers all na columns, not just the npair paired ones: for 3 x 2, A's unpaired third
    // orbital must be orthonormal too.
    for (int i = 0; i < na; ++i)
      for (int k = 0; k < na; ++k) {
        double dot = 0.0;
        for (int a = 0; a < na; ++a) dot += u(a, i) * u(a, k);
        EXPECT_NEAR(dot, i == k ? 1.0 : 0.0, 1e-12);
      }
    // Over the PIO basis the A-B block of the density is diagonal.
    check(st, p);
    for (int i = 0; i < na; ++i)
      for (int k = 0; k < nb; ++k)
        if (i != k) {
          EXPECT_NEAR(p.den[static_cast<std::size_t>(i + nab * (na + k))], 0.0, 1e-12);
        }
    std::filesystem::remove_all(dir);
  }
}

TEST(PairingTest, PairsBeforeAZeroEigenvalueStillGetANonNegativeOverlap) {
  // DAB of rank one: the second pair's eigenvalue is zero. Whichever sign the first pair's
  // overlap has before the sign step, it must come out non-negative.
  for (double crossing : {0.2, -0.2}) {
    SCOPED_TRACE(crossing);
    AnalysisState st = syntheticState(2, 2, 5u);
    std::fill(st.density.begin(), st.density.end(), 0.0);
    std::fill(st.s.begin(), st.s.end(), 0.0);
    for (int i = 0; i < 4; ++i) st.s[static_cast<std::size_t>(i + 4 * i)] = 1.0;
    // Index 2 is B1, as A takes 0 and 1. The single element 0.5 gives the first pair lambda 0.5 *
    // 0.5 = 0.25 and the second zero.
    st.density[0 + 4 * 2] = st.density[2 + 4 * 0] = 0.5;  // D(A1, B1)
    st.s[0 + 4 * 2] = st.s[2 + 4 * 0] = crossing;
    const auto dir = std::filesystem::temp_directory_path() / "qv_orbital_pairing_zero";
    std::filesystem::create_directories(dir);
    grid::OutputUnit out(6, dir / "pio.out");
    Pairing p = prpltn(st);
    pair(st, p, out);
    EXPECT_NEAR(p.lambda[0], 0.25, 1e-15);
    EXPECT_LT(p.lambda[1], 1e-16);
    double overlap = 0.0;
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b)
        overlap += p.u[static_cast<std::size_t>(a)] *
                   st.s[static_cast<std::size_t>(a + 4 * (2 + b))] *
                   p.v[static_cast<std::size_t>(b)];
    // For crossing -0.2, u and v must have opposite signs: 1 * -0.2 * -1 = 0.2.
    EXPECT_NEAR(overlap, 0.2, 1e-15);
    std::filesystem::remove_all(dir);
  }
}

TEST(PairingTest, StopsWhenBothSpacesAreEmpty) {
  AnalysisState st = syntheticState(2, 2, 3u);
  // space() is not called here, so the counts are emptied by hand, all three together. prpltn()
  // stays outside the try, so only a stop from pair() passes.
  st.nsa = st.nsb = st.npair = 0;
  st.ispc = 1;
  const auto dir = std::filesystem::temp_directory_path() / "qv_orbital_pairing_stop";
  std::filesystem::create_directories(dir);
  grid::OutputUnit out(6, dir / "pio.out");
  Pairing p = prpltn(st);
  try {
    pair(st, p, out);
    FAIL() << "no stop";
  } catch (const grid::StopRequest& stop) {
    EXPECT_EQ(stop.code(), kPairingStop);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orbital
