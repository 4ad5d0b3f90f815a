// Cube files read back for the tests, and the grid sums the checks use.
#pragma once

#include <gtest/gtest.h>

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

}  // namespace cubegen::testing
