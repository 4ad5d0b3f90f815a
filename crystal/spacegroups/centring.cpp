#include "crystal/spacegroups/centring.h"

namespace spacegroups {
namespace {

// Twelfths of a cell edge, so that 1/2, 1/3, 1/4 and 1/6 are all exact.
constexpr Twelfths3 kZero{0, 0, 0};
constexpr std::array<Twelfths3, 1> kP{kZero};
constexpr std::array<Twelfths3, 2> kA{kZero, Twelfths3{0, 6, 6}};
constexpr std::array<Twelfths3, 2> kB{kZero, Twelfths3{6, 0, 6}};
constexpr std::array<Twelfths3, 2> kC{kZero, Twelfths3{6, 6, 0}};
constexpr std::array<Twelfths3, 2> kI{kZero, Twelfths3{6, 6, 6}};
// Face centring in the order the expanders have always written it: A face, C face, B face.
constexpr std::array<Twelfths3, 4> kF{kZero, Twelfths3{0, 6, 6}, Twelfths3{6, 6, 0},
                                      Twelfths3{6, 0, 6}};
// R on hexagonal axes, obverse setting: (2/3, 1/3, 1/3) and (1/3, 2/3, 2/3).
constexpr std::array<Twelfths3, 3> kR{kZero, Twelfths3{8, 4, 4}, Twelfths3{4, 8, 8}};

}  // namespace

std::span<const Twelfths3> centringTranslations(Centring centring) {
  switch (centring) {
    case Centring::P:
      return kP;
    case Centring::A:
      return kA;
    case Centring::B:
      return kB;
    case Centring::C:
      return kC;
    case Centring::I:
      return kI;
    case Centring::F:
      return kF;
    case Centring::R:
      return kR;
  }
  return kP;
}

char centringLetter(Centring centring) {
  switch (centring) {
    case Centring::P:
      return 'P';
    case Centring::A:
      return 'A';
    case Centring::B:
      return 'B';
    case Centring::C:
      return 'C';
    case Centring::I:
      return 'I';
    case Centring::F:
      return 'F';
    case Centring::R:
      return 'R';
  }
  return 'P';
}

}  // namespace spacegroups
