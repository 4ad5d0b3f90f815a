// The crystal systems of the lattice step: their group ranges and the cell constants each
// system fixes or ties.
#pragma once

#include <array>
#include <string>

namespace crystal::builder {

// Crystal-system entries 0 ("All Systems") to 7 (cubic), in list order.
extern const std::array<const char*, 8> kCrystalSystemNames;

// First and last space group listed for crystal-system position iCS (0 .. 7; others as 0).
struct GroupRange {
  int first = 1;
  int last = 230;
};
GroupRange GroupRangeOf(int iCS);
// The crystal system (1 .. 7) of a space group 1 .. 230; 0 outside.
int CrystalSystemOfGroup(int group);

// a, b, c in Å and alpha, beta, gamma in degrees, with the edits the user may change.
struct LatticeConstants {
  std::array<double, 6> values{5, 5, 5, 90, 90, 90};
  std::array<bool, 6> editable{true, true, true, true, true, true};
};

// Applies crystal system iCS to the constants: lengths tied to another are copied from it,
// fixed angles set to 90 or 120, and only the free ones stay editable. iA, iB and iC are the
// signed starting axes now along a, b and c; they say where the unique (monoclinic) or
// principal (tetragonal to hexagonal) axis lies.
LatticeConstants ConstrainLattice(int iCS, int iA, int iB, int iC,
                                  const std::array<double, 6>& values);

// Why six typed constants cannot make a cell, or empty when they can: a value that is not
// above 0, an angle of 180° or more, or angles that leave the cell without volume.
std::string CheckLatticeConstants(const std::array<double, 6>& values);

}  // namespace crystal::builder
