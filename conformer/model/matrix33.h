// The model's 3 x 3 matrix, stored column by column, with its eigen routines.
#pragma once

#include <array>
#include <iosfwd>
#include <vector>

#include "conformer/model/coordinate.h"

namespace molecule {

// Nine doubles e0..e8; e[3c + r] is row r, column c, so the first row is e0, e3, e6.
// Neither orthogonality nor symmetry is assumed.
class Matrix33 {
 public:
  std::array<double, 9> e{};

  Matrix33() = default;
  // The matrix whose rows are a, b and c.
  Matrix33(const Coordinate& a, const Coordinate& b, const Coordinate& c);

  static Matrix33 identity();
  // Elements in storage order e0..e8.
  static Matrix33 fromElements(const std::array<double, 9>& elements);

  double operator()(int row, int column) const { return e[3 * column + row]; }
  double& operator()(int row, int column) { return e[3 * column + row]; }

  double determinant() const;

  // Eigenvalue k goes to component k (x, y, z) and its vector to column k of `vectors`.
  // A matrix equal to its transpose (exactly) gives ascending eigenvalues and orthonormal
  // vectors; any other matrix gives the real parts in the order the QR iteration leaves them
  // and the vector matrix as the iteration leaves it.
  void getEigenDecomposition(Coordinate& values, Matrix33& vectors) const;
  void getEigenvalues(Coordinate& values) const;

  // Symmetric: every Cholesky pivot above 0; otherwise all real parts of the eigenvalues
  // above 0 (NaN gives false).
  bool isPositiveDefinite() const;
};

inline bool operator==(const Matrix33& a, const Matrix33& b) {
  return a.e == b.e;
}

// The scatter matrix of the points about `centre`: the sum of (p - centre)(p - centre)^T,
// symmetric by construction. False when one of its entries is not finite.
bool scatterMatrix(const std::vector<Coordinate>& points, const Coordinate& centre,
                   Matrix33& scatter);

// Rotation by `angle` (radians) about `axis`, right-handed for matrix times vector. The
// axis is used as given: it should be a unit vector, and is never normalised.
Matrix33 makeRotationMatrix(double angle, const Coordinate& axis);

// Matrix times vector: component i is the sum over k of e(3k + i) v_k.
Coordinate operator*(const Matrix33& m, const Coordinate& v);
// Vector times matrix (the transposed product): component i is the sum over k of e(3i + k) v_k.
Coordinate operator*(const Coordinate& v, const Matrix33& m);

// Three lines "| a, b, c |", one per row, each ended and flushed.
std::ostream& operator<<(std::ostream& out, const Matrix33& m);

}  // namespace molecule
