/*
 * Computes the signed dihedral of four points from the normals of their two planes, and prints a
 * coordinate as text.
 */
#include "conformer/model/coordinate.h"

#include <cmath>
#include <ostream>

namespace conformer::model {

double dihedralAngle(const Coordinate& p1, const Coordinate& p2, const Coordinate& p3,
                     const Coordinate& p4) {
  const Coordinate a = p2 - p1;
  const Coordinate b = p2 - p3;
  const Coordinate c = p4 - p3;
  Coordinate n1 = cross(a, b);
  Coordinate n2 = cross(b, c);
  n1.normalize();
  n2.normalize();
  Coordinate axis = p3 - p2;
  axis.normalize();
  double cosine = dot(n1, n2);
  // NaN compares false both ways, so it lands on 1 with the upper clamp.
  if (!(cosine < 1.0)) cosine = 1.0;
  if (cosine <= -1.0) cosine = -1.0;
  // acos gives only the angle's size; the sign comes from here. For (1,0,0), (0,0,0), (0,0,1),
  // (0,1,1) turn is 1, giving -pi/2.
  const double turn = dot(cross(n1, n2), axis);
  return turn > 0.0 ? -std::acos(cosine) : std::acos(cosine);
}

std::ostream& operator<<(std::ostream& out, const Coordinate& c) {
  return out << '{' << c.x << ", " << c.y << ", " << c.z << '}';
}

}  // namespace conformer::model
