// Rotation quaternions with the derivatives of their rotation matrix, rigid transforms and
// planes.
#pragma once

#include <cmath>
#include <limits>

#include "conformer/model/coordinate.h"
#include "conformer/model/matrix33.h"

namespace boost::serialization {
class access;
}

namespace conformer::model {

// (w, x, y, z), scalar first; need not have unit length. With n = |q|^2 the rotation matrix
// carries the factor 2/n, so every non-zero q gives a proper rotation, and its derivatives
// below are those of that scaled matrix (the gradient and Hessian of any function of the
// rotated points with respect to an unnormalised quaternion).
struct Quaternion {
  double w = 1.0;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr Quaternion() = default;
  constexpr Quaternion(double wValue, double xValue, double yValue, double zValue)
      : w(wValue), x(xValue), y(yValue), z(zValue) {}

  double norm() const { return std::sqrt(w * w + x * x + y * y + z * z); }

  // All these give the zero matrix when |q|^2 <= 0.
  Matrix33 getRotationMatrix() const;
  Matrix33 rotationMatrixDerivativeW() const;
  Matrix33 rotationMatrixDerivativeX() const;
  Matrix33 rotationMatrixDerivativeY() const;
  Matrix33 rotationMatrixDerivativeZ() const;
  Matrix33 rotationMatrixSecondDerivativeWW() const;
  Matrix33 rotationMatrixSecondDerivativeWX() const;
  Matrix33 rotationMatrixSecondDerivativeWY() const;
  Matrix33 rotationMatrixSecondDerivativeWZ() const;
  Matrix33 rotationMatrixSecondDerivativeXX() const;
  Matrix33 rotationMatrixSecondDerivativeXY() const;
  Matrix33 rotationMatrixSecondDerivativeXZ() const;
  Matrix33 rotationMatrixSecondDerivativeYY() const;
  Matrix33 rotationMatrixSecondDerivativeYZ() const;
  Matrix33 rotationMatrixSecondDerivativeZZ() const;

  // Components by index 0..3 = w, x, y, z.
  double component(int i) const { return i == 0 ? w : i == 1 ? x : i == 2 ? y : z; }
  // d(matrix)/d(component a), and the second derivative by components a and b.
  Matrix33 rotationMatrixDerivative(int a) const;
  Matrix33 rotationMatrixSecondDerivative(int a, int b) const;
};

// Hamilton product.
Quaternion operator*(const Quaternion& a, const Quaternion& b);
inline Quaternion conjugate(const Quaternion& q) {
  return {q.w, -q.x, -q.y, -q.z};
}

// Vector part of q (0, v) conj(q): the rotated v for a unit q, |q|^2 times it otherwise.
Coordinate operator*(const Quaternion& q, const Coordinate& v);

// A rotation followed by a translation; the rotation matrix is cached.
class Transform {
 public:
  Quaternion q;
  Coordinate translation;

  Transform() = default;
  Transform(const Quaternion& rotation, const Coordinate& shift)
      : q(rotation), translation(shift) {}

  // Rotates and translates in place every point of a range of Coordinate pointers. The
  // cached matrix normalises the quaternion's length; a zero quaternion moves every point
  // to the translation.
  template <class Iterator>
  void apply(Iterator first, Iterator last) {
    if (!m_matrixValid) {
      m_matrix = q.getRotationMatrix();
      m_matrixValid = true;
    }
    for (; first != last; ++first) {
      Coordinate* p = *first;
      *p = m_matrix * *p + translation;
    }
  }

  // This transform first, then `u` (for unit quaternions).
  Transform& operator*=(const Transform& u);
  // For code that sets `q` directly: the cached matrix is rebuilt on the next apply.
  void invalidateMatrix() { m_matrixValid = false; }
  bool isMatrixValid() const { return m_matrixValid; }

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);

  Matrix33 m_matrix;
  bool m_matrixValid = false;
};

// q v conj(q) + translation; not normalised, so equal to `apply` only for unit quaternions.
Coordinate operator*(const Transform& t, const Coordinate& v);

// A plane through `point` with unit `normal` (unless zero); normal . q + d is the signed
// distance of q from it.
struct Plane {
  Coordinate normal;
  Coordinate point;
  double d = 0.0;

  void set(const Coordinate& planePoint, const Coordinate& planeNormal);
  double signedDistance(const Coordinate& q) const { return dot(normal, q) + d; }
};

// Mean of the positions that `position` gives for the elements of a range; an empty range
// gives NaN components.
template <class Iterator, class Accessor>
Coordinate centroid(Iterator first, Iterator last, Accessor position) {
  Coordinate sum;
  std::size_t count = 0;
  for (; first != last; ++first, ++count) sum += position(*first);
  if (count == 0) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, nan};
  }
  return sum / static_cast<double>(count);
}

}  // namespace conformer::model
