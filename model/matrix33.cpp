/*
 * Arithmetic on matrices held row by row, for turning and converting Cartesian vectors. Identity,
 * the rotation and the inverse pass nine values to Assign in reading order. Inverse overwrites its
 * own object, while the transpose and the product build a new matrix and leave their operands
 * alone.
 */
#include "model/matrix33.h"

#include <cmath>

namespace model {

void TMatrix33::Assign(double e11, double e12, double e13, double e21, double e22, double e23,
                       double e31, double e32, double e33) {
  e[0][0] = e11, e[0][1] = e12, e[0][2] = e13;
  e[1][0] = e21, e[1][1] = e22, e[1][2] = e23;
  e[2][0] = e31, e[2][1] = e32, e[2][2] = e33;
}

TMatrix33 TMatrix33::Identity() {
  TMatrix33 m;
  m.Assign(1, 0, 0, 0, 1, 0, 0, 0, 1);
  return m;
}

// With vN = (0, 0, 1) and a quarter turn, c is about 0 and s is 1, so the rows come out near (0 -1
// 0), (1 0 0), (0 0 1) and x turns into y.
TMatrix33 TMatrix33::GetRotMatAround(const TVector3& vN, double rad) {
  const double c = std::cos(rad);
  const double s = std::sin(rad);
  const double t = 1.0 - c;
  const double x = vN.x, y = vN.y, z = vN.z;
  TMatrix33 m;
  // Rodrigues' rotation formula, which holds for a unit axis only.
  m.Assign(t * x * x + c, t * x * y - s * z, t * x * z + s * y,  //
           t * x * y + s * z, t * y * y + c, t * y * z - s * x,  //
           t * x * z - s * y, t * y * z + s * x, t * z * z + c);
  return m;
}

double TMatrix33::Determinant() const {
  return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
         e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
         e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

TMatrix33& TMatrix33::Inverse() {
  // No check for a singular matrix: its inverse comes out as infinities or NaN.
  const double f = 1.0 / Determinant();
  // A reference, not a copy: the result is gathered in r so that e stays intact until all nine
  // entries are done.
  const auto& a = e;
  TMatrix33 r;
  // Cofactors sit in transposed places: row 0, column 1 takes the cofactor of e[1][0]. For a
  // diagonal of 2, 4, 5, f is 1/40 and the first entry 20/40 = 0.5.
  r.Assign((a[1][1] * a[2][2] - a[1][2] * a[2][1]) * f, (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * f,
           (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * f, (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * f,
           (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * f, (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * f,
           (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * f, (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * f,
           (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * f);
  *this = r;
  return *this;
}

TMatrix33 TMatrix33::Transposed() const {
  TMatrix33 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.e[i][j] = e[j][i];
  return r;
}

// Order matters: applied to a column vector, a * b acts with b first, then a.
TMatrix33 operator*(const TMatrix33& a, const TMatrix33& b) {
  TMatrix33 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.e[i][j] = a.e[i][0] * b.e[0][j] + a.e[i][1] * b.e[1][j] + a.e[i][2] * b.e[2][j];
  return r;
}

// Exact comparison without a tolerance; a matrix holding NaN is unequal even to itself.
bool operator==(const TMatrix33& a, const TMatrix33& b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (a.e[i][j] != b.e[i][j]) return false;
  return true;
}

}  // namespace model
