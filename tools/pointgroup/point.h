// Point: the store's three-vector, used for positions, directions and normals, with the few
// helpers the symmetry search writes its formulas with.
#pragma once

#include "model/vector3.h"

namespace pointgroup {

using Point = model::TVector3;

inline double dot(const Point& a, const Point& b) {
  return a * b;
}
inline double lengthSquared(const Point& a) {
  return dot(a, a);
}
inline Point cross(const Point& a, const Point& b) {
  return Point::OuterProd(a, b);
}

inline constexpr Point kAxisZ = model::kUnitZ;

}  // namespace pointgroup
