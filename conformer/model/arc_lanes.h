// The arc cosine and arc sine of four values side by side in AVX registers, for processors that
// have them: each lane takes the very operations of arcCosine and arcSine (no fused
// multiply-add), so it gives the same bits.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#include "conformer/model/numeric_utilities.h"

#define QV_ARC_COSINE_WIDE 1

namespace conformer::model::lanes {

// Lane by lane, mask ? a : b.
[[gnu::target("avx")]] inline __m256d selectWide(__m256d mask, __m256d a, __m256d b) {
  return _mm256_or_pd(_mm256_and_pd(mask, a), _mm256_andnot_pd(mask, b));
}

// arcCosine of four values, as the two-lane form takes two.
[[gnu::target("avx")]] inline __m256d arcCosineWide(__m256d x) {
  using namespace arc_detail;
  const __m256d half = _mm256_set1_pd(0.5), two = _mm256_set1_pd(2.0);
  const __m256d a = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
  const __m256d inner = _mm256_cmp_pd(a, half, _CMP_LE_OQ);
  const __m256d z = selectWide(inner, _mm256_mul_pd(x, x),
                               _mm256_mul_pd(half, _mm256_sub_pd(_mm256_set1_pd(1.0), a)));
  __m256d tail;
  arcSineTailOf(z, tail);
  const __m256d nearZero = _mm256_sub_pd(
      _mm256_set1_pd(kHalfPiHigh),
      _mm256_add_pd(
          x, _mm256_sub_pd(_mm256_mul_pd(_mm256_mul_pd(x, z), tail), _mm256_set1_pd(kHalfPiLow))));
  const __m256d s = _mm256_sqrt_pd(z);
  const __m256d r = _mm256_add_pd(s, _mm256_mul_pd(_mm256_mul_pd(s, z), tail));
  const __m256d positive = _mm256_mul_pd(two, r);
  const __m256d negative =
      _mm256_sub_pd(_mm256_set1_pd(2.0 * kHalfPiHigh),
                    _mm256_sub_pd(_mm256_mul_pd(two, r), _mm256_set1_pd(2.0 * kHalfPiLow)));
  return selectWide(
      inner, nearZero,
      selectWide(_mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_GT_OQ), positive, negative));
}

// arcSine of four values: both of its intervals' forms from one polynomial on each lane's own
// argument, the one that applies kept by the lane's mask.
[[gnu::target("avx")]] inline __m256d arcSineWide(__m256d x) {
  using namespace arc_detail;
  const __m256d half = _mm256_set1_pd(0.5), sign = _mm256_set1_pd(-0.0);
  const __m256d a = _mm256_andnot_pd(sign, x);
  const __m256d inner = _mm256_cmp_pd(a, half, _CMP_LE_OQ);
  const __m256d z = selectWide(inner, _mm256_mul_pd(x, x),
                               _mm256_mul_pd(half, _mm256_sub_pd(_mm256_set1_pd(1.0), a)));
  __m256d tail;
  arcSineTailOf(z, tail);
  const __m256d nearZero = _mm256_add_pd(x, _mm256_mul_pd(_mm256_mul_pd(x, z), tail));
  // The outer intervals: pi/2 - 2 asin(sqrt((1 - |x|) / 2)), with x's sign (a NaN goes here).
  const __m256d s = _mm256_sqrt_pd(z);
  const __m256d h = _mm256_add_pd(s, _mm256_mul_pd(_mm256_mul_pd(s, z), tail));
  const __m256d r = _mm256_sub_pd(
      _mm256_set1_pd(kHalfPiHigh),
      _mm256_sub_pd(_mm256_mul_pd(_mm256_set1_pd(2.0), h), _mm256_set1_pd(kHalfPiLow)));
  const __m256d outer = _mm256_or_pd(_mm256_andnot_pd(sign, r), _mm256_and_pd(sign, x));
  return selectWide(inner, nearZero, outer);
}

}  // namespace conformer::model::lanes

#endif
