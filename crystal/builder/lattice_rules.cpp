/*
 * Maps crystal systems to space groups and back, derives the cell constants a system allows, and
 * tests whether six constants form a cell. The functions work from their arguments and constant
 * tables and keep no state. ConstrainLattice does not validate its input; that is left to
 * CheckLatticeConstants.
 */
#include "crystal/builder/lattice_rules.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace crystal::builder {

// The numbers in these labels repeat kRanges, row by row, so a change to one table needs the same
// change in the other.
const std::array<const char*, 8> kCrystalSystemNames = {
    "[001-230] : All Systems",  "[001-002] : Triclinic",  "[003-015] : Monoclinic",
    "[016-074] : Orthorhombic", "[075-142] : Tetragonal", "[143-167] : Trigonal",
    "[168-194] : Hexagonal",    "[195-230] : Cubic",
};

namespace {

constexpr std::array<GroupRange, 8> kRanges = {{
    {1, 230},
    {1, 2},
    {3, 15},
    {16, 74},
    {75, 142},
    {143, 167},
    {168, 194},
    {195, 230},
}};

}  // namespace

GroupRange GroupRangeOf(int iCS) {
  if (iCS < 0 || iCS > 7) return kRanges[0];
  return kRanges[static_cast<std::size_t>(iCS)];
}

int CrystalSystemOfGroup(int group) {
  // Starts at 1 because row 0 spans 1 to 230 and would match first. Rows 1 to 7 adjoin without
  // overlap, so 225 gives 7 and 231 falls through to 0.
  for (int s = 1; s <= 7; ++s) {
    const GroupRange r = kRanges[static_cast<std::size_t>(s)];
    if (group >= r.first && group <= r.last) return s;
  }
  return 0;
}

LatticeConstants ConstrainLattice(int iCS, int iA, int iB, int iC,
                                  const std::array<double, 6>& values) {
  enum { A, B, C, Alpha, Beta, Gamma };
  LatticeConstants out;
  out.values = values;
  auto& v = out.values;
  auto& e = out.editable;
  auto fix = [&](int i, double value) {
    v[static_cast<std::size_t>(i)] = value;
    e[static_cast<std::size_t>(i)] = false;
  };
  // Copies the value held at that moment, so the source must already be final.
  auto tie = [&](int i, int to) { fix(i, v[static_cast<std::size_t>(to)]); };
  // A reversed axis has a negative number but lies along the same line, so the sign is dropped.
  const int ua = std::abs(iA), ub = std::abs(iB), uc = std::abs(iC);
  switch (iCS) {
    case 2:
      // Monoclinic: the two angles at the unique axis are right angles.
      if (ub == 2) {
        fix(Alpha, 90), fix(Gamma, 90);
      } else if (ua == 2) {
        fix(Beta, 90), fix(Gamma, 90);
      } else if (uc == 2) {
        fix(Alpha, 90), fix(Beta, 90);
      }
      break;
    case 3:
      fix(Alpha, 90), fix(Beta, 90), fix(Gamma, 90);
      break;
    case 4:
    case 5:
    case 6: {
      // The two axes across the principal one are equal, at 90 degrees in a tetragonal cell and 120
      // in a trigonal or hexagonal one.
      const double wide = iCS == 4 ? 90 : 120;
      // With the principal axis along c, lengths 5, 6, 7 become 5, 5, 7. If none of the three is
      // axis 3, the constants stay free.
      if (uc == 3) {
        tie(B, A), fix(Alpha, 90), fix(Beta, 90), fix(Gamma, wide);
      } else if (ua == 3) {
        tie(C, B), fix(Alpha, wide), fix(Beta, 90), fix(Gamma, 90);
      } else if (ub == 3) {
        tie(C, A), fix(Alpha, 90), fix(Beta, wide), fix(Gamma, 90);
      }
      break;
    }
    case 7:
      tie(B, A), tie(C, A), fix(Alpha, 90), fix(Beta, 90), fix(Gamma, 90);
      break;
    default:
      break;
  }
  return out;
}

std::string CheckLatticeConstants(const std::array<double, 6>& values) {
  // Written as a negated comparison so that NaN is refused too.
  for (double x : values)
    if (!(x > 0)) return "not above 0";
  // Must come before the cosines, which cannot tell 200 degrees from 160.
  for (std::size_t i = 3; i < 6; ++i)
    if (values[i] >= 180) return "an angle of 180 degrees or more";
  const double toRad = std::numbers::pi / 180;
  const double ca = std::cos(values[3] * toRad), cb = std::cos(values[4] * toRad),
               cg = std::cos(values[5] * toRad);
  // The squared volume of a unit cell with these angles; at or below 0 no cell exists.
  const double volume2 = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  // The small margin catches flat cells whose computed value rounds to just above 0, such as 60,
  // 60, 120.
  if (volume2 <= 1e-12) return "a cell without volume";
  return {};
}

}  // namespace crystal::builder
