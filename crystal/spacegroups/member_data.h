// The built-in tables of general positions from which the member operations are built.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "crystal/spacegroups/centring.h"
#include "crystal/spacegroups/symmetry_operation.h"

namespace spacegroups {

// A member whose positions are all written out (space groups 1 to 15).
struct ListedRow {
  std::string_view name;
  int group;
  Centring centring;
  int count;                                    // m, the identity included
  std::array<SymmetryOperation, 3> operations;  // positions 2 .. m
};

// An orthorhombic group in setting 1; the other five settings follow from it.
struct OrthorhombicRow {
  int group;
  Centring centring;                            // of setting 1
  int count;                                    // 4 or 8
  std::array<SymmetryOperation, 7> operations;  // positions 2 .. m
};

// A member whose positions follow from up to four generating positions.
struct GeneratedRow {
  std::string_view name;
  int group;
  int count;  // m
  Centring centring;
  std::array<SymmetryOperation, 4> generators;  // unused ones are all zero
};

std::span<const ListedRow> listedRows();
std::span<const OrthorhombicRow> orthorhombicRows();
std::span<const GeneratedRow> tetragonalRows();
std::span<const GeneratedRow> hexagonalRows();
std::span<const GeneratedRow> cubicRows();

}  // namespace spacegroups
