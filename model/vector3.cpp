#include "model/vector3.h"

#include <algorithm>
#include <cmath>

namespace model {

namespace {
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
constexpr double kDegToRadExact = 3.14159265358979323846 / 180.0;
}  // namespace

double TVector3::Norm() const {
  return std::sqrt(Norm2());
}

TVector3 TVector3::GetNormalized() const {
  // A zero vector gives NaN components; NormalizeIfPossible is the guarded form.
  return *this * (1.0 / Norm());
}

void TVector3::NormalizeIfPossible() {
  if (Norm2() > 0.0) Normalize();
}

TVector3 TVector3::OuterProd(const TVector3& v1, const TVector3& v2) {
  return {v1.y * v2.z - v1.z * v2.y, v1.z * v2.x - v1.x * v2.z, v1.x * v2.y - v1.y * v2.x};
}

double TVector3::GetAngleBetween(const TVector3& v1, const TVector3& v2) {
  // Clamped: rounding can push the cosine of parallel vectors just past 1.
  const double c = (v1 * v2) / (v1.Norm() * v2.Norm());
  return std::acos(std::clamp(c, -1.0, 1.0));
}

double TVector3::Phi() const {
  return std::atan2(y, x) * kRadToDeg;
}

double TVector3::Theta() const {
  // atan2 rather than acos(z / r): accurate near the poles, and 0 for the zero vector.
  return std::atan2(std::hypot(x, y), z) * kRadToDeg;
}

void TVector3::RotPhi(double deg) {
  // About the z axis; a positive angle turns +x towards +y.
  const double c = std::cos(deg * kDegToRadExact);
  const double s = std::sin(deg * kDegToRadExact);
  const double nx = x * c - y * s;
  y = x * s + y * c;
  x = nx;
}

void TVector3::RotTheta(double deg) {
  // About the y axis; a positive angle tips +z towards +x.
  const double c = std::cos(deg * kDegToRadExact);
  const double s = std::sin(deg * kDegToRadExact);
  const double nx = x * c + z * s;
  z = -x * s + z * c;
  x = nx;
}

TVector3 TVector3::Rotate(const TVector3& axis, double theta) const {
  // Rodrigues' formula.
  // The axis must be a unit vector; theta is in radians.
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  return *this * c + OuterProd(axis, *this) * s + axis * ((axis * *this) * (1.0 - c));
}

}  // namespace model
