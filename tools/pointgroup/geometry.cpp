#include "tools/pointgroup/geometry.h"

#include <cmath>

namespace pointgroup {
namespace {

double degrees(double radians) {
  return radians * 180.0 / kPi;
}

// acos of a cosine that rounding may have pushed just past ±1.
double clampedAcos(double c) {
  return std::acos(c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c));
}

}  // namespace

void NormalizeVector(Point& v) {
  const double length = std::sqrt(lengthSquared(v));
  if (length == 0.0) return;
  v = {v.x / length, v.y / length, v.z / length};
}

Point unitOf(Point v) {
  NormalizeVector(v);
  return v;
}

double AngleBetween(const Point& u, const Point& v) {
  const double t = std::sqrt(lengthSquared(u) * lengthSquared(v));
  if (t == 0.0) return 0.0;
  const double c = dot(u, v) / t;
  if (c > 1.0) return 0.0;
  if (c < -1.0) return 180.0;
  return degrees(std::acos(c));
}

int PlainAngleSide(const Point& u, const Point& v) {
  // The cosine is compared through its square: the band is wide enough that rounding
  // cannot carry an angle across 3, 90 or 177 degrees.
  const double lengths = lengthSquared(u) * lengthSquared(v);
  const double d = dot(u, v);
  if (!(lengths > 0.0) || !std::isfinite(lengths) || !std::isfinite(d)) return 0;
  // cos 8° is 0.990; 0.001 off zero keeps the arc cosine well clear of 90 degrees.
  const double square = d * d;
  if (square < 1e-6 * lengths || square > 0.9801 * lengths) return 0;
  return d > 0.0 ? 1 : -1;
}

double AzimuthDegrees(const Point& v) {
  // Measured from x towards y, in degrees from -180 to 180.
  const double r = std::sqrt(v.x * v.x + v.y * v.y);
  if (r == 0.0) return 0.0;
  const double angle = degrees(clampedAcos(v.x / r));
  return v.y < 0.0 ? -angle : angle;
}

Rotation::Rotation(double angleDegrees, const Point& axis) {
  // Right-handed about the axis; an axis not of unit length makes the turn scale as well.
  const double half = angleDegrees * kPi / 180.0 / 2.0;
  m_w = std::cos(half);
  m_v = std::sin(half) * axis;
}

void Rotation::apply(Point& p) const {
  // Quaternion form q (0, p) q̄ with q = (cos θ/2, sin θ/2 · axis), written out.
  const double t0 = -dot(m_v, p);
  const Point t = m_w * p + cross(m_v, p);
  p = t0 * (-m_v) + m_w * t + cross(t, -m_v);
}

Rotation Rotation::inverse() const {
  return Rotation(m_w, -m_v, true);
}

void RotateAboutAxis(double angleDegrees, Point& p, const Point& axis) {
  Rotation(angleDegrees, axis).apply(p);
}

bool Invert3x3(Matrix3& m) {
  const double a = m.e[0][0], b = m.e[0][1], c = m.e[0][2];
  const double d = m.e[1][0], e = m.e[1][1], f = m.e[1][2];
  const double g = m.e[2][0], h = m.e[2][1], i = m.e[2][2];
  const double c00 = e * i - f * h;
  const double c01 = -(d * i - f * g);
  const double c02 = d * h - e * g;
  const double det = a * c00 + b * c01 + c * c02;
  if (det == 0.0) return false;
  const Matrix3 adjugate{{{c00, -(b * i - c * h), b * f - c * e},
                          {c01, a * i - c * g, -(a * f - c * d)},
                          {c02, -(a * h - b * g), a * e - b * d}}};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) m.e[r][k] = adjugate.e[r][k] / det;
  return true;
}

PlaneThrough::PlaneThrough(const Point& p0, const Point& p1, const Point& p2) : m_origin(p0) {
  const Point e1 = unitOf(p1 - p0);
  const Point e2 = unitOf(p2 - p0);
  const Point n = unitOf(cross(e1, e2));
  // The basis e1, e2, n is not orthogonal, hence the inverse; its third row gives the distance
  // along n, which is normal to both edges.
  m_toPlane = Matrix3{{{e1.x, e2.x, n.x}, {e1.y, e2.y, n.y}, {e1.z, e2.z, n.z}}};
  m_valid = Invert3x3(m_toPlane);
}

bool PlaneThrough::contains(const Point& p, double tolerance) const {
  if (!m_valid) return false;
  const Point v = p - m_origin;
  const double distance =
      m_toPlane.e[2][0] * v.x + m_toPlane.e[2][1] * v.y + m_toPlane.e[2][2] * v.z;
  return distance * distance * 0.25 < tolerance;
}

bool IsInPlane(const Point& p0, const Point& p1, const Point& p2, const Point& p3,
               double tolerance) {
  return PlaneThrough(p0, p1, p2).contains(p3, tolerance);
}

Point Centroid(const std::vector<Point>& points) {
  Point sum;
  for (const Point& p : points) sum = sum + p;
  if (points.empty()) return sum;
  const double n = static_cast<double>(points.size());
  return {sum.x / n, sum.y / n, sum.z / n};
}

void RingAxisOrNormal(Point& centroid, const std::vector<Point>& ring) {
  // A ring centred on the origin points nowhere; its normal stands in.
  if (lengthSquared(centroid) < 0.00001) centroid = cross(ring[1] - ring[0], ring[2] - ring[0]);
  NormalizeVector(centroid);
}

}  // namespace pointgroup
