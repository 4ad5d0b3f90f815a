// Centring: the seven lattice centrings and their translations.
#pragma once

#include <array>
#include <span>

namespace spacegroups {

enum class Centring { P, A, B, C, I, F, R };

// One centring translation, in twelfths along a, b, c.
using Twelfths3 = std::array<int, 3>;

// The translations of a centring in block order; the first is always the zero translation.
// R is the obverse centring on hexagonal axes.
std::span<const Twelfths3> centringTranslations(Centring centring);

// The lattice letter, "P" to "R".
char centringLetter(Centring centring);

}  // namespace spacegroups
