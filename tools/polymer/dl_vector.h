// The polymer library's 3-vector and 3 × 3 matrix (the suite's own, stored row by row), with
// their helpers.
#pragma once

#include <array>

#include "model/matrix33.h"
#include "model/vector3.h"

namespace polymer {

// Positions and cell vectors in Å; fractional coordinates use the same type. The suite's
// vector, indexed by axis (v[k]) as the cell and packing code reads it.
using TDLVector = model::TVector3;

// Nine doubles, row-major: e[row][column], e[0] the first row; all zero by default.
using TDLMatrix = model::TMatrix33;

// Sums, differences, scaling and the matrix product are model::TVector3's and
// model::TMatrix33's own.
double Dot(const TDLVector& a, const TDLVector& b);
TDLVector Cross(const TDLVector& a, const TDLVector& b);
double Length(const TDLVector& v);

// Cofactors divided by the determinant; a singular matrix gives non-finite entries. Its own
// routine rather than TMatrix33::Inverse: the determinant by Sarrus's rule, as the tools have
// always taken it, rounds otherwise than the expansion along the first row.
TDLMatrix Inverse(const TDLMatrix& m);

// `v` turned right-handed about `axis` (any non-zero length) by `angle` radians.
TDLVector Rotate(const TDLVector& v, const TDLVector& axis, double angle);

}  // namespace polymer
