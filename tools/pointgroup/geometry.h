// Vector, angle and matrix routines of the point-group analysis. Angles are in degrees.
#pragma once

#include <array>
#include <vector>

#include "model/matrix33.h"
#include "tools/pointgroup/point.h"

namespace pointgroup {

inline constexpr double kPi = 3.141592653589793;

// The suite's 3 x 3 matrix, e[row][column].
using Matrix3 = model::TMatrix33;

// Divides by the length; a zero vector stays as it is.
void NormalizeVector(Point& v);

// Unit vector of `v`, or `v` itself when it has length 0.
Point unitOf(Point v);

// Angle between u and v in [0, 180]; 0 when either has length 0.
double AngleBetween(const Point& u, const Point& v);

// Where AngleBetween(u, v) lies when that is plain without the arc cosine: 1 for surely
// between 8 and 90 degrees, -1 for surely between 90 and 172, 0 when it must be computed.
int PlainAngleSide(const Point& u, const Point& v);

// Angle of the xy projection of v from +x, in (-180, 180]; 0 when the projection is empty.
double AzimuthDegrees(const Point& v);

// Turns `p` about the unit `axis` through the origin, counter-clockwise seen from the
// axis's tip (right-hand rule).
void RotateAboutAxis(double angleDegrees, Point& p, const Point& axis);

// The same rotation set up once for many points (the same results, point for point).
class Rotation {
 public:
  Rotation(double angleDegrees, const Point& axis);
  void apply(Point& p) const;
  // The opposite turn, equal to Rotation(-angleDegrees, axis) up to rounding but without
  // its sine and cosine.
  Rotation inverse() const;

 private:
  Rotation(double w, const Point& v, bool) : m_w(w), m_v(v) {}

  double m_w;
  Point m_v;
};

// Inverts in place; false, with the matrix unchanged, when the determinant is exactly 0. Its
// own routine rather than TMatrix33::Inverse, which makes a singular matrix NaN and multiplies
// by the determinant's reciprocal (this divides, and rounds otherwise).
[[nodiscard]] bool Invert3x3(Matrix3& m);

// The plane through three points, set up once so that many points can be tested on it.
class PlaneThrough {
 public:
  PlaneThrough(const Point& p0, const Point& p1, const Point& p2);
  // Whether `p` lies within `tolerance` of the plane, measured as a quarter of its squared
  // distance. Always false when the three points fix no plane.
  [[nodiscard]] bool contains(const Point& p, double tolerance) const;

 private:
  Point m_origin;
  Matrix3 m_toPlane{};  // inverse of the matrix with columns e1, e2 and the normal
  bool m_valid = false;
};

// Whether p3 lies in the plane through p0, p1 and p2 (see PlaneThrough::contains).
[[nodiscard]] bool IsInPlane(const Point& p0, const Point& p1, const Point& p2, const Point& p3,
                             double tolerance);

// Mean of the points; the origin for an empty list.
Point Centroid(const std::vector<Point>& points);

// When `centroid` is (nearly) the origin it is replaced by the normal of the plane through
// the first three ring points; the result is normalised. `ring` holds at least three points.
void RingAxisOrNormal(Point& centroid, const std::vector<Point>& ring);

}  // namespace pointgroup
