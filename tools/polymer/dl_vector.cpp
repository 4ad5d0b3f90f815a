#include "tools/polymer/dl_vector.h"

#include <cmath>

namespace polymer {

double Dot(const TDLVector& a, const TDLVector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

TDLVector Cross(const TDLVector& a, const TDLVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Length(const TDLVector& v) {
  return std::sqrt(Dot(v, v));
}

TDLMatrix Inverse(const TDLMatrix& matrix) {
  // Entry k of the nine row by row, as the cofactors are written.
  const auto m = [&matrix](int k) { return matrix.e[k / 3][k % 3]; };
  // The adjugate over the determinant; a singular matrix gives non-finite entries.
  const double det = m(0) * m(4) * m(8) + m(1) * m(5) * m(6) + m(3) * m(2) * m(7) -
                     m(6) * m(4) * m(2) - m(7) * m(0) * m(5) - m(8) * m(1) * m(3);
  const double f = 1.0 / det;
  TDLMatrix r;
  r.e[0][0] = (m(4) * m(8) - m(5) * m(7)) * f;
  r.e[0][1] = (m(2) * m(7) - m(1) * m(8)) * f;
  r.e[0][2] = (m(1) * m(5) - m(2) * m(4)) * f;
  r.e[1][0] = (m(5) * m(6) - m(3) * m(8)) * f;
  r.e[1][1] = (m(0) * m(8) - m(2) * m(6)) * f;
  r.e[1][2] = (m(2) * m(3) - m(0) * m(5)) * f;
  r.e[2][0] = (m(3) * m(7) - m(4) * m(6)) * f;
  r.e[2][1] = (m(1) * m(6) - m(0) * m(7)) * f;
  r.e[2][2] = (m(0) * m(4) - m(1) * m(3)) * f;
  return r;
}

TDLVector Rotate(const TDLVector& v, const TDLVector& axis, double angle) {
  // Rodrigues' formula: a right-handed turn by `angle` radians about the axis, which need not
  // be of unit length.
  const double length = Length(axis);
  const TDLVector n{axis.x / length, axis.y / length, axis.z / length};
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double k = 1.0 - c;
  return {
      (c + k * n.x * n.x) * v.x + (k * n.x * n.y - n.z * s) * v.y + (k * n.x * n.z + n.y * s) * v.z,
      (k * n.x * n.y + n.z * s) * v.x + (c + k * n.y * n.y) * v.y + (k * n.y * n.z - n.x * s) * v.z,
      (k * n.x * n.z - n.y * s) * v.x + (k * n.y * n.z + n.x * s) * v.y +
          (c + k * n.z * n.z) * v.z};
}

}  // namespace polymer
