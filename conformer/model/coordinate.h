// The model's point and vector in space: three doubles with the vector arithmetic. Its own
// type rather than model::TVector3: the generator's binary archives serialise it, its
// normalize() leaves a zero vector zero (TVector3's gives NaN) and its `*` only scales (TVector3's
// is also the dot product), so its 600 uses would change meaning under the suite's type.
#pragma once

#include <cmath>
#include <iosfwd>

namespace conformer::model {

// A position (Å), an axis, a centre or an eigenvalue triple; a plain value.
struct Coordinate {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr Coordinate() = default;
  constexpr Coordinate(double xValue, double yValue, double zValue)
      : x(xValue), y(yValue), z(zValue) {}

  Coordinate& operator+=(const Coordinate& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Coordinate& operator-=(const Coordinate& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Coordinate& operator*=(double f) {
    x *= f;
    y *= f;
    z *= f;
    return *this;
  }
  Coordinate& operator/=(double f) {
    x /= f;
    y /= f;
    z /= f;
    return *this;
  }

  double squaredLength() const { return x * x + y * y + z * z; }
  double length() const { return std::sqrt(squaredLength()); }
  // Divides by the length; a zero vector stays zero.
  void normalize() {
    const double l = length();
    if (l > 0.0) *this /= l;
  }
};

inline Coordinate operator+(Coordinate a, const Coordinate& b) {
  return a += b;
}
inline Coordinate operator-(Coordinate a, const Coordinate& b) {
  return a -= b;
}
inline Coordinate operator-(const Coordinate& a) {
  return {-a.x, -a.y, -a.z};
}
inline Coordinate operator*(Coordinate a, double f) {
  return a *= f;
}
inline Coordinate operator*(double f, Coordinate a) {
  return a *= f;
}
inline Coordinate operator/(Coordinate a, double f) {
  return a /= f;
}
inline bool operator==(const Coordinate& a, const Coordinate& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline double dot(const Coordinate& a, const Coordinate& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Coordinate cross(const Coordinate& a, const Coordinate& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double distance(const Coordinate& a, const Coordinate& b) {
  return (a - b).length();
}

// The dihedral p1-p2-p3-p4 about p2-p3 in radians, in [-pi, pi]: negative when, seen from p2
// towards p3, the bond p2-p1 turns clockwise onto p3-p4 (the opposite of IUPAC's sign).
// Three collinear points give +pi/2; non-finite points give 0. The torsion monitors measure
// with this too, so every dihedral of the program has the same sign.
double dihedralAngle(const Coordinate& p1, const Coordinate& p2, const Coordinate& p3,
                     const Coordinate& p4);

// "{x, y, z}" in the stream's current number format, no line end.
std::ostream& operator<<(std::ostream& out, const Coordinate& c);

}  // namespace conformer::model
