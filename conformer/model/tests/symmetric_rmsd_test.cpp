#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

#include "conformer/model/atom_ranking.h"
#include "conformer/model/hooks.h"
#include "conformer/model/molecule_views.h"
#include "conformer/model/not_installed_error.h"
#include "conformer/model/superposition.h"
#include "conformer/model/symmetric_rmsd.h"
#include "conformer/model/tests/model_builder.h"
#include "conformer/model/view_matcher.h"

using namespace conformer::model;
using namespace conformer::model::testing;

namespace {

struct MatcherCall {
  AtomTest test = nullptr;
  unsigned minSize = 0;
  bool raiseMinimum = false;
  unsigned maxMappings = 0;
};
MatcherCall lastCall;

// Stands in for the graph matcher: every bijection between two equally large views that
// keeps bonds, their types and the atom test, in the lexicographic order of the images'
// positions (so the identity comes first).
std::vector<AtomMapping> permutationMatcher(MatchMolWrapper& first, MatchMolWrapper& second,
                                            AtomTest test, unsigned minSize, bool raiseMinimum,
                                            unsigned maxMappings) {
  lastCall = {test, minSize, raiseMinimum, maxMappings};
  const std::vector<Atom*>& a = first.getAtoms();
  const std::vector<Atom*>& b = second.getAtoms();
  std::vector<AtomMapping> found;
  if (a.empty() || a.size() != b.size()) return found;
  std::vector<std::size_t> image(b.size());
  std::iota(image.begin(), image.end(), 0);
  do {
    bool keeps = true;
    for (std::size_t i = 0; keeps && i < a.size(); ++i) {
      keeps = test(a[i], b[image[i]]);
      for (std::size_t j = 0; keeps && j < i; ++j) {
        const Bond* e1 = a[i]->getBond(a[j]);
        const Bond* e2 = b[image[i]]->getBond(b[image[j]]);
        keeps = e1 ? e2 && e1->hasSameType(e2) : !e2;
      }
    }
    if (!keeps) continue;
    AtomMapping mapping;
    for (std::size_t i = 0; i < a.size(); ++i) {
      mapping.first.push_back(a[i]);
      mapping.second.push_back(b[image[i]]);
    }
    found.push_back(std::move(mapping));
    if (maxMappings && found.size() >= maxMappings) break;
  } while (std::next_permutation(image.begin(), image.end()));
  return found;
}

class SymmetricRmsdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_installed = hooks().viewMatcher;
    hooks().viewMatcher = permutationMatcher;
  }
  void TearDown() override { hooks().viewMatcher = m_installed; }

 private:
  ViewMatcher m_installed = nullptr;
};

// tert-Butanol's heavy atoms, the three methyl bonds of unequal length so that only the
// matching permutation of the methyls fits a moved copy exactly.
const Coordinate kButanol[5] = {
    {0, 0, 0}, {1.40, 1.40, 1.40}, {-0.85, -0.85, 0.85}, {-1.05, 1.05, -1.05}, {0.8, -0.8, -0.8}};

// The carbon, three methyls (atoms 1 to 3) and the oxygen; `methylAt[k]` is the position in
// kButanol of methyl k + 1, all moved by `rotation` and `shift`.
std::shared_ptr<Molecule> butanol(const int (&methylAt)[3], const Matrix33& rotation,
                                  const Coordinate& shift, const Coordinate& oxygenOffset = {}) {
  auto m = build({{6}, {6}, {6}, {6}, {8}}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
  const int source[5] = {0, methylAt[0], methylAt[1], methylAt[2], 4};
  for (int k = 0; k < 5; ++k) {
    Coordinate p = rotation * kButanol[source[k]] + shift;
    if (k == 4) p += oxygenOffset;
    m->getAtom(k)->setPosition(p);
  }
  return m;
}

double rmsdAlong(const std::shared_ptr<Molecule>& a, const std::shared_ptr<Molecule>& b,
                 const std::vector<int>& images) {
  std::vector<Coordinate> first, second;
  for (std::size_t k = 0; k < images.size(); ++k) {
    first.push_back(a->getAtom(k)->getPosition());
    second.push_back(b->getAtom(images[k])->getPosition());
  }
  using Iterator = std::vector<Coordinate>::const_iterator;
  const auto at = [](const Iterator* it) { return &**it; };
  return conformer::model::getSuperpositionRmsd(first.cbegin(), first.cend(), at, second.cbegin(),
                                                second.cend(), at);
}

}  // namespace

