/*
 * Checks rank numbering, symmetry classes, ring order and the atom views on small molecules made
 * with build and addHydrogens. The ranking test passes the same output maps to several calls, so
 * the order of those calls matters: some expectations rest on entries that an earlier call left
 * behind. The other tests build their own molecules and need nothing from one another.
 */
#include <gtest/gtest.h>

#include "conformer/model/atom_ranking.h"
#include "conformer/model/molecule_views.h"
#include "conformer/model/tests/model_builder.h"

using namespace conformer::model;
using namespace conformer::model::testing;

TEST(AtomRankingTest, RanksAndRefines) {
  auto m = build({{6}, {6}, {6}, {6}}, {});
  Atom* a[4] = {m->getAtom(0), m->getAtom(1), m->getAtom(2), m->getAtom(3)};
  const AtomValueMap values = {{a[0], 7}, {a[1], 3}, {a[2], 7}, {a[3], 5}};
  AtomValueMap ranks;
  // Equal values share a rank and the ranks have no gaps: 3, 5, 7, 7 become 1, 2, 3, 3, and the
  // number of ranks is returned. With false the largest value takes rank 1 instead.
  EXPECT_EQ(rankAtoms(values, ranks, true), 3);
  EXPECT_EQ(ranks, (AtomValueMap{{a[0], 3}, {a[1], 1}, {a[2], 3}, {a[3], 2}}));
  rankAtoms(values, ranks, false);
  EXPECT_EQ(ranks, (AtomValueMap{{a[0], 1}, {a[1], 3}, {a[2], 1}, {a[3], 2}}));
  AtomValueMap leading = {{a[3], 9}};
  // The negative value gets rank 0 and is not counted, so two atoms give a result of 1. The 9 of
  // a[3] was in the map before the call and survives it.
  EXPECT_EQ(rankAtoms({{a[0], -1}, {a[1], 4}}, leading, true), 1);
  EXPECT_EQ(leading, (AtomValueMap{{a[0], 0}, {a[1], 1}, {a[3], 9}}));

  AtomValueMap refined;
  EXPECT_EQ(refineAtomRanks({{a[0], 1}, {a[1], 1}, {a[2], 1}}, {{a[0], 10}, {a[1], 6}, {a[2], 10}},
                            refined),
            2);
  EXPECT_EQ(refined, (AtomValueMap{{a[0], 2}, {a[1], 1}, {a[2], 2}}));
  // The rank decides before the product; atoms not being refined keep their entries.
  refineAtomRanks({{a[0], 1}, {a[1], 2}}, {{a[0], 9}, {a[1], 4}}, refined);
  EXPECT_EQ(refined, (AtomValueMap{{a[0], 1}, {a[1], 2}, {a[2], 2}}));
  // Empty input clears the map, whereas the smaller input above left a[2] in place.
  EXPECT_EQ(refineAtomRanks({}, {}, refined), 0);
  EXPECT_TRUE(refined.empty());
}

TEST(AtomRankingTest, SymmetryTestsAndRingOrder) {
  auto methanol = build({{6}, {8}}, {{0, 1}});
  addHydrogens(*methanol, 0, 3);
  EXPECT_TRUE(haveSameSymmetryClass(methanol->getAtom(2), methanol->getAtom(3)));
  EXPECT_TRUE(haveSameSymmetryClass(methanol->getAtom(0), methanol->getAtom(0)));
  EXPECT_FALSE(haveSameSymmetryClass(methanol->getAtom(0), methanol->getAtom(1)));
  EXPECT_FALSE(haveSameSymmetryClass(nullptr, methanol->getAtom(1)));
  auto copy = build({{6}, {8}}, {{0, 1}});
  addHydrogens(*copy, 0, 3);
  // These atoms belong to two molecules built alike, so classes must be comparable across
  // molecules.
  EXPECT_TRUE(haveSameSymmetryClass(methanol->getAtom(1), copy->getAtom(1)));

  // A cyclopentane and a pyrrolidine: rings ordered by their class lists.
  auto two =
      build({{7}, {6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}},
            {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 5}});
  RingList rings;
  orderRingsBySymmetry(two.get(), rings);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_FALSE(rings[0]->count(two->getAtom(0)));
  orderRingsBySymmetry(nullptr, rings);
  EXPECT_TRUE(rings.empty());
}

TEST(MoleculeViewsTest, HeavyAndRingAtoms) {
  auto methane = build({{6}}, {});
  addHydrogens(*methane, 0, 4);
  EXPECT_EQ(HeavyAtomMolecule(methane.get()).getAtoms().size(), 1u);
  // Each hydrogen has a single bond, and a hydrogen at its other end, yet both are dropped.
  auto hydrogen = build({{1}, {1}}, {{0, 1}});
  EXPECT_TRUE(HeavyAtomMolecule(hydrogen.get()).getAtoms().empty());
  auto special = build({{1, 0, 0, 0, -1}, {1}, {1}, {0}, {1}, {6}}, {{4, 5}, {4, 3}});
  special->getAtom(1)->setIsotope(2);
  // Hydride, deuterium, lone H and the two-bonded bridge stay; the dummy never does.
  EXPECT_EQ(HeavyAtomMolecule(special.get()).getAtoms().size(), 5u);

  auto cycle = ring(5, 6, SINGLEBOND);
  addHydrogens(*cycle, 0, 1);
  RingAtomMolecule view(cycle.get());
  EXPECT_EQ(view.getAtoms().size(), 5u);
  // The new carbon has no bonds, so 5 holds whether or not the view follows later changes to the
  // molecule.
  cycle->addAtom(6);
  EXPECT_EQ(view.getAtoms().size(), 5u);
  EXPECT_TRUE(RingAtomMolecule(methane.get()).getAtoms().empty());
}
