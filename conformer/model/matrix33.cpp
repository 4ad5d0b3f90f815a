#include "conformer/model/matrix33.h"

#include <cmath>
#include <ostream>

// JAMA's headers use TNT without including it. Only the parts they need: the whole of
// tnt.h drags in a sparse-matrix header that clang refuses.
#include <tnt/tnt_array1d.h>
#include <tnt/tnt_array2d.h>
#include <tnt/tnt_math_utils.h>

#include <jama/jama_cholesky.h>
#include <jama/jama_eig.h>

namespace conformer::model {

namespace {

TNT::Array2D<double> toArray(const Matrix33& m) {
  TNT::Array2D<double> a(3, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) a[r][c] = m.e[r][c];
  return a;
}

}  // namespace

Matrix33 matrixFromRows(const Coordinate& a, const Coordinate& b, const Coordinate& c) {
  Matrix33 m;
  m.Assign(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
  return m;
}

double determinant(const Matrix33& m) {
  const auto& e = m.e;
  return e[0][0] * (e[1][1] * e[2][2] - e[2][1] * e[1][2]) -
         e[1][0] * (e[0][1] * e[2][2] - e[2][1] * e[0][2]) +
         e[2][0] * (e[0][1] * e[1][2] - e[1][1] * e[0][2]);
}

void getEigenDecomposition(const Matrix33& m, Coordinate& values, Matrix33& vectors) {
  // JAMA decides by exact symmetry between the tridiagonal QL and the Hessenberg QR paths.
  JAMA::Eigenvalue<double> eig(toArray(m));
  TNT::Array1D<double> real;
  eig.getRealEigenvalues(real);
  TNT::Array2D<double> v;
  eig.getV(v);
  values = {real[0], real[1], real[2]};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) vectors.e[r][c] = v[r][c];
}

void getEigenvalues(const Matrix33& m, Coordinate& values) {
  Matrix33 unused;
  getEigenDecomposition(m, values, unused);
}

bool isPositiveDefinite(const Matrix33& m) {
  // Cholesky holds only for an exactly symmetric matrix; any other is judged by its
  // eigenvalues.
  const auto& e = m.e;
  if (e[1][0] == e[0][1] && e[2][0] == e[0][2] && e[2][1] == e[1][2]) {
    JAMA::Cholesky<double> cholesky(toArray(m));
    return cholesky.is_spd() != 0;
  }
  Coordinate values;
  getEigenvalues(m, values);
  return values.x > 0.0 && values.y > 0.0 && values.z > 0.0;
}

bool scatterMatrix(const std::vector<Coordinate>& points, const Coordinate& centre,
                   Matrix33& scatter) {
  double s[3][3] = {};
  for (const Coordinate& p : points) {
    const Coordinate d = p - centre;
    const double c[3] = {d.x, d.y, d.z};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) s[i][j] += c[i] * c[j];
  }
  scatter = matrixFromRows({s[0][0], s[0][1], s[0][2]}, {s[1][0], s[1][1], s[1][2]},
                           {s[2][0], s[2][1], s[2][2]});
  // The scatter is symmetric, so the upper triangle says it all.
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j)
      if (!std::isfinite(s[i][j])) return false;
  return true;
}

Matrix33 makeRotationMatrix(double angle, const Coordinate& axis) {
  // A rotation by `angle` radians about `axis`, which must already be of unit length.
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double t = 1.0 - c;
  const double x = axis.x, y = axis.y, z = axis.z;
  return matrixFromRows({c + t * x * x, t * x * y - s * z, t * x * z + s * y},
                        {t * x * y + s * z, c + t * y * y, t * y * z - s * x},
                        {t * x * z - s * y, t * y * z + s * x, c + t * z * z});
}

Coordinate operator*(const Matrix33& m, const Coordinate& v) {
  const auto& e = m.e;
  return {e[0][0] * v.x + e[0][1] * v.y + e[0][2] * v.z,
          e[1][0] * v.x + e[1][1] * v.y + e[1][2] * v.z,
          e[2][0] * v.x + e[2][1] * v.y + e[2][2] * v.z};
}

// The row vector times the matrix: the transpose applied to v.
Coordinate operator*(const Coordinate& v, const Matrix33& m) {
  const auto& e = m.e;
  return {e[0][0] * v.x + e[1][0] * v.y + e[2][0] * v.z,
          e[0][1] * v.x + e[1][1] * v.y + e[2][1] * v.z,
          e[0][2] * v.x + e[1][2] * v.y + e[2][2] * v.z};
}

std::ostream& operator<<(std::ostream& out, const Matrix33& m) {
  for (int r = 0; r < 3; ++r)
    out << "| " << m.e[r][0] << ", " << m.e[r][1] << ", " << m.e[r][2] << " |" << std::endl;
  return out;
}

}  // namespace conformer::model
