// Four 3-vectors side by side in AVX registers, a component to a register, and the vector
// operations of Coordinate on them: each lane takes Coordinate's very operations (no fused
// multiply-add), so it gives the same bits.
#pragma once

#include "conformer/model/arc_lanes.h"

#if defined(QV_ARC_COSINE_WIDE)

#include "conformer/model/coordinate.h"

namespace conformer::forcefield {

using conformer::model::Coordinate;

// Four vectors side by side, a component to a register.
struct WideVectors {
  __m256d x, y, z;
};

[[gnu::target("avx")]] inline void loadWide(const Coordinate* const (&v)[4], WideVectors& w) {
  w.x = _mm256_set_pd(v[3]->x, v[2]->x, v[1]->x, v[0]->x);
  w.y = _mm256_set_pd(v[3]->y, v[2]->y, v[1]->y, v[0]->y);
  w.z = _mm256_set_pd(v[3]->z, v[2]->z, v[1]->z, v[0]->z);
}

// a - b, lane by lane, as Coordinate's difference.
[[gnu::target("avx")]] inline void differenceWide(const WideVectors& a, const WideVectors& b,
                                                  WideVectors& d) {
  d.x = _mm256_sub_pd(a.x, b.x);
  d.y = _mm256_sub_pd(a.y, b.y);
  d.z = _mm256_sub_pd(a.z, b.z);
}

// Coordinate's length, and its division by it where the length is above 0 (zero or NaN leave
// the vector as it is), lane by lane.
[[gnu::target("avx")]] inline void normalizeWide(WideVectors& w, __m256d& length) {
  using namespace conformer::model::lanes;
  length = _mm256_sqrt_pd(_mm256_add_pd(
      _mm256_add_pd(_mm256_mul_pd(w.x, w.x), _mm256_mul_pd(w.y, w.y)), _mm256_mul_pd(w.z, w.z)));
  const __m256d positive = _mm256_cmp_pd(length, _mm256_setzero_pd(), _CMP_GT_OQ);
  w.x = selectWide(positive, _mm256_div_pd(w.x, length), w.x);
  w.y = selectWide(positive, _mm256_div_pd(w.y, length), w.y);
  w.z = selectWide(positive, _mm256_div_pd(w.z, length), w.z);
}

// dot(a, b), lane by lane.
[[gnu::target("avx")]] inline __m256d dotWide(const WideVectors& a, const WideVectors& b) {
  return _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(a.x, b.x), _mm256_mul_pd(a.y, b.y)),
                       _mm256_mul_pd(a.z, b.z));
}

// dot(a, b) clamped as clampCosine clamps it (past 1 is 1, below -1 is -1, a NaN stays).
[[gnu::target("avx")]] inline __m256d clampedDotWide(const WideVectors& a, const WideVectors& b) {
  using namespace conformer::model::lanes;
  const __m256d dot = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(a.x, b.x), _mm256_mul_pd(a.y, b.y)),
                                    _mm256_mul_pd(a.z, b.z));
  const __m256d one = _mm256_set1_pd(1.0), minusOne = _mm256_set1_pd(-1.0);
  return selectWide(_mm256_cmp_pd(dot, one, _CMP_GT_OQ), one,
                    selectWide(_mm256_cmp_pd(dot, minusOne, _CMP_LT_OQ), minusOne, dot));
}

// cross(a, b) as Coordinate's cross takes it, lane by lane.
[[gnu::target("avx")]] inline void crossOfWide(const WideVectors& a, const WideVectors& b,
                                               WideVectors& n) {
  n.x = _mm256_sub_pd(_mm256_mul_pd(a.y, b.z), _mm256_mul_pd(a.z, b.y));
  n.y = _mm256_sub_pd(_mm256_mul_pd(a.z, b.x), _mm256_mul_pd(a.x, b.z));
  n.z = _mm256_sub_pd(_mm256_mul_pd(a.x, b.y), _mm256_mul_pd(a.y, b.x));
}

}  // namespace conformer::forcefield

#endif
