/*
 * Exercises the cell geometry, the return of absent atoms and the ring search on small built
 * systems, with console output captured as text. Several checks change a system already used above
 * them, such as its boundary or an atom's position, so their order matters.
 */
#include "tools/polymer/cell_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/polymer/reattach.h"
#include "tools/polymer/ring_spearing.h"
#include "tools/polymer/tests/test_support.h"

namespace polymer {
namespace {

// One boundary code per axis: in the checks below, 2 lets distances pass through the cell face and
// 1 does not.
TDLSystem box(double edge, std::vector<int32_t> boundary) {
  TDLSystem system;
  system.boundary = boundary;
  system.SetCell({edge, 0, 0}, {0, edge, 0}, {0, 0, edge});
  return system;
}

TEST(CellGeometryTest, WrapsMeasuresAndFits) {
  TDLSystem system = box(10, {2, 2, 2});
  EXPECT_NEAR(WrapIntoCell({10, -2.5, 3}, system).x, 0.0, 1e-12);
  EXPECT_NEAR(WrapIntoCell({10, -2.5, 3}, system).y, 7.5, 1e-12);
  // The atoms are 9 apart directly but 0.5 + 0.5 = 1 through the x face.
  EXPECT_NEAR(PeriodicDistance({0.5, 1, 1}, system, {9.5, 1, 1}), 1.0, 1e-12);
  system.boundary = {1, 2, 2};
  EXPECT_NEAR(PeriodicDistance({0.5, 1, 1}, system, {9.5, 1, 1}), 9.0, 1e-12);

  struct Case {
    const char* label;
    double lo, hi, newLo, newHi;
  } cases[] = {{"centred", -1, 5, 2, 8}, {"squeezed", -2, 11, 0, 10}, {"inside", 1, 9, 1, 9}};
  // Width 6 fits into 10, so -1..5 shifts by 3 to centre on 5; width 13 does not, so its ends land
  // on 0 and 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TDLSystem atoms = box(10, {1, 2, 2});
    atoms.atoms.resize(2);
    atoms.atoms[0].pos = {c.lo, 0, 0};
    atoms.atoms[1].pos = {c.hi, 0, 0};
    FitIntoCell({TDLVector{10, 0, 0}, {0, 10, 0}, {0, 0, 10}}, atoms, {});
    EXPECT_NEAR(atoms.atoms[0].pos.x, c.newLo, 1e-12);
    EXPECT_NEAR(atoms.atoms[1].pos.x, c.newHi, 1e-12);
  }
}

TEST(CellGeometryTest, NeighbourSearchFindsEveryCloseAtom) {
  TDLSystem system = box(40, {2, 2, 1});
  for (int i = 0; i < 100; ++i) {
    system.atoms.emplace_back();
    // x and y run far past the edge of 40 and need wrapping; fmod keeps z, not periodic here,
    // inside.
    system.atoms.back().pos = {(i * 7.3), (i * 3.1), std::fmod(i * 11.7, 40.0)};
  }
  const NearbyAtoms nearby = ListNearbyAtoms(system, 6.0);
  for (std::size_t i = 0; i < 100; ++i)
    for (std::size_t j = 0; j < 100; ++j) {
      if (i == j) continue;
      const double d = PeriodicDistance(nearby.wrapped[i], system, nearby.wrapped[j]);
      // Extra candidates are allowed, but a close pair must be listed from both of its atoms.
      if (d <= 6.0) {
        const auto& list = nearby.candidates[i];
        EXPECT_NE(std::find(list.begin(), list.end(), static_cast<int32_t>(j)), list.end())
            << i << " " << j << " " << d;
      }
    }
  testing::CapturedConsole log;
  ReportDistances(box(10, {2, 2, 2}), 1.0, log.console);
  EXPECT_NE(log.out.str().find("Min Distance (bond)     : 1.79769e+308 1 1\n"
                               "Max Distance (bond)     : 0 1 1\n"),
            std::string::npos);
}

TEST(CellGeometryTest, CarriesAndReattachesAbsentAtoms) {
  // A bent chain 0–1–2 present, 3 and 4 absent on atom 1 and atom 2.
  TDLSystem full = box(50, {2, 2, 2});
  const TDLVector positions[] = {
      {10, 10, 10}, {11.5, 10, 10}, {12, 11.4, 10}, {11.5, 9, 10}, {13, 12, 10}};
  for (const TDLVector& p : positions) {
    full.atoms.emplace_back();
    full.atoms.back().pos = p;
  }
  full.bonds = {{0, 1, 0}, {1, 2, 0}, {1, 3, 0}, {2, 4, 0}};
  full.atoms[3].removed = full.atoms[4].removed = true;
  TDLSystem run = full;
  run.RemoveFlaggedAtoms();
  run.Translate({1, 2, 3});
  CarryRemovedAtoms(full, run);
  // A pure shift turns no bond, so atom 3 moves from y 9 to 11 and atom 4 from z 10 to 13.
  EXPECT_NEAR(full.atoms[3].pos.y, 11, 1e-12);
  EXPECT_NEAR(full.atoms[4].pos.z, 13, 1e-12);

  TDLSystem clash = full;
  clash.atoms[0].pos = clash.atoms[4].pos + TDLVector{0.5, 0, 0};
  EXPECT_EQ(ReattachAtoms(clash, 1.0, 1.0), 1);  // atom 3 back, atom 4 blocked
  EXPECT_TRUE(clash.atoms[4].removed);
  // Exactly 1.0 away is no clash, since only distances below the spread block; atom 3 is already
  // back, so only atom 4 counts.
  clash.atoms[0].pos = clash.atoms[4].pos + TDLVector{1.0, 0, 0};
  EXPECT_EQ(ReattachAtoms(clash, 1.0, 1.0), 1);
  EXPECT_EQ(ReattachAtoms(full, 1.0, 1.0), 2);
}

TEST(CellGeometryTest, FindsBondsThroughRings) {
  TDLSystem system;
  for (int k = 0; k < 6; ++k) {
    system.atoms.emplace_back();
    system.atoms.back().pos = {1.4 * std::cos(k * M_PI / 3), 1.4 * std::sin(k * M_PI / 3), 0};
    system.bonds.push_back({k, (k + 1) % 6, 4});
  }
  system.atoms.resize(8);
  // The bond's midpoint lies 0.1 from the ring's centre, inside the radius 1.4, with its ends on
  // either side of the plane z = 0; at x = 2.0 it falls outside.
  system.atoms[6].pos = {0.1, 0, -0.7};
  system.atoms[7].pos = {0.1, 0, 0.7};
  system.bonds.push_back({6, 7, 0});
  testing::CapturedConsole log;
  EXPECT_FALSE(DetectSpearing(system, log.console));
  EXPECT_EQ(log.out.str().rfind("Bond of Atoms 7 8 is spearing loop ", 0), 0u);
  system.atoms[6].pos.x = system.atoms[7].pos.x = 2.0;
  testing::CapturedConsole clean;
  EXPECT_TRUE(DetectSpearing(system, clean.console));
  EXPECT_EQ(clean.out.str(), "No Spearing found\n");
}

}  // namespace
}  // namespace polymer
