/*
 * Checks which atom pairs count as bonded, what bond order they get, and that the grid search
 * finds the same bonds as comparing all pairs. The single-pair tests place two atoms a known
 * distance apart, while the search tests fill whole groups and compare the resulting index pairs.
 * A small radius table made here is passed to each call that decides on a bond, and the bond order
 * needs only the two atoms.
 */
#include "crystal/connect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>

namespace crystal {
namespace {

using model::TAtom;
using model::TBond;
using model::TGroup;

model::TAtomParam radii() {
  model::TAtomParam param;
  param.m_covalentRadius[1] = 0.32;
  param.m_covalentRadius[6] = 0.77;
  param.m_covalentRadius[7] = 0.75;
  param.m_covalentRadius[8] = 0.73;
  param.m_covalentRadius[55] = 2.35;  // caesium: bonds far beyond 3 Å
  return param;
}

// Puts the smaller index first so that the direction of a bond does not matter. Being a set, it
// also swallows duplicates, which is why callers compare the bond counts too.
std::set<std::pair<int, int>> pairsOf(const TGroup<TBond>& bonds) {
  std::set<std::pair<int, int>> pairs;
  for (const TBond& b : bonds)
    pairs.insert({std::min(b.m_iAtom1, b.m_iAtom2), std::max(b.m_iAtom1, b.m_iAtom2)});
  return pairs;
}

TEST(ConnectTest, BondCriterion) {
  const auto param = radii();
  struct Case {
    const char* label;
    int n1, n2;
    double d;
    bool visible;
    bool bonded;
  };
  // The upper limit is 1.15 * (r1 + r2). For two carbons that is 1.15 * 1.54 = 1.771, so 1.78 is
  // just too long; for two hydrogens it is 0.736, just short of 0.74; for two caesium atoms 5.405
  // admits 5.0.
  const Case cases[] = {
      {"C-C 1.54", 6, 6, 1.54, true, true},
      {"C-C beyond 1.15 (r1 + r2)", 6, 6, 1.78, true, false},
      {"H-H 0.74", 1, 1, 0.74, true, false},
      {"C-H 1.09", 6, 1, 1.09, true, true},
      {"invisible", 6, 6, 1.54, false, false},
      {"Cs-Cs 5.0", 55, 55, 5.0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TAtom a = TAtom::Create(c.n1, 0, 0, 0);
    TAtom b = TAtom::Create(c.n2, c.d, 0, 0);
    // Only one of the two atoms is hidden, and testing both argument orders shows that either one
    // is enough to prevent the bond.
    b.m_visible = c.visible;
    EXPECT_EQ(TConnect::IsBonded(a, b, param), c.bonded);
    EXPECT_EQ(TConnect::IsBonded(b, a, param), c.bonded);
  }
}

TEST(ConnectTest, BondOrderFromElementsAndLength) {
  struct Case {
    int n1, n2;
    double d;
    model::BOND_TYPE type;
  };
  // The same length can mean different orders: 1.34 is a double bond between two carbons but a
  // conjugated one between carbon and nitrogen.
  const Case cases[] = {
      {6, 6, 1.20, model::BOND_TRIPLE},           {6, 6, 1.34, model::BOND_DOUBLE},
      {6, 6, 1.40, model::BOND_CONJUGATE_DOUBLE}, {6, 6, 1.54, model::BOND_SINGLE},
      {6, 8, 1.22, model::BOND_DOUBLE},           {6, 8, 1.43, model::BOND_SINGLE},
      {6, 7, 1.16, model::BOND_TRIPLE},           {6, 7, 1.34, model::BOND_CONJUGATE_DOUBLE},
      {7, 8, 1.21, model::BOND_DOUBLE},           {7, 7, 1.30, model::BOND_CONJUGATE_DOUBLE},
      {16, 8, 1.45, model::BOND_DOUBLE},          {15, 8, 1.60, model::BOND_SINGLE},
      {6, 1, 1.09, model::BOND_SINGLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n1) + "-" + std::to_string(c.n2) + " " + std::to_string(c.d));
    const TAtom a = TAtom::Create(c.n1, 0, 0, 0);
    const TAtom b = TAtom::Create(c.n2, 0, c.d, 0);
    EXPECT_EQ(TConnect::GetBondType(a, b), c.type);
    EXPECT_EQ(TConnect::GetBondType(b, a), c.type);
  }
}

TEST(ConnectTest, GridSearchEqualsAllPairs) {
  const auto param = radii();
  // The fixed seed makes a failing trial repeatable.
  std::mt19937 random(20261216);
  const int elements[] = {1, 6, 7, 8, 55};
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    TGroup<TAtom> atoms;
    // Grows from 1 to 286 atoms while the half-width of the box grows from 2 to 21, so a lone atom
    // is covered as well.
    const int n = 1 + trial * 15;
    const double box = 2.0 + trial;  // from crowded to sparse
    std::uniform_real_distribution<double> coordinate(-box, box);
    for (int i = 0; i < n; ++i) {
      TAtom a = TAtom::Create(elements[random() % 5], coordinate(random), coordinate(random),
                              coordinate(random));
      a.m_visible = random() % 10 != 0;
      atoms.Add(a);
    }
    TGroup<TBond> grid;
    TGroup<TBond> all;
    TConnect::FindBonds(atoms, grid, param);
    TConnect::FindBondsAllPairs(atoms, all, param);
    EXPECT_EQ(pairsOf(grid), pairsOf(all));
    // Catches a pair reported twice, which the sets above cannot show.
    EXPECT_EQ(grid.GetCount(), all.GetCount());
    for (int k = 1; k < all.GetCount(); ++k) {
      const TBond& p = all.Item(k - 1);
      const TBond& q = all.Item(k);
      EXPECT_TRUE(p.m_iAtom1 < q.m_iAtom1 || (p.m_iAtom1 == q.m_iAtom1 && p.m_iAtom2 < q.m_iAtom2));
      EXPECT_LT(q.m_iAtom1, q.m_iAtom2);
    }
  }
}

TEST(ConnectTest, FindsLongBondsAndHandlesFewAtoms) {
  const auto param = radii();
  TGroup<TAtom> atoms;
  atoms.Add(TAtom::Create(55, 0, 0, 0));
  TGroup<TBond> bonds;
  // A leftover bond between atoms that do not exist here; FindBonds must clear it even when it has
  // nothing to add.
  bonds.Add(TBond::Create(7, 8, model::BOND_RED));
  TConnect::FindBonds(atoms, bonds, param);
  EXPECT_EQ(bonds.GetCount(), 0);
  TConnect::FindBonds(TGroup<TAtom>{}, bonds, param);
  EXPECT_EQ(bonds.GetCount(), 0);
  // Two steps along one axis and one along another: about 6.7 Å between grid points of a
  // 3 Å grid, yet 3.2 Å between the atoms.
  atoms.Add(TAtom::Create(55, 2.9, 1.3, 0));
  TConnect::FindBonds(atoms, bonds, param);
  EXPECT_EQ(bonds.GetCount(), 1);
  // Coordinates this large do not fit an integer grid index, yet the two carbons only 1.5 apart
  // must still be found, and neither may bond to the caesium atoms.
  atoms.Add(TAtom::Create(6, 1e300, 0, 0));
  atoms.Add(TAtom::Create(6, 1e300, 1.5, 0));
  TConnect::FindBonds(atoms, bonds, param);
  EXPECT_EQ(pairsOf(bonds), (std::set<std::pair<int, int>>{{0, 1}, {2, 3}}));
}

}  // namespace
}  // namespace crystal
