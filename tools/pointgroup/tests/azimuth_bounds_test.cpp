#include "tools/pointgroup/azimuth_bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/pointgroup/geometry.h"
#include "tools/pointgroup/point_group_analysis.h"
#include "tools/pointgroup/tests/clusters.h"

namespace pointgroup {
namespace {

// An Oh cluster shaken a little, so that its operations pass the test close to the budget.
std::vector<SymAtom> shakenCluster() {
  const ElementTable elements = testing::testElements();
  std::vector<SymAtom> list;
  unsigned long long state = 12345;
  auto noise = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return 0.015 * (static_cast<double>(state >> 11) / static_cast<double>(1ull << 52) - 1.0);
  };
  for (const auto& atom : testing::ohCluster(100)) {
    const Point p = atom.position + Point{noise(), noise(), noise()};
    list.push_back({p, FindElementIndex(atom.symbol, elements)});
  }
  return list;
}

constexpr double kTolerance = PointGroupAnalysis::kMatchTolerance;

// A refused operation must fail the pairing test; the bounds must also refuse most of the
// candidates, or they would not save the search anything.
TEST(AzimuthBoundsTest, RefusesOnlyMirrorsThatFailThePairing) {
  const std::vector<SymAtom> atoms = shakenCluster();
  const AzimuthBounds bounds(atoms, kAxisZ, kTolerance, AzimuthBounds::Kind::Mirror);
  PointGroupAnalysis analysis;
  int refused = 0, passed = 0;
  std::vector<SymAtom> mirrored = atoms;
  for (std::size_t i = 0; i < atoms.size(); ++i)
    for (std::size_t j = i; j < atoms.size(); ++j) {
      const Point s = atoms[i].position + atoms[j].position;
      const double length = std::hypot(s.x, s.y);
      if (length < 1e-6) continue;
      const Point normal{-s.y / length, s.x / length, 0.0};
      for (std::size_t k = 0; k < atoms.size(); ++k) {
        const Point& p = atoms[k].position;
        mirrored[k].position = p - 2.0 * dot(p, normal) * normal;
      }
      const bool passes = analysis.MatchesUnderOperation(atoms, mirrored, kTolerance);
      passed += passes;
      if (bounds.mirrorMayPass(s.x, s.y)) continue;
      ++refused;
      EXPECT_FALSE(passes) << "pair " << i << ", " << j;
    }
  EXPECT_GT(passed, 0);
  EXPECT_GT(refused, static_cast<int>(atoms.size() * atoms.size() / 4));
}

TEST(AzimuthBoundsTest, RefusesOnlyTurnsThatFailThePairing) {
  const std::vector<SymAtom> atoms = shakenCluster();
  PointGroupAnalysis analysis;
  const struct {
    const char* label;
    Point axis;
    bool symmetry;
  } cases[] = {{"C4 along z", kAxisZ, true},
               {"C3 along a body diagonal", unitOf({1.0, 1.0, 1.0}), true},
               {"no axis", unitOf({1.0, 0.3, -0.2}), false}};
  for (const auto& [label, axis, symmetry] : cases) {
    SCOPED_TRACE(label);
    const AzimuthBounds bounds(atoms, axis, kTolerance, AzimuthBounds::Kind::Turn);
    int refused = 0, passed = 0;
    std::vector<SymAtom> turned = atoms;
    for (int order = 2; order <= 400; ++order)
      for (double sense : {1.0, -1.0}) {
        const double angle = sense * 360.0 / order;
        const Rotation turn(angle, axis);
        for (std::size_t k = 0; k < atoms.size(); ++k) {
          turned[k].position = atoms[k].position;
          turn.apply(turned[k].position);
        }
        const bool passes = analysis.MatchesUnderOperation(atoms, turned, kTolerance);
        passed += passes;
        if (bounds.turnMayPass(angle * kPi / 180.0)) continue;
        ++refused;
        EXPECT_FALSE(passes) << "order " << order;
      }
    EXPECT_GT(refused, 600);
    if (symmetry) {
      EXPECT_GT(passed, 0);
    }
  }
}

}  // namespace
}  // namespace pointgroup
