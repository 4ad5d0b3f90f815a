// The polymer library's 3-vector and 3 × 3 matrix (the suite's own, stored row by row), with
// their helpers.
#pragma once

#include <array>

#include "model/matrix33.h"

namespace polymer {

// Positions and cell vectors in Å; fractional coordinates use the same type. Its own type
// rather than model::TVector3: the cell, packing and relaxation code index it by axis (v[k])
// two hundred times, which TVector3 does not offer; its sums, scaling, dot and cross products
// below are TVector3's, term for term.
struct TDLVector {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
  double& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
  bool operator==(const TDLVector&) const = default;
};

// Nine doubles, row-major: e[row][column], e[0] the first row; all zero by default.
using TDLMatrix = model::TMatrix33;

TDLVector operator+(const TDLVector& a, const TDLVector& b);
TDLVector operator-(const TDLVector& a, const TDLVector& b);
TDLVector operator-(const TDLVector& a);
TDLVector operator*(double s, const TDLVector& v);
TDLVector operator*(const TDLMatrix& m, const TDLVector& v);
double Dot(const TDLVector& a, const TDLVector& b);
TDLVector Cross(const TDLVector& a, const TDLVector& b);
double Length(const TDLVector& v);

// Cofactors divided by the determinant; a singular matrix gives non-finite entries.
TDLMatrix Inverse(const TDLMatrix& m);

// `v` turned right-handed about `axis` (any non-zero length) by `angle` radians.
TDLVector Rotate(const TDLVector& v, const TDLVector& axis, double angle);

}  // namespace polymer
