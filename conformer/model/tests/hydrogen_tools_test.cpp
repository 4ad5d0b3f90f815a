#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "conformer/model/chain.h"
#include "conformer/model/hydrogen_tools.h"
#include "conformer/model/tests/model_builder.h"

using namespace conformer::model;
using namespace conformer::model::testing;

namespace {

double angle(const Coordinate& a, const Coordinate& centre, const Coordinate& b) {
  const Coordinate u = a - centre, v = b - centre;
  return std::acos(dot(u, v) / (u.length() * v.length())) * 180.0 / M_PI;
}

}  // namespace

TEST(HydrogenToolsTest, PlacesSubstituents) {
  auto lone = build({{6, 1, 2, 3}}, {});
  Coordinate p;
  ASSERT_TRUE(placeSubstituent(lone->getAtom(0), kSp3, 1.1, p));
  EXPECT_EQ(p, Coordinate(1, 2, 4.1));
  EXPECT_FALSE(placeSubstituent(lone->getAtom(0), kSp3, 0.0, p));
  EXPECT_FALSE(placeSubstituent(nullptr, kSp3, 1.0, p));

  // sp2 with one neighbour: 120 degrees, in the plane of the neighbour's other neighbour.
  auto vinyl =
      build({{6, 0, 0, 0}, {6, 1.34, 0, 0}, {6, 2.0, 1.2, 0}}, {{0, 1, DOUBLEBOND}, {1, 2}});
  ASSERT_TRUE(placeSubstituent(vinyl->getAtom(0), kSp2, 1.0, p));
  EXPECT_NEAR(angle(p, vinyl->getAtom(0)->getPosition(), vinyl->getAtom(1)->getPosition()), 120.0,
              1e-9);
  EXPECT_NEAR(p.z, 0.0, 1e-12);
  EXPECT_NEAR((p - vinyl->getAtom(0)->getPosition()).length(), 1.0, 1e-12);
  // Two neighbours: in their plane, at the bond length, away from both.
  ASSERT_TRUE(placeSubstituent(vinyl->getAtom(1), kSp2, 1.0, p));
  EXPECT_NEAR(p.z, 0.0, 1e-12);
  EXPECT_NEAR((p - vinyl->getAtom(1)->getPosition()).length(), 1.0, 1e-12);
  EXPECT_GT(angle(p, vinyl->getAtom(1)->getPosition(), vinyl->getAtom(0)->getPosition()), 115.0);
  EXPECT_GT(angle(p, vinyl->getAtom(1)->getPosition(), vinyl->getAtom(2)->getPosition()), 115.0);

  // A methyl group: three hydrogens at tetrahedral angles, named H2, H3, H4.
  auto ethane = build({{6, 0, 0, 0}, {6, 1.53, 0, 0}}, {{0, 1}});
  addMissingHydrogens(ethane->getAtom(0), -1);
  ASSERT_EQ(ethane->getNumberOfAtoms(), 5u);
  const Coordinate c = ethane->getAtom(0)->getPosition();
  for (int i = 2; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ethane->getAtom(i)->getName(), std::string(1, 'H').append(std::to_string(i)));
    EXPECT_NEAR((ethane->getAtom(i)->getPosition() - c).length(), 1.09, 1e-9);
    EXPECT_NEAR(angle(ethane->getAtom(i)->getPosition(), c, ethane->getAtom(1)->getPosition()),
                109.4712206, 1e-3);
    for (int j = 2; j < i; ++j)
      EXPECT_NEAR(angle(ethane->getAtom(i)->getPosition(), c, ethane->getAtom(j)->getPosition()),
                  109.4712206, 1e-3);
  }
  EXPECT_EQ(ethane->getAtom(0)->countMissingHydrogens(), 0);
  // Four bonds leave no room.
  EXPECT_FALSE(placeSubstituent(ethane->getAtom(0), kSp3, 1.0, p));
}

