/*
 * Checks the graph matcher directly, with a starting pair, and through the hook by which the
 * symmetric RMSD reaches it. The molecules are bare carbon skeletons whose symmetry can be counted
 * by hand. Since the hook is global, the fixture puts back the matcher it found.
 */
#include "conformer/formats/view_matching.h"

#include <gtest/gtest.h>

#include <limits>

#include "conformer/model/hooks.h"
#include "conformer/model/molecule_views.h"
#include "conformer/model/symmetric_rmsd.h"
#include "conformer/model/tests/model_builder.h"
#include "conformer/model/view_matcher.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

using conformer::model::testing::build;

// Neopentane's carbons at tetrahedral positions; `swapped` exchanges two methyl positions,
// a mirror image that no rotation superposes atom by atom.
std::shared_ptr<Molecule> neopentane(bool swapped) {
  const double p[4][3] = {{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}};
  auto m = build({{6}}, {});
  for (int i = 0; i < 4; ++i) {
    // Swapping turns i = 0, 1, 2, 3 into k = 1, 0, 2, 3, so only the numbering of the corners
    // differs and the bonds stay the same.
    const int k = swapped && i < 2 ? 1 - i : i;
    Atom* methyl = m->addAtom(6);
    methyl->setPosition({p[k][0] * 0.9, p[k][1] * 0.9, p[k][2] * 0.9});
    m->addBond(m->getAtom(0), methyl, SINGLEBOND);
  }
  return m;
}

class ViewMatchingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before installing, or the earlier matcher would be lost.
    m_installed = hooks().viewMatcher;
    installGraphMatcher();
  }
  void TearDown() override { hooks().viewMatcher = m_installed; }

 private:
  ViewMatcher m_installed = nullptr;
};

TEST_F(ViewMatchingTest, InstallsTheGraphMatcherForTheSymmetricRmsd) {
  using Matcher = decltype(&matchViews);
  // target() gives null unless the stored callable has exactly this pointer type, which is why the
  // type is taken from matchViews itself.
  const Matcher* installed = hooks().viewMatcher.target<Matcher>();
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(*installed, &matchViews);
  const auto a = neopentane(false), b = neopentane(true);
  double rmsd = -1;
  ASSERT_TRUE(getMinimumSymmetricRmsd(a, b, 0.0, rmsd));
  // Zero is reachable only by pairing atoms 1 and 2 crosswise; pairing by index leaves a mirror
  // image.
  EXPECT_NEAR(rmsd, 0.0, 1e-6);
  // Every permutation of the four methyls keeps the graph.
  HeavyAtomMolecule va(a.get()), vb(b.get());
  // A null test falls back to symmetry classes, and a maximum of 0 sets no cap: all 4! = 24
  // mappings come back.
  const auto all = matchViews(va, vb, nullptr, 0, false, 0);
  EXPECT_EQ(all.size(), 24u);
  const auto propane = build({{6}, {6}, {6}}, {{0, 1}, {1, 2}});
  EXPECT_FALSE(getMinimumSymmetricRmsd(a, propane, 0.0, rmsd));
}

TEST_F(ViewMatchingTest, SymmetryEquivalenceFollowsTheClasses) {
  const auto a = neopentane(false), b = neopentane(true);
  EXPECT_TRUE(isSymmetryEquivalent(a->getAtom(1), a->getAtom(2)));
  // Classes compare across molecules too, not just within one.
  EXPECT_TRUE(isSymmetryEquivalent(a->getAtom(1), b->getAtom(3)));
  EXPECT_FALSE(isSymmetryEquivalent(a->getAtom(0), a->getAtom(1)));
  EXPECT_TRUE(isSymmetryEquivalent(a->getAtom(0), a->getAtom(0)));
  EXPECT_FALSE(isSymmetryEquivalent(nullptr, a->getAtom(0)));
}

TEST_F(ViewMatchingTest, AnchorsViewsByTheirOwnPositions) {
  // The ring view of methylcyclopentane leaves out atom 0, so list positions and atom
  // indices differ.
  auto m = build({{6}, {6}, {6}, {6}, {6}, {6}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}});
  // The view holds five atoms at positions 0 to 4, so using atom index 5 as a position would run
  // past its end.
  RingAtomMolecule a(m.get()), b(m.get());
  ViewGraphMatcher matcher;
  ViewGraphMatcher::Mapping initial{{m->getAtom(5)}, {m->getAtom(5)}};
  const auto found = matcher.matchFrom(&a, &b, initial, true);
  // Growing from the single given pair covers the whole ring, with that pair still in front.
  ASSERT_EQ(found.first.size(), 5u);
  EXPECT_EQ(found.second.front(), m->getAtom(5));
}

}  // namespace
}  // namespace conformer::formats
