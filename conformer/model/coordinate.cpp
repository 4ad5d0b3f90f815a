#include "conformer/model/coordinate.h"

#include <ostream>

namespace molecule {

std::ostream& operator<<(std::ostream& out, const Coordinate& c) {
  return out << '{' << c.x << ", " << c.y << ", " << c.z << '}';
}

}  // namespace molecule