TEST(HydrogenToolsTest, CompletesAndNeutralises) {
  auto m = build({{6, 0, 0, 0}, {8, 1.4, 0, 0}}, {{0, 1}});
  m->addHydrogens();
  EXPECT_EQ(m->getNumberOfAtoms(), 6u);
  EXPECT_EQ(m->getChains().size(), 1u);
  std::vector<Atom*> atomMap;
  auto copy = extractSubstructure(m.get(), {true, true}, nullptr, &atomMap, nullptr, true);
  EXPECT_EQ(copy->getNumberOfAtoms(), 6u);

  auto acetate = build({{6}, {6}, {8}, {8, 0, 0, 0, -1}}, {{0, 1}, {1, 2, DOUBLEBOND}, {1, 3}});
  neutralize(acetate.get());
  EXPECT_EQ(acetate->getAtom(3)->getFormalCharge(), 0);
  EXPECT_EQ(acetate->getAtom(3)->countHydrogenNeighbours(), 1);
  auto ammonium = build({{7, 0, 0, 0, 1}}, {});
  addHydrogens(*ammonium, 0, 4);
  neutralize(ammonium.get());
  EXPECT_EQ(ammonium->getAtom(0)->getFormalCharge(), 0);
  EXPECT_EQ(ammonium->getNumberOfAtoms(), 4u);
  // The lowest-numbered hydrogen went.
  EXPECT_EQ(ammonium->getAtom(0)->getBonds().size(), 3u);
  auto quaternary = build({{7, 0, 0, 0, 1}, {6}, {6}, {6}, {6}}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
  neutralize(quaternary.get());
  EXPECT_EQ(quaternary->getAtom(0)->getFormalCharge(), 1);
  // A charged hydrogen removed by an earlier step is skipped, not followed.
  auto hydronium = build({{8, 0, 0, 0, 1}, {1, 0, 0, 0, 1}}, {{0, 1}});
  neutralize(hydronium.get());
  EXPECT_EQ(hydronium->getNumberOfAtoms(), 1u);
}

// Every hydrogen the completion adds has a spot of its own, whatever its atom's ring suggests:
// cycloheptatriene's CH2 sits in a ring the Hückel count takes as aromatic, and the trigonal
// rule, which looks at two bonds only, put both its hydrogens on one point.
TEST(HydrogenToolsTest, CompletionGivesEveryHydrogenItsOwnSpot) {
  std::vector<AtomSpec> ring;
  for (int k = 0; k < 7; ++k)
    ring.push_back({6, 1.62 * std::cos(2 * M_PI * k / 7), 1.62 * std::sin(2 * M_PI * k / 7), 0});
  auto heptatriene = build(
      {ring[0], ring[1], ring[2], ring[3], ring[4], ring[5], ring[6]},
      {{0, 1, DOUBLEBOND}, {1, 2}, {2, 3, DOUBLEBOND}, {3, 4}, {4, 5, DOUBLEBOND}, {5, 6}, {6, 0}});
  heptatriene->addHydrogens();
  ASSERT_EQ(heptatriene->getNumberOfAtoms(), 15u);
  const auto& atoms = heptatriene->getAtoms();
  for (std::size_t i = 0; i < atoms.size(); ++i)
    for (std::size_t j = i + 1; j < atoms.size(); ++j)
      EXPECT_GT((atoms[i]->getPosition() - atoms[j]->getPosition()).length(), 0.5) << i << " " << j;
  // The CH2's two hydrogens, above and below the ring, near tetrahedral to each other (the
  // heptagon's wide angle closes theirs a little).
  const Atom* ch2 = heptatriene->getAtom(6);
  std::vector<Coordinate> h;
  for (const Atom* n : ch2->getNeighbours())
    if (n->getElement() == 1) h.push_back(n->getPosition());
  ASSERT_EQ(h.size(), 2u);
  EXPECT_NEAR(angle(h[0], ch2->getPosition(), h[1]), 107.5, 5.0);

  // A borate's fifth substituent has no rule; it still goes away from the other four.
  auto borate = build({{5, 0, 0, 0, -1},
                       {6, 1.5, 0, 0},
                       {6, -0.5, 1.41, 0},
                       {6, -0.5, -0.71, 1.22},
                       {6, -0.5, -0.71, -1.22}},
                      {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
  neutralize(borate.get());
  ASSERT_EQ(borate->getNumberOfAtoms(), 6u);
  const Coordinate b = borate->getAtom(0)->getPosition();
  EXPECT_GT((borate->getAtom(5)->getPosition() - b).length(), 0.5);
  for (std::size_t i = 1; i < 5; ++i)
    EXPECT_GT(angle(borate->getAtom(5)->getPosition(), b, borate->getAtom(i)->getPosition()), 60.0)
        << i;
}

TEST(HydrogenToolsTest, DimensionalityAndAtomsBeyondBond) {
  struct Case {
    const char* label;
    std::vector<Coordinate> points;
    int dimensions;
  } cases[] = {
      {"one point", {{1, 1, 1}, {1, 1, 1}}, 0},
      {"two atoms", {{0, 0, 0}, {1, 0, 0}}, 1},
      {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 2},
      {"regular tetrahedron", {{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}}, 3},
      {"non-planar", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 3},
      {"not finite", {{0, 0, 0}, {NAN, 0, 0}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Molecule m;
    for (const Coordinate& p : c.points) m.addAtom(6)->setPosition(p);
    EXPECT_EQ(getCoordinateDimensionality(&m, 0.001), c.dimensions);
  }
  EXPECT_EQ(getCoordinateDimensionality(nullptr, 0.001), 0);

  auto propanol = build({{6}, {6}, {6}, {8}}, {{0, 1}, {1, 2}, {2, 3}});
  EXPECT_EQ(getAtomsBeyondBond(propanol->getAtom(1), propanol->getAtom(2)).size(), 1u);
  EXPECT_TRUE(getAtomsBeyondBond(propanol->getAtom(3), propanol->getAtom(2)).empty());
  EXPECT_EQ(getAtomsBeyondBond(propanol->getAtom(2), propanol->getAtom(3)).size(), 2u);
  EXPECT_TRUE(getAtomsBeyondBond(propanol->getAtom(0), propanol->getAtom(3)).empty());
  auto cycle = ring(5, 6, SINGLEBOND);
  EXPECT_TRUE(getAtomsBeyondBond(cycle->getAtom(0), cycle->getAtom(1)).empty());
  EXPECT_EQ(getElectronCount(propanol.get()), 26);
  auto water = build({{8}}, {});
  addHydrogens(*water, 0, 2);
  EXPECT_EQ(getVseprGeometry(water->getAtom(0)), 2);
  auto methane = build({{6}}, {});
  addHydrogens(*methane, 0, 4);
  EXPECT_EQ(getVseprGeometry(methane->getAtom(0)), 3);
}
