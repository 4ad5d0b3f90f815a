#include "model/rgb.h"

#include <cmath>
#include <string>

#include "model/range_error.h"

namespace model {

namespace {
std::uint8_t scaledChannel(std::uint8_t channel, double d) {
  const double v = std::nearbyint(channel * d);
  if (!(v >= 0.0 && v <= 255.0)) {
    throw RangeError("colour channel " + std::to_string(channel) + " scaled leaves 0 .. 255");
  }
  return static_cast<std::uint8_t>(v);
}
}  // namespace

TRGB operator*(const TRGB& c, double d) {
  return TRGB{scaledChannel(c.r, d), scaledChannel(c.g, d), scaledChannel(c.b, d)};
}

void ColorToRGBParts(std::uint32_t colour, int& r, int& g, int& b) {
  r = static_cast<int>(colour & 0xFFu);
  g = static_cast<int>((colour >> 8) & 0xFFu);
  b = static_cast<int>((colour >> 16) & 0xFFu);
}

}  // namespace model
