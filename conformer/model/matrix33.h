// The model's 3 x 3 matrix: the store's own type (model/matrix33.h, stored row by row), with
// what the conformer generator does with it on its coordinates, and its eigen routines.
#pragma once

#include <iosfwd>
#include <vector>

#include "conformer/model/coordinate.h"
#include "model/matrix33.h"

namespace conformer::model {

// m.e[r][c] is row r, column c. Neither orthogonality nor symmetry is assumed.
using Matrix33 = ::model::TMatrix33;

// The matrix whose rows are a, b and c.
Matrix33 matrixFromRows(const Coordinate& a, const Coordinate& b, const Coordinate& c);

// Element k of the nine taken column by column (k = 3c + r is row r, column c): the order
// in which the rotation's derivative forms and the stored molecules give them.
inline double& columnElement(Matrix33& m, int k) {
  return m.e[k % 3][k / 3];
}
inline double columnElement(const Matrix33& m, int k) {
  return m.e[k % 3][k / 3];
}

// Expanded along the first column, as the generator's results always were: the store's
// Determinant() expands along the first row and may round differently.
double determinant(const Matrix33& m);

// Eigenvalue k goes to component k (x, y, z) and its vector to column k of `vectors`.
// A matrix equal to its transpose (exactly) gives ascending eigenvalues and orthonormal
// vectors; any other matrix gives the real parts in the order the QR iteration leaves them
// and the vector matrix as the iteration leaves it.
void getEigenDecomposition(const Matrix33& m, Coordinate& values, Matrix33& vectors);
void getEigenvalues(const Matrix33& m, Coordinate& values);

// Symmetric: every Cholesky pivot above 0; otherwise all real parts of the eigenvalues
// above 0 (NaN gives false).
bool isPositiveDefinite(const Matrix33& m);

// The scatter matrix of the points about `centre`: the sum of (p - centre)(p - centre)^T,
// symmetric by construction. False when one of its entries is not finite.
bool scatterMatrix(const std::vector<Coordinate>& points, const Coordinate& centre,
                   Matrix33& scatter);

// Rotation by `angle` (radians) about `axis`, right-handed for matrix times vector. The
// axis is used as given: it should be a unit vector, and is never normalised.
Matrix33 makeRotationMatrix(double angle, const Coordinate& axis);

// Matrix times vector: component i is the sum over k of m(i, k) v_k.
Coordinate operator*(const Matrix33& m, const Coordinate& v);
// Vector times matrix (the transposed product): component i is the sum over k of m(k, i) v_k.
Coordinate operator*(const Coordinate& v, const Matrix33& m);

// Three lines "| a, b, c |", one per row, each ended and flushed.
std::ostream& operator<<(std::ostream& out, const Matrix33& m);

}  // namespace conformer::model
