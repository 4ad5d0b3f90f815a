// TMatrix33: a 3 x 3 matrix of doubles, stored row by row; the one matrix type of the suite
// (the conformer generator's conformer/model/matrix33.h adds its routines on its coordinates).
#pragma once

#include "model/vector3.h"

namespace model {

struct TMatrix33 {
  // e[row][column]; e[0] is the first row (e11 e12 e13).
  double e[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};

  // Fills the matrix row by row.
  void Assign(double e11, double e12, double e13, double e21, double e22, double e23, double e31,
              double e32, double e33);

  double operator()(int row, int column) const { return e[row][column]; }
  double& operator()(int row, int column) { return e[row][column]; }

  static TMatrix33 Identity();
  // Rotation about the axis vN, taken as a unit vector, by rad radians (right-handed).
  static TMatrix33 GetRotMatAround(const TVector3& vN, double rad);

  double Determinant() const;
  // Replaces the matrix by its inverse (adjugate / determinant) and returns it. A singular
  // matrix is not tested for: its entries become inf or NaN.
  TMatrix33& Inverse();
  TMatrix33 Transposed() const;

  friend TMatrix33 operator*(const TMatrix33& a, const TMatrix33& b);
  // The matrix times the column vector.
  friend TVector3 operator*(const TMatrix33& m, const TVector3& v) {
    return {m.e[0][0] * v.x + m.e[0][1] * v.y + m.e[0][2] * v.z,
            m.e[1][0] * v.x + m.e[1][1] * v.y + m.e[1][2] * v.z,
            m.e[2][0] * v.x + m.e[2][1] * v.y + m.e[2][2] * v.z};
  }
  friend bool operator==(const TMatrix33& a, const TMatrix33& b);
};

}  // namespace model
