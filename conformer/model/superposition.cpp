#include "conformer/model/superposition.h"

#include <algorithm>

namespace conformer::model {

void getRotationBetween(Coordinate& from, Coordinate& to, Quaternion& result) {
  // The tolerance is a single-precision 1e-5, as the stored results were made with.
  const double tolerance = static_cast<double>(1e-5f);
  if (from.length() < tolerance || to.length() < tolerance) {
    result = Quaternion();
    return;
  }
  from.normalize();
  to.normalize();
  const double c = std::clamp(dot(from, to), -1.0, 1.0);
  // Half-angle form: s is 2 cos(theta/2), and the axis gets sin(theta/2). It loses precision
  // as c nears -1, hence the cut just above it.
  if (c >= -0.9999999999999978) {
    const double s = std::sqrt(2.0 * (c + 1.0));
    const Coordinate axis = cross(from, to) / s;
    result = Quaternion(s / 2.0, axis.x, axis.y, axis.z);
    return;
  }
  // Opposite directions: half-turn about the axis perpendicular to `from` built on the
  // coordinate axis along which `from` is shortest.
  const double ax = std::abs(from.x), ay = std::abs(from.y), az = std::abs(from.z);
  Coordinate n;
  if (ax < ay)
    n = az <= ax ? Coordinate(from.y, -from.x, 0.0) : Coordinate(0.0, -from.z, from.y);
  else
    n = az <= ay ? Coordinate(from.y, -from.x, 0.0) : Coordinate(-from.z, 0.0, from.x);
  n.normalize();
  result = Quaternion(0.0, n.x, n.y, n.z);
}

}  // namespace conformer::model
