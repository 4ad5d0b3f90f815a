/*
 * Builds a cube file's text in one string, header first and then the grid values, and leaves
 * storing it to the caller. Small helpers pad each number on the left to its column width, and
 * atom positions are turned from Å into bohr on the way, while the grid's origin and spacing go
 * out as they are. The values must come with the third axis running fastest.
 */
#include "analysis/cubegen/cube_writer.h"

#include <cmath>

#include "model/number_text.h"
#include "model/stream_numbers.h"
#include "model/units.h"

namespace cubegen {

namespace {

constexpr double kAngstromToBohr = 1.0 / model::kGaussianBohrInAngstrom;

std::string fixed(double v, int width) {
  return model::printfFixed(v, 6, width);
}

std::string integer(long long v, int width) {
  std::string s = std::to_string(v);
  return std::string(s.size() < static_cast<std::size_t>(width) ? width - s.size() : 0, ' ') + s;
}

// A positive value such as 1.23457E-01 takes 11 characters and a negative one 12, so at least one
// blank parts neighbours.
std::string value(double v) {
  // Three exponent digits would fill the 13 columns and join a value to the one before it.
  if (std::abs(v) < 1e-99) v = 0;
  std::string s = model::printfReal(v, 'E', 5);
  return std::string(s.size() < 13 ? 13 - s.size() : 0, ' ') + s;
}

}  // namespace

std::string cubeText(const std::string& title, const std::string& comment,
                     const std::vector<qm::PlotAtom>& atoms, const Grid& grid,
                     const std::vector<double>& values, const std::vector<double>& charges) {
  std::string out = title + "\n" + comment + "\n";
  out += integer(static_cast<long long>(atoms.size()), 5);
  for (const double o : grid.origin) out += fixed(o, 12);
  out += "\n";
  for (int axis = 0; axis < 3; ++axis) {
    out += integer(grid.count[axis], 5);
    for (int k = 0; k < 3; ++k) out += fixed(k == axis ? grid.spacing[axis] : 0.0, 12);
    out += "\n";
  }
  const bool charged = charges.size() == atoms.size();
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const qm::PlotAtom& a = atoms[i];
    out += integer(a.element, 5) + fixed(charged ? charges[i] : a.element, 12) +
           fixed(a.x * kAngstromToBohr, 12) + fixed(a.y * kAngstromToBohr, 12) +
           fixed(a.z * kAngstromToBohr, 12) + "\n";
  }
  const std::size_t nz = static_cast<std::size_t>(grid.count[2]);
  out.reserve(out.size() + values.size() * 14);
  // Each pass takes one row along the third axis, so its count must be at least 1 for i to
  // advance.
  for (std::size_t i = 0; i < values.size(); i += nz) {
    for (std::size_t k = 0; k < nz && i + k < values.size(); ++k) {
      out += value(values[i + k]);
      // A row of 8 breaks after k = 5 and k = 7; in a row of 6 both tests hold at k = 5 but add
      // one line end.
      if (k % 6 == 5 || k + 1 == nz) out += "\n";
    }
  }
  return out;
}

}  // namespace cubegen
