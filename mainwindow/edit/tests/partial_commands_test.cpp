#include "mainwindow/edit/partial_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mainwindow/edit/tests/edit_fixture.h"
#include "model/molecule_store.h"
#include "model/store_geometry.h"

namespace edit {
namespace {

constexpr double kDegree = 180 / 3.14159265358979323846;

void markOnly(const std::vector<int>& atoms) {
  model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i) s.AtomWork[i] = 0;
  for (int atom : atoms) s.AtomWork[atom] = 1;
}

std::vector<double> positions() {
  const model::MoleculeStore& s = model::Store();
  std::vector<double> out;
  for (int i = 1; i <= s.AtomCount; ++i)
    out.insert(out.end(), {s.AtomX[i], s.AtomY[i], s.AtomZ[i]});
  return out;
}

// The distance and angle of unmoved atoms stay: the group alone moves.
TEST(PartialCommandsTest, SetValuesMoveOnlyTheGroup) {
  struct Case {
    const char* label;
    bool angle;
    double value;
  };
  const Case cases[] = {{"longer", false, 1.3},       {"shorter", false, 0.5},
                        {"same length", false, 0.97}, {"wider", true, 150},
                        {"narrower", true, 30},       {"straight", true, 180},
                        {"same angle", true, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testing::buildMolecule(testing::kChain);
    const std::vector<double> before = positions();
    const double otherLength = testing::distance(1, 4);
    markOnly({3});
    if (c.angle) {
      SetGroupBondAngle(3, 2, 1, c.value);
      EXPECT_NEAR(model::bangle(1, 3, 2, 1) * kDegree, c.value, 1e-6);
      EXPECT_NEAR(testing::distance(2, 3), 0.97, 1e-9);
    } else {
      SetGroupBondLength(3, 2, c.value);
      EXPECT_NEAR(testing::distance(2, 3), c.value, 1e-9);
      EXPECT_NEAR(model::bangle(1, 3, 2, 1) * kDegree, 100, 1e-6);
    }
    EXPECT_NEAR(testing::distance(1, 2), 1.45, 1e-9);
    EXPECT_NEAR(testing::distance(1, 4), otherLength, 1e-9);
    // The Z-matrix follows, with the references the user gave.
    const model::MoleculeStore& s = model::Store();
    EXPECT_EQ(s.AtomNA[3], 2);
    EXPECT_NEAR(c.angle ? s.AtomGeo[2][3] : s.AtomGeo[1][3], c.value, 1e-6);
    if (c.value == (c.angle ? 100 : 0.97)) {
      const std::vector<double> after = positions();
      for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-9);
    }
  }
}

// Three atoms on a line still open to the typed angle.
TEST(PartialCommandsTest, AngleOpensFromAStraightLine) {
  testing::buildMolecule(
      {{"C", 0, 0, 0, 0, 0, 0}, {"C", 1.2, 0, 0, 1, 0, 0}, {"H", 1.0, 180, 0, 2, 1, 0}});
  markOnly({3});
  SetGroupBondAngle(3, 2, 1, 120);
  EXPECT_NEAR(model::bangle(1, 3, 2, 1) * kDegree, 120, 1e-6);
  EXPECT_NEAR(testing::distance(2, 3), 1.0, 1e-9);
}

TEST(PartialCommandsTest, CountsAtomsReferringIntoTheGroup) {
  testing::buildMolecule(testing::kChain);
  // Atom 4 refers to 1, 2 and 3; atom 3 to 2 and 1.
  markOnly({4});
  EXPECT_EQ(CountReferencesIntoGroup(), 0);
  markOnly({3});
  EXPECT_EQ(CountReferencesIntoGroup(), 1);
  markOnly({1, 2});
  EXPECT_EQ(CountReferencesIntoGroup(), 2);
  markOnly({3});
  SetGroupOptimisationFlags("0");
  const model::MoleculeStore& s = model::Store();
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(s.AtomFlagText[k][3], "0");
    EXPECT_EQ(s.AtomFlagText[k][4], "1");
  }
}

}  // namespace
}  // namespace edit
