// The rigid turns the conformer search's operators move fragments with.
#pragma once

#include <cmath>

#include "conformer/model/quaternion.h"

namespace conformer::search {

using namespace conformer::model;

// The turn by `angle` (radians, right-hand rule) about the line through `pivot` along
// `unitAxis`; no rotation when the axis is shorter than 2^-52 (coinciding atoms).
inline Transform turnAbout(const Coordinate& pivot, const Coordinate& unitAxis, double angle) {
  Quaternion q;
  if (unitAxis.length() >= std::ldexp(1.0, -52)) {
    const double s = std::sin(angle / 2);
    q = {std::cos(angle / 2), s * unitAxis.x, s * unitAxis.y, s * unitAxis.z};
  }
  return Transform(q, pivot - q * pivot);
}

// Moves a node's fragment once its subtree has built its transforms: by its own composed
// transform when it turned, else by the one handed down (copied: the caller's may be const,
// and applying caches the matrix), else not at all.
template <class Positions>
void moveFragment(Transform* own, const Transform* handedDown, const Positions& positions) {
  if (own) {
    own->apply(positions.begin(), positions.end());
  } else if (handedDown) {
    Transform copy = *handedDown;
    copy.apply(positions.begin(), positions.end());
  }
}

// Normalises `v` in place unless it has zero length.
inline void normalizeIfNonZero(Coordinate& v) {
  const double length = v.length();
  if (length > 0) v /= length;
}

}  // namespace conformer::search
