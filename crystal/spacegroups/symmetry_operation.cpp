#include "crystal/spacegroups/symmetry_operation.h"

#include <cstdlib>
#include <numeric>

namespace spacegroups {

std::string toTriplet(const SymmetryOperation& op) {
  std::string text;
  for (int k = 0; k < 3; ++k) {
    if (k > 0) text += ',';
    bool first = true;
    for (int c = 0; c < 3; ++c) {
      const int coefficient = op.rotation[k][c];
      if (coefficient == 0) continue;
      if (coefficient < 0) {
        text += '-';
      } else if (!first) {
        text += '+';
      }
      if (coefficient != 1 && coefficient != -1) text += std::to_string(std::abs(coefficient));
      text += static_cast<char>('x' + c);
      first = false;
    }
    const int t = op.translation[k];
    if (t != 0) {
      // The translation in twelfths reduces to its plain fraction: 6 prints as 1/2.
      const int divisor = std::gcd(t, kTwelfths);
      if (!first) text += '+';
      text += std::to_string(t / divisor) + '/' + std::to_string(kTwelfths / divisor);
    } else if (first) {
      // A row with neither a coordinate nor a translation still needs a term.
      text += '0';
    }
  }
  return text;
}

}  // namespace spacegroups
