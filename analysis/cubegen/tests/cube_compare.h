// Cube files read back for the tests, and the grid sums the checks use.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/cubegen/orbital_grid.h"

namespace cubegen::testing {

struct Cube {
  Grid grid;
  int atoms = 0;
  std::vector<double> values;
};

// A Gaussian cube with axes along x, y and z, as NWChem and openCubegen write them.
inline Cube readCube(const std::string& path) {
  std::ifstream f(path);
  EXPECT_TRUE(f) << path;
  Cube c;
  std::string line;
  std::getline(f, line);
  std::getline(f, line);
  f >> c.atoms >> c.grid.origin[0] >> c.grid.origin[1] >> c.grid.origin[2];
  if (c.atoms < 0) c.atoms = -c.atoms;
  for (int axis = 0; axis < 3; ++axis) {
    double v[3];
    f >> c.grid.count[axis] >> v[0] >> v[1] >> v[2];
    c.grid.spacing[axis] = v[axis];
  }
  for (int a = 0; a < c.atoms; ++a) {
    double skip;
    for (int k = 0; k < 5; ++k) f >> skip;
  }
  c.values.reserve(static_cast<std::size_t>(c.grid.size()));
  for (double v; f >> v;) c.values.push_back(v);
  EXPECT_EQ(static_cast<long long>(c.values.size()), c.grid.size()) << path;
  return c;
}

inline double volumeElement(const Grid& g) {
  return g.spacing[0] * g.spacing[1] * g.spacing[2];
}

// The sum over the grid of a times b, times the volume element.
inline double integral(const std::vector<double>& a, const std::vector<double>& b, const Grid& g) {
  double s = 0;
  for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s * volumeElement(g);
}

inline double integral(const std::vector<double>& a, const Grid& g) {
  double s = 0;
  for (const double v : a) s += v;
  return s * volumeElement(g);
}

// A box about a geometry (symbol and x, y, z in Å a line) widened by `margin` bohr, in eighths
// of a bohr, which a DPLOT deck's decimals give exactly (DPLOT leaves the last points of an
// axis at 0 when its rounded end falls short of them); `intervals` along each axis, of
// different counts so that no two axes can be mixed up unnoticed.
inline Grid gridAbout(const std::string& geometry, double margin, const int (&intervals)[3]) {
  constexpr double kAngstromInBohr = 1.0 / 0.52917721092;
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  std::istringstream in(geometry);
  for (std::string symbol; in >> symbol;)
    for (int k = 0; k < 3; ++k) {
      double v;
      in >> v;
      lo[k] = std::min(lo[k], v * kAngstromInBohr);
      hi[k] = std::max(hi[k], v * kAngstromInBohr);
    }
  Grid g;
  for (int a = 0; a < 3; ++a) {
    g.origin[a] = std::floor((lo[a] - margin) * 8) / 8;
    g.count[a] = intervals[a] + 1;
    g.spacing[a] = std::ceil((hi[a] + margin - g.origin[a]) / intervals[a] * 8) / 8;
  }
  return g;
}

// A DPLOT block and task on the vectors mol.movecs over the grid, of the total spin, with the
// lines `what` (an orbital's "orbitals view; 1; n", or none for the density).
inline std::string dplotBlock(const Grid& g, const std::string& what, const std::string& output) {
  std::string t = "dplot\n  vectors mol.movecs\n  limitxyz units bohr\n";
  for (int a = 0; a < 3; ++a)
    t += "   " + std::to_string(g.origin[a]) + " " +
         std::to_string(g.origin[a] + g.spacing[a] * (g.count[a] - 1)) + " " +
         std::to_string(g.count[a] - 1) + "\n";
  return t + "  spin total\n" + what + "  gaussian\n  output " + output + "\nend\ntask dplot\n";
}

}  // namespace cubegen::testing
