// MMFF94's non-bonded terms of several pairs side by side: two in the SSE2 registers every
// x86-64 has, four in AVX registers where the processor has them. Each lane takes the very
// operations of the one-pair code (correctly rounded divisions and roots, no fused
// multiply-add), so every pair's numbers are the same bits whatever the width.
#pragma once

#include <cstddef>
#include <vector>

#include "conformer/forcefield/force_field.h"
#include "conformer/forcefield/mmff94_pair_list.h"

namespace conformer::forcefield {

namespace pair_lanes {

using Two = double __attribute__((vector_size(16)));
using Four = double __attribute__((vector_size(32)));

template <class L>
inline constexpr std::size_t kWidth = sizeof(L) / sizeof(double);

// Every lane x. The vector helpers take and give their lanes by reference: they are inlined
// into code built for the wider registers, and a by-value vector would have another calling
// convention outside it.
template <class L>
[[gnu::always_inline]] inline void splat(double x, L& v) {
  for (std::size_t i = 0; i < kWidth<L>; ++i) v[i] = x;
}

// Lane by lane `mask ? yes : no`, by bits (the mask lanes all ones or all zeros).
template <class L, class M>
[[gnu::always_inline]] inline void select(const M& mask, const L& yes, const L& no, L& out) {
  out = reinterpret_cast<L>((mask & reinterpret_cast<M>(yes)) | (~mask & reinterpret_cast<M>(no)));
}

// Switching::factor and Switching::derivative of each lane's distance: the polynomial is
// taken in every lane and the lanes before the on-distance or past the off-distance replaced
// by the plain code's 1 and 0 (a NaN distance falls in neither and keeps the polynomial's NaN).
template <class L>
[[gnu::always_inline]] inline void switchingOf(const ForceField::Switching& s, const L& r,
                                               L& factor, L& slope) {
  L one, zero;
  splat(1.0, one);
  splat(0.0, zero);
  if (!s.enabled) {
    factor = one;
    slope = zero;
    return;
  }
  L on, off;
  splat(s.onDistance, on);
  splat(s.offDistance, off);
  const L t = (r - s.onDistance) * s.inverseWidth;
  const L poly = 1.0 - t * t * t * (6.0 * t * t - 15.0 * t + 10.0);
  const L dpoly = s.inverseWidth * t * t * (-30.0 * t * t + 60.0 * t - 30.0);
  const auto before = r < on;
  const auto past = r > off;
  L beyond;
  select(past, zero, poly, beyond);
  select(before, one, beyond, factor);
  select(before | past, zero, dpoly, slope);
}

// The van der Waals energy e and dE/dr, the Coulomb energy c and dC/dr of pairs at distances r
// with their R*-constants, ε and k qa qb (`scale`), each times its switching factor (with the
// product rule on the slope) when `Switched`.
template <bool Switched, class L>
[[gnu::always_inline]] inline void pairTermsOf(const VdWConstants<L>& constants, const L& well,
                                               const L& scale, const L& r, double buffer,
                                               bool squared,
                                               const ForceField::Switching& vdwSwitching,
                                               const ForceField::Switching& coulombSwitching, L& e,
                                               L& de, L& c, L& dc) {
  bufferedVdWOf(constants, well, r, e, de);
  bufferedCoulombOf(scale, r + buffer, squared, c, dc);
  if constexpr (Switched) {
    L s, ds;
    switchingOf(vdwSwitching, r, s, ds);
    de = s * de + ds * e;
    e = e * s;
    switchingOf(coulombSwitching, r, s, ds);
    dc = s * dc + ds * c;
    c = c * s;
  }
}

// One pair's inputs and results for pairTermsInLanes: the slopes are dE/dr over r.
struct PairCase {
  double r, shift, scaled, shortRange, attractionScale, well, scale;
};
struct PairTerms {
  double vdw, vdwSlope, coulomb, coulombSlope;
};

// Whether this processor takes the four-lane form.
bool hasFourLanes();

// The terms of `pairs` computed `width` (2 or 4) at a time, as the flat pair walk computes them;
// the switching when both are given. Four lanes need hasFourLanes().
std::vector<PairTerms> pairTermsInLanes(std::size_t width, const std::vector<PairCase>& pairs,
                                        double buffer, bool squared,
                                        const ForceField::Switching* vdwSwitching,
                                        const ForceField::Switching* coulombSwitching);

}  // namespace pair_lanes

}  // namespace conformer::forcefield
