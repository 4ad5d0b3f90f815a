// The phi grid file: one scalar field on a regular grid with its molecule, as eight
// length-framed binary records (32-bit little-endian integers, single-precision reals, Å).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/grid/fortran_unit.h"

namespace grid {

struct PhiGridHeader {
  std::int32_t maxdim = 0;  // the largest of nx, ny, nz
  std::int32_t nx = 0;
  std::int32_t ny = 0;
  std::int32_t nz = 0;
  std::int32_t natoms = 0;
  bool operator==(const PhiGridHeader&) const = default;
};

struct PhiGrid {
  PhiGridHeader header;
  std::vector<std::int32_t> atomicNumbers;  // natoms
  std::vector<float> coordinates;           // x, y, z per atom
  std::vector<float> values;      // nx * ny * nz, first axis fastest, then second, then third
  std::array<float, 3> origin{};  // the point with indices 1, 1, 1
  std::array<std::array<float, 3>, 3> steps{};  // step vectors along the three axes
};

// Writes the eight records in order; throws UnitError when a record cannot be framed.
void writePhiGrid(OutputUnit& unit, const PhiGrid& grid);

// The first record. Throws UnitError on a short or corrupt record or a negative count.
PhiGridHeader readPhiGridHeader(InputUnit& unit);

// Records 2 to 8 for a header read before; throws UnitError when a record's size does not
// match the header.
void readPhiGridBody(InputUnit& unit, PhiGrid& grid);

}  // namespace grid