TEST_F(SymmetricRmsdTest, FindsTheMappingOfTheSwappedMethyls) {
  const int straight[3] = {1, 2, 3}, cycled[3] = {3, 1, 2};
  auto reference = butanol(straight, Matrix33::Identity(), {});
  Coordinate axis(0.3, -0.5, 0.8);
  axis.normalize();
  auto moved = butanol(cycled, makeRotationMatrix(2.1, axis), {4, -2, 7}, {0.1, 0.05, 0});
  // Plain hydrogens are left out of the comparison, wherever they are.
  addHydrogens(*reference, 4, 1);
  addHydrogens(*moved, 4, 1);
  reference->getAtom(5)->setPosition({1.2, -1.2, -1.9});
  moved->getAtom(5)->setPosition({-30, 0, 0});
  // Methyl 1 of the reference sits where methyl 2 of the moved copy does.
  const double best = rmsdAlong(reference, moved, {0, 2, 3, 1, 4});
  const double identity = rmsdAlong(reference, moved, {0, 1, 2, 3, 4});
  ASSERT_GT(best, 0.01);
  ASSERT_GT(identity, best + 0.1);

  double rmsd = 0.0;
  ASSERT_TRUE(getMinimumSymmetricRmsd(reference, moved, 0.0, rmsd));
  EXPECT_NEAR(rmsd, best, 1e-9);
  EXPECT_EQ(lastCall.test, &haveSameSymmetryClass);
  EXPECT_EQ(lastCall.minSize, 5u);
  EXPECT_TRUE(lastCall.raiseMinimum);
  EXPECT_EQ(lastCall.maxMappings, 0u);

  // A threshold above the first mapping's RMSD ends the search there.
  ASSERT_TRUE(getMinimumSymmetricRmsd(reference, moved, identity + 1.0, rmsd));
  EXPECT_NEAR(rmsd, identity, 1e-9);

  auto copy = butanol(straight, Matrix33::Identity(), {});
  ASSERT_TRUE(
      getMinimumSymmetricRmsd(copy, butanol(straight, Matrix33::Identity(), {}), 0.0, rmsd));
  EXPECT_EQ(rmsd, 0.0);
}

TEST_F(SymmetricRmsdTest, UnequalHeavyAtomsOrNoMapping) {
  auto ethanol = build({{6}, {6, 1.5}, {8, 2, 1.2}}, {{0, 1}, {1, 2}});
  auto propanol = build({{6}, {6, 1.5}, {6, 2, 1.2}, {8, 3.5, 1.2}}, {{0, 1}, {1, 2}, {2, 3}});
  double rmsd = 42.0;
  EXPECT_FALSE(getMinimumSymmetricRmsd(ethanol, propanol, 0.0, rmsd));
  EXPECT_FALSE(getMinimumSymmetricRmsd(nullptr, ethanol, 0.0, rmsd));
  EXPECT_FALSE(getMinimumSymmetricRmsd(ethanol, nullptr, 0.0, rmsd));
  EXPECT_EQ(rmsd, 42.0);

  // Three heavy atoms each, but no atom of dimethyl ether is equivalent to ethanol's.
  auto ether = build({{6}, {8, 1.4}, {6, 2, 1.2}}, {{0, 1}, {1, 2}});
  EXPECT_TRUE(getMinimumSymmetricRmsd(ethanol, ether, 0.0, rmsd));
  EXPECT_EQ(rmsd, std::numeric_limits<double>::max());

  // A mapping that leaves atoms out is no comparison of the two conformers.
  hooks().viewMatcher = [](MatchMolWrapper& first, MatchMolWrapper& second, AtomTest, unsigned,
                           bool, unsigned) {
    return std::vector<AtomMapping>{
        {{first.getAtoms()[0], first.getAtoms()[1]}, {second.getAtoms()[0], second.getAtoms()[1]}}};
  };
  rmsd = 42.0;
  EXPECT_TRUE(getMinimumSymmetricRmsd(
      ethanol, build({{6}, {6, 1.5}, {8, 2, 1.2}}, {{0, 1}, {1, 2}}), 0.0, rmsd));
  EXPECT_EQ(rmsd, std::numeric_limits<double>::max());
}

TEST_F(SymmetricRmsdTest, NeedsAnInstalledMatcher) {
  hooks().viewMatcher = nullptr;
  auto water = build({{8}}, {});
  auto ammonia = build({{7}}, {});
  auto ethane = build({{6}, {6}}, {{0, 1}});
  double rmsd = 42.0;
  EXPECT_FALSE(getMinimumSymmetricRmsd(water, ethane, 0.0, rmsd));
  try {
    (void)getMinimumSymmetricRmsd(water, ammonia, 0.0, rmsd);
    FAIL() << "no error without a matcher";
  } catch (const NotInstalledError& error) {
    EXPECT_NE(std::string(error.what()).find("no graph matcher is installed"), std::string::npos);
  }
  EXPECT_EQ(rmsd, 42.0);
}
