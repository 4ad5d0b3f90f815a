// The distance-geometry objective's terms along a line, one at a time and two to an SSE2
// register. The line searches ask for the objective thousands of times per refinement, and
// which pairs stray and which angles sit in which interval of the arc cosine change from one
// step to the next, so branches there are mispredicted; the two-lane forms choose by masks.
// Each lane takes the very operations of the one-term form, so both give the same bits.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "conformer/model/arc_lanes.h"
#include "conformer/model/numeric_utilities.h"

namespace conformer::search {

using namespace conformer::model;

// Pair k's squared excess over its bounds at step t: its squared distance is a + t (b + t c),
// `upper` and `lower` hold u^2 - a and l^2 - a. At most one of the two sides is not 0.
inline double pairTermAlong(const double* upper, const double* lower, const double* b,
                            const double* c, std::size_t k, double t) {
  const double w = t * (b[k] + t * c[k]);
  const double e = std::min(upper[k] - w, 0.0) + std::max(lower[k] - w, 0.0);
  return e * e;
}

// The angle penalty at step t of a line whose bond vectors' dot products are the quadratics
// uu, vv and uv (constant term first): k (theta - theta0)^2, or 2k (cos theta + 1) for a linear
// target. A bond of length 0 leaves its unit vector 0, and so the cosine.
template <class Line>
double angleTermAlong(const Line& line, double t) {
  const auto at = [t](const double* q) { return q[0] + t * (q[1] + t * q[2]); };
  const double uu = at(line.uu), vv = at(line.vv);
  const double cosine =
      uu > 0.0 && vv > 0.0 ? std::clamp(at(line.uv) / std::sqrt(uu * vv), -1.0, 1.0) : 0.0;
  const auto& angle = *line.constraint;
  if (angle.linear) return 2 * angle.k * (cosine + 1);
  const double deviation = arcCosine(cosine) - angle.targetAngle;
  return angle.k * deviation * deviation;
}

#if defined(__SSE2__)
namespace lanes {

// Lane by lane, mask ? a : b.
inline __m128d select(__m128d mask, __m128d a, __m128d b) {
  return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

// _mm_min_pd(a, b) is a < b ? a : b, so _mm_min_pd(y, x) is y < x ? y : x, std::min(x, y) to
// the bit, NaN and signed zeros included; _mm_max_pd(y, x) likewise std::max(x, y).
inline __m128d minOf(__m128d x, __m128d y) {
  return _mm_min_pd(y, x);
}
inline __m128d maxOf(__m128d x, __m128d y) {
  return _mm_max_pd(y, x);
}

// arcCosine of two values: both of its intervals' forms taken and each lane's kept, the
// polynomial once on the lane's own argument.
[[gnu::always_inline]] inline __m128d arcCosine(__m128d x) {
  using namespace arc_detail;
  const __m128d half = _mm_set1_pd(0.5), two = _mm_set1_pd(2.0);
  const __m128d a = _mm_andnot_pd(_mm_set1_pd(-0.0), x);
  const __m128d inner = _mm_cmple_pd(a, half);
  const __m128d z =
      select(inner, _mm_mul_pd(x, x), _mm_mul_pd(half, _mm_sub_pd(_mm_set1_pd(1.0), a)));
  double zs[2];
  _mm_storeu_pd(zs, z);
  const __m128d tail = _mm_set_pd(arcSineTail(zs[1]), arcSineTail(zs[0]));
  const __m128d nearZero = _mm_sub_pd(
      _mm_set1_pd(kHalfPiHigh),
      _mm_add_pd(x, _mm_sub_pd(_mm_mul_pd(_mm_mul_pd(x, z), tail), _mm_set1_pd(kHalfPiLow))));
  const __m128d s = _mm_sqrt_pd(z);
  const __m128d r = _mm_add_pd(s, _mm_mul_pd(_mm_mul_pd(s, z), tail));
  const __m128d positive = _mm_mul_pd(two, r);
  const __m128d negative =
      _mm_sub_pd(_mm_set1_pd(2.0 * kHalfPiHigh),
                 _mm_sub_pd(_mm_mul_pd(two, r), _mm_set1_pd(2.0 * kHalfPiLow)));
  return select(inner, nearZero, select(_mm_cmpgt_pd(x, _mm_setzero_pd()), positive, negative));
}

}  // namespace lanes

// pairTermAlong of pairs k and k + 1.
inline __m128d pairTermsAlong(const double* upper, const double* lower, const double* b,
                              const double* c, std::size_t k, double t) {
  using namespace lanes;
  const __m128d tt = _mm_set1_pd(t), zero = _mm_setzero_pd();
  const __m128d w =
      _mm_mul_pd(tt, _mm_add_pd(_mm_loadu_pd(b + k), _mm_mul_pd(tt, _mm_loadu_pd(c + k))));
  const __m128d e = _mm_add_pd(minOf(_mm_sub_pd(_mm_loadu_pd(upper + k), w), zero),
                               maxOf(_mm_sub_pd(_mm_loadu_pd(lower + k), w), zero));
  return _mm_mul_pd(e, e);
}

#endif

// Four partial sums of pairTermAlong over `blocks` blocks of four pairs, pair k into sum k mod 4.
inline void pairSumsAlong(const double* upper, const double* lower, const double* b,
                          const double* c, std::size_t blocks, double t, double sums[4]) {
#if defined(__SSE2__)
  // Two sums to a register: the compiler makes the plain loop's min and max branches, and
  // which pairs stray changes from one step to the next.
  __m128d s01 = _mm_loadu_pd(sums), s23 = _mm_loadu_pd(sums + 2);
  for (std::size_t k = 0; k < 4 * blocks; k += 4) {
    s01 = _mm_add_pd(s01, pairTermsAlong(upper, lower, b, c, k, t));
    s23 = _mm_add_pd(s23, pairTermsAlong(upper, lower, b, c, k + 2, t));
  }
  _mm_storeu_pd(sums, s01);
  _mm_storeu_pd(sums + 2, s23);
#else
  for (std::size_t k = 0; k < 4 * blocks; ++k)
    sums[k % 4] += pairTermAlong(upper, lower, b, c, k, t);
#endif
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QV_PAIR_SUMS_AVX 1
// pairSumsAlong with the four sums in one AVX register, for processors that have it (AVX alone:
// no fused multiply-add, whose single rounding would change the bits).
[[gnu::target("avx")]] inline void pairSumsAlongAvx(const double* upper, const double* lower,
                                                    const double* b, const double* c,
                                                    std::size_t blocks, double t, double sums[4]) {
  const __m256d tt = _mm256_set1_pd(t), zero = _mm256_setzero_pd();
  __m256d s = _mm256_loadu_pd(sums);
  for (std::size_t k = 0; k < 4 * blocks; k += 4) {
    const __m256d w = _mm256_mul_pd(
        tt, _mm256_add_pd(_mm256_loadu_pd(b + k), _mm256_mul_pd(tt, _mm256_loadu_pd(c + k))));
    // As lanes::minOf and maxOf: _mm256_min_pd(y, x) is std::min(x, y).
    const __m256d e =
        _mm256_add_pd(_mm256_min_pd(zero, _mm256_sub_pd(_mm256_loadu_pd(upper + k), w)),
                      _mm256_max_pd(zero, _mm256_sub_pd(_mm256_loadu_pd(lower + k), w)));
    s = _mm256_add_pd(s, _mm256_mul_pd(e, e));
  }
  _mm256_storeu_pd(sums, s);
}
#endif

#if defined(__SSE2__)
// angleTermAlong of two angles packed lane by lane (`Two` holds uu, vv, uv as [3][2] and k,
// target and linear, 1 or 0, as [2]). std::clamp(x, lo, hi) is std::min(std::max(x, lo), hi).
template <class Two>
[[gnu::always_inline]] inline __m128d angleTermsAlong(const Two& two, double t) {
  using namespace lanes;
  const __m128d tt = _mm_set1_pd(t), zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0);
  const auto at = [tt](const double(&q)[3][2]) {
    return _mm_add_pd(
        _mm_loadu_pd(q[0]),
        _mm_mul_pd(tt, _mm_add_pd(_mm_loadu_pd(q[1]), _mm_mul_pd(tt, _mm_loadu_pd(q[2])))));
  };
  const __m128d uu = at(two.uu), vv = at(two.vv);
  const __m128d bonds = _mm_and_pd(_mm_cmpgt_pd(uu, zero), _mm_cmpgt_pd(vv, zero));
  const __m128d ratio = _mm_div_pd(at(two.uv), _mm_sqrt_pd(_mm_mul_pd(uu, vv)));
  const __m128d cosine = _mm_and_pd(bonds, minOf(maxOf(ratio, _mm_set1_pd(-1.0)), one));
  const __m128d k = _mm_loadu_pd(two.k);
  const __m128d straight = _mm_mul_pd(_mm_mul_pd(_mm_set1_pd(2.0), k), _mm_add_pd(cosine, one));
  const __m128d deviation = _mm_sub_pd(arcCosine(cosine), _mm_loadu_pd(two.target));
  const __m128d bent = _mm_mul_pd(_mm_mul_pd(k, deviation), deviation);
  return select(_mm_cmpgt_pd(_mm_loadu_pd(two.linear), zero), straight, bent);
}
#endif

#if defined(QV_PAIR_SUMS_AVX)
namespace lanes {

using conformer::model::lanes::arcCosineWide;
using conformer::model::lanes::selectWide;

// The lanes of two two-lane packs side by side.
[[gnu::target("avx")]] inline __m256d wide(const double (&first)[2], const double (&second)[2]) {
  return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(first)), _mm_loadu_pd(second), 1);
}

// q[0] + t (q[1] + t q[2]) of the four angles.
[[gnu::target("avx")]] inline __m256d quadraticWide(const double (&first)[3][2],
                                                    const double (&second)[3][2], __m256d tt) {
  return _mm256_add_pd(
      wide(first[0], second[0]),
      _mm256_mul_pd(tt, _mm256_add_pd(wide(first[1], second[1]),
                                      _mm256_mul_pd(tt, wide(first[2], second[2])))));
}

}  // namespace lanes

