// Unit-cell sites as gemmi finds them in a CIF (through QV_SITES_SCRIPT) and as our maker
// builds them, and their comparison up to order and periodic images.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "model/crystal.h"
#include "model/element_symbols.h"
#include "platform/run_captured.h"

namespace crystal {

// One atom site, with its atomic number and its position in fractions of the cell.
struct Site {
  int number = 0;
  double x = 0, y = 0, z = 0;
  double occupancy = 1;
};

// Brings a coordinate into [0, 1). For a tiny negative value such as -1e-17 the subtraction rounds
// to exactly 1, which is turned into 0.
inline double wrapped(double v) {
  const double w = v - std::floor(v);
  return w >= 1 ? 0 : w;
}

// Reads lines of the form "S element x y z occupancy" from the script and skips the others. A
// failed run is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value.
inline std::vector<Site> gemmiSites(const std::string& path) {
  const platform::CapturedRun run =
      platform::runCaptured("/usr/bin/python3", {QV_SITES_SCRIPT, path});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<Site> sites;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("S ", 0) != 0) continue;
    std::istringstream fields(line.substr(2));
    std::string element;
    Site s;
    fields >> element >> s.x >> s.y >> s.z >> s.occupancy;
    s.number = model::SymbolToAtomicNumber(element);
    sites.push_back(s);
  }
  return sites;
}

// Far-face images should be off when the crystal is built: x = 0 and x = 1 both wrap to 0 and
// would be listed as two sites.
inline std::vector<Site> ourSites(const model::TCrystal& crystal) {
  std::vector<Site> sites;
  for (const auto& a : crystal.m_FracSymm) {
    sites.push_back({a.m_number, wrapped(a.m_position.x), wrapped(a.m_position.y),
                     wrapped(a.m_position.z), a.m_occupancy});
  }
  return sites;
}

// Takes coordinates already in [0, 1), so 0.99999 and 0.00001 are 0.00002 apart.
inline double periodic(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, 1 - d);
}

// Takes the reference list by value because matched sites are erased from it. With equal sizes
// this makes the pairing one to one, so a duplicate cannot match the same site twice.
inline void expectSameSites(const std::vector<Site>& ours, std::vector<Site> theirs) {
  ASSERT_EQ(ours.size(), theirs.size());
  for (const Site& s : ours) {
    const auto it = std::find_if(theirs.begin(), theirs.end(), [&](const Site& t) {
      return t.number == s.number && periodic(s.x, t.x) < 1e-4 && periodic(s.y, t.y) < 1e-4 &&
             periodic(s.z, t.z) < 1e-4;
    });
    ASSERT_NE(it, theirs.end()) << "no reference site for " << s.number << " at " << s.x << " "
                                << s.y << " " << s.z;
    EXPECT_NEAR(it->occupancy, s.occupancy, 1e-6);
    theirs.erase(it);
  }
}

}  // namespace crystal
