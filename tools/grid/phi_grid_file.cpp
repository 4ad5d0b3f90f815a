#include "tools/grid/phi_grid_file.h"

#include <bit>
#include <cstring>
#include <limits>

namespace grid {

static_assert(std::endian::native == std::endian::little,
              "the phi grid file is little-endian and is copied to and from memory as it stands");

namespace {

template <typename T>
std::vector<T> readArray(InputUnit& unit, std::size_t count, const char* what) {
  const std::vector<unsigned char> bytes = unit.readUnformatted();
  // Compared by division: a header's counts multiplied out may pass what a size_t holds.
  if (bytes.size() % sizeof(T) != 0 || bytes.size() / sizeof(T) != count)
    unit.fail(std::string(what) + " record holds " + std::to_string(bytes.size()) +
              " bytes, the header asks for " + std::to_string(count * sizeof(T)));
  std::vector<T> items(count);
  if (count) std::memcpy(items.data(), bytes.data(), bytes.size());
  return items;
}

std::array<float, 3> readVector(InputUnit& unit, const char* what) {
  const std::vector<float> v = readArray<float>(unit, 3, what);
  return {v[0], v[1], v[2]};
}

}  // namespace

void writePhiGrid(OutputUnit& unit, const PhiGrid& grid) {
  // Each part a record of its own, in the order the readers take them: header, atomic numbers,
  // coordinates (x, y, z per atom), values (x fastest), origin, the three step vectors.
  const PhiGridHeader& h = grid.header;
  const std::vector<std::int32_t> head = {h.maxdim, h.nx, h.ny, h.nz, h.natoms};
  unit.writeUnformatted(head);
  unit.writeUnformatted(grid.atomicNumbers);
  unit.writeUnformatted(grid.coordinates);
  unit.writeUnformatted(grid.values);
  unit.writeUnformatted(grid.origin.data(), sizeof grid.origin);
  for (const auto& step : grid.steps) unit.writeUnformatted(step.data(), sizeof step);
}

PhiGridHeader readPhiGridHeader(InputUnit& unit) {
  const std::vector<std::int32_t> head = readArray<std::int32_t>(unit, 5, "header");
  PhiGridHeader h{head[0], head[1], head[2], head[3], head[4]};
  if (h.nx < 0 || h.ny < 0 || h.nz < 0 || h.natoms < 0)
    unit.fail("negative point or atom count in the header");
  return h;
}

void readPhiGridBody(InputUnit& unit, PhiGrid& grid) {
  const PhiGridHeader& h = grid.header;
  const auto natoms = static_cast<std::size_t>(h.natoms);
  grid.atomicNumbers = readArray<std::int32_t>(unit, natoms, "atomic number");
  grid.coordinates = readArray<float>(unit, 3 * natoms, "coordinate");
  const std::size_t nx = static_cast<std::size_t>(h.nx), ny = static_cast<std::size_t>(h.ny),
                    nz = static_cast<std::size_t>(h.nz);
  // Three 31-bit counts overflow 64 bits; no file holds that many values anyway.
  if (nx != 0 && ny != 0 && nz != 0 &&
      (ny > std::numeric_limits<std::uint32_t>::max() / nx || nz > (1ull << 40) / (nx * ny)))
    unit.fail("point counts of the header too large for any grid file");
  const std::size_t points = nx * ny * nz;
  grid.values = readArray<float>(unit, points, "value");
  grid.origin = readVector(unit, "origin");
  for (auto& step : grid.steps) step = readVector(unit, "step vector");
}

}  // namespace grid