// angleTermsAlong of the four angles of two packs, into terms (AVX alone: no fused multiply-add).
template <class Two>
[[gnu::target("avx")]] inline void angleTermsAlongWide(const Two& first, const Two& second,
                                                       double t, double terms[4]) {
  using namespace lanes;
  const __m256d tt = _mm256_set1_pd(t), zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
  const __m256d uu = quadraticWide(first.uu, second.uu, tt);
  const __m256d vv = quadraticWide(first.vv, second.vv, tt);
  const __m256d bonds =
      _mm256_and_pd(_mm256_cmp_pd(uu, zero, _CMP_GT_OQ), _mm256_cmp_pd(vv, zero, _CMP_GT_OQ));
  const __m256d ratio =
      _mm256_div_pd(quadraticWide(first.uv, second.uv, tt), _mm256_sqrt_pd(_mm256_mul_pd(uu, vv)));
  // As minOf(maxOf(ratio, -1), 1): _mm256_min_pd(y, x) is std::min(x, y).
  const __m256d cosine =
      _mm256_and_pd(bonds, _mm256_min_pd(one, _mm256_max_pd(_mm256_set1_pd(-1.0), ratio)));
  const __m256d k = wide(first.k, second.k);
  const __m256d straight =
      _mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(2.0), k), _mm256_add_pd(cosine, one));
  const __m256d deviation = _mm256_sub_pd(arcCosineWide(cosine), wide(first.target, second.target));
  const __m256d bent = _mm256_mul_pd(_mm256_mul_pd(k, deviation), deviation);
  _mm256_storeu_pd(terms,
                   selectWide(_mm256_cmp_pd(wide(first.linear, second.linear), zero, _CMP_GT_OQ),
                              straight, bent));
}
#endif

}  // namespace conformer::search
