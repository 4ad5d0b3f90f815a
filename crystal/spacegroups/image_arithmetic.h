// How one image coordinate is computed from a source coordinate, bit for bit.
#pragma once

#include <array>

#include "crystal/spacegroups/symmetry_operation.h"

namespace spacegroups {

// The added fractions are extended-precision constants (quarters and halves are exact, thirds
// and sixths the nearest 64-bit-significand values), and a component is summed in extended
// precision and rounded once to a double when it is stored. Crystals built before keep their
// exact coordinates only with this arithmetic.
inline constexpr std::array<long double, kTwelfths> kFractions = [] {
  std::array<long double, kTwelfths> f{};
  for (int k = 0; k < kTwelfths; ++k) f[k] = static_cast<long double>(k) / kTwelfths;
  return f;
}();

// Coordinate k of the image of (x, y, z). A term without a coefficient adds nothing, not even
// +0, so -x of 0 stays negative zero as it always was.
inline double imageComponent(const SymmetryOperation& op, int k, double x, double y, double z) {
  const auto& row = op.rotation[k];
  const long double source[3] = {x, y, z};
  long double value = 0;
  bool started = false;
  for (int c = 0; c < 3; ++c) {
    if (row[c] == 0) continue;
    const long double term = row[c] > 0 ? source[c] : -source[c];
    value = started ? value + term : term;
    started = true;
  }
  if (op.translation[k] != 0) value += kFractions[op.translation[k]];
  return static_cast<double>(value);
}

// v plus a centring translation of t twelfths, summed in extended precision.
inline double shiftedCoordinate(double v, int twelfths) {
  if (twelfths == 0) return v;
  return static_cast<double>(static_cast<long double>(v) + kFractions[twelfths]);
}

}  // namespace spacegroups
