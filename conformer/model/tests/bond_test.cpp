/*
 * Checks what a bond derives from its two atoms and their surroundings: E/Z configuration, guessed
 * type, distance between bonds, conjugation, adjacency and ideal length. The molecules are built
 * by hand with just enough atoms and coordinates for each question. Lengths are whole numbers in
 * hundredths of an angstrom, while coordinates and bond distances are in angstroms.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "conformer/model/bond_length.h"
#include "conformer/model/chain.h"
#include "conformer/model/tests/model_builder.h"

using namespace conformer::model;
using namespace conformer::model::testing;

namespace {

// 2-butene with explicit vinyl hydrogens; the second methyl cis or trans to the first.
std::shared_ptr<Molecule> butene(bool cis) {
  // The first methyl is at y = 1.2, so a positive y2 puts the second on the same side. The
  // hydrogen on that carbon goes to the other side, at -0.9 for cis and 0.9 for trans.
  const double y2 = cis ? 1.2 : -1.2;
  return build({{6, 0, 0, 0},
                {6, 1.34, 0, 0},
                {6, -0.7, 1.2, 0},
                {6, 2.04, y2, 0},
                {1, -0.5, -0.9, 0},
                {1, 1.84, -y2 * 0.75, 0}},
               {{0, 1, DOUBLEBOND}, {0, 2}, {1, 3}, {0, 4}, {1, 5}});
}

}  // namespace

// A configuration needs a double bond outside a small ring and two distinguishable substituents at
// each end. The symmetry classes supply that distinction, so an empty map gives NOT_STEREOGENIC
// even for trans-butene.
TEST(BondTest, PerceivesDoubleBondConfiguration) {
  auto trans = butene(false);
  auto cis = butene(true);
  EXPECT_EQ(trans->getBond(0)->perceiveConfiguration(trans->getSymmetryClasses()), E);
  EXPECT_EQ(cis->getBond(0)->perceiveConfiguration(cis->getSymmetryClasses()), Z);
  EXPECT_EQ(trans->getBond(1)->perceiveConfiguration(trans->getSymmetryClasses()), NOT_STEREOGENIC);
  EXPECT_EQ(trans->getBond(0)->perceiveConfiguration({}), NOT_STEREOGENIC);

  // Terminal =CH2: both substituents have one class.
  auto propene = build({{6, 0, 0, 0},
                        {6, 1.34, 0, 0},
                        {6, -0.7, 1.2, 0},
                        {1, -0.5, -0.9, 0},
                        {1, 1.84, 0.9, 0},
                        {1, 1.84, -0.9, 0}},
                       {{0, 1, DOUBLEBOND}, {0, 2}, {0, 3}, {1, 4}, {1, 5}});
  EXPECT_EQ(propene->getBond(0)->perceiveConfiguration(propene->getSymmetryClasses()),
            NOT_STEREOGENIC);

  // A double bond in a six-membered ring has no free configuration.
  auto cyclohexene = ring(6, 6, SINGLEBOND);
  // The ring is built with single bonds and then one is changed, so ring membership is what rules
  // the configuration out.
  cyclohexene->getBond(0)->setType(DOUBLEBOND);
  EXPECT_EQ(cyclohexene->getBond(0)->perceiveConfiguration(cyclohexene->getSymmetryClasses()),
            NOT_STEREOGENIC);

  // Setting a configuration on a single bond is refused and must leave the stored value untouched.
  EXPECT_FALSE(trans->getBond(1)->setConfiguration(Z));
  EXPECT_EQ(trans->getBond(1)->getConfiguration(), UNDEF_DOUBLEBOND);
  EXPECT_TRUE(trans->getBond(0)->setConfiguration(Z));
}

// The guess rests on the two atoms, not on a bond between them: in the mixed molecule atoms 0 and
// 1 are not joined, and the sp2 carbon next to an sp3 one still gives a single bond. Two sp2 atoms
// give a double bond and two sp atoms a triple one. A null atom or the same atom twice gives
// NOBOND.
TEST(BondTest, GuessesBondTypes) {
  auto ethene = build({{6}, {6}}, {{0, 1, DOUBLEBOND}});
  addHydrogens(*ethene, 0, 2);
  addHydrogens(*ethene, 1, 2);
  EXPECT_EQ(guessBondType(ethene->getAtom(0), ethene->getAtom(1)), DOUBLEBOND);
  EXPECT_EQ(guessBondType(ethene->getAtom(0), ethene->getAtom(0)), NOBOND);
  EXPECT_EQ(guessBondType(nullptr, ethene->getAtom(0)), NOBOND);
  auto mixed = build({{6}, {6}, {8}}, {{0, 2, DOUBLEBOND}});
  EXPECT_EQ(guessBondType(mixed->getAtom(0), mixed->getAtom(1)), SINGLEBOND);
  auto acetylene = build({{6}, {6}}, {{0, 1, TRIPLEBOND}});
  EXPECT_EQ(guessBondType(acetylene->getAtom(0), acetylene->getAtom(1)), TRIPLEBOND);
  EXPECT_EQ(mixed->addBond(mixed->getAtom(1), mixed->getAtom(1)), nullptr);
}

// The distance is between finite segments, not the infinite lines through them. In the collinear
// row the lines coincide, but the ends at x = 1 and x = 3 leave a gap of 2. The parallel row
// covers the case where no single closest pair of points exists.
TEST(BondTest, SegmentDistances) {
  struct Case {
    const char* label;
    Coordinate p0, p1, q0, q1;
    double distance;
  } cases[] = {
      {"crossing perpendicular", {-1, 0, 0}, {1, 0, 0}, {0, -1, 1}, {0, 1, 1}, 1.0},
      {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {1, 2, 0}, 2.0},
      {"sharing an atom", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, 0.0},
      {"collinear apart", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}, 2.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Four separate atoms are built in each row, so the "sharing" row has two atoms at one
    // position and not one atom in both bonds.
    auto m = build({{6, c.p0.x, c.p0.y, c.p0.z},
                    {6, c.p1.x, c.p1.y, c.p1.z},
                    {6, c.q0.x, c.q0.y, c.q0.z},
                    {6, c.q1.x, c.q1.y, c.q1.z}},
                   {{0, 1}, {2, 3}});
    EXPECT_NEAR(getBondDistance(m->getBond(0), m->getBond(1)), c.distance, 1e-12);
  }
}

TEST(BondTest, ConjugationAndPrinting) {
  auto butadiene = build({{6}, {6}, {6}, {6}}, {{0, 1, DOUBLEBOND}, {1, 2}, {2, 3, DOUBLEBOND}});
  // The central bond has a C=C on each side. The double bond itself does not count as a conjugated
  // single bond.
  EXPECT_TRUE(isConjugatedSingleBond(butadiene->getBond(1)));
  EXPECT_FALSE(isConjugatedSingleBond(butadiene->getBond(0)));
  // Next to a carbonyl: the C=O double bond goes to an oxygen.
  auto enone = build({{6}, {6}, {8}, {6}}, {{0, 1}, {1, 2, DOUBLEBOND}, {0, 3, DOUBLEBOND}});
  EXPECT_FALSE(isConjugatedSingleBond(enone->getBond(0)));
  auto ester = build({{6}, {8}, {8}}, {{0, 1}, {0, 2, DOUBLEBOND}});
  EXPECT_FALSE(isConjugatedSingleBond(ester->getBond(0)));
  EXPECT_TRUE(isTerminalBond(ester->getBond(0)));
  // A null bond counts as terminal, so a true result does not prove that there is a bond.
  EXPECT_TRUE(isTerminalBond(nullptr));

  // Type 7 has no name, and printing leaves an empty field, hence the two spaces after "type" in
  // the expected text.
  auto m = build({{6, 1, 2, 3}, {8}}, {{0, 1, 7}});
  m->getAtom(0)->setName("C1");
  m->getAtom(1)->setName("O1");
  std::ostringstream text;
  text << *m->getBond(0);
  EXPECT_EQ(text.str(), "type  between atoms C1 C @{1, 2, 3} and O1 O @{0, 0, 0}");
  m->getBond(0)->setType(DOUBLEBOND);
  // The stream still holds the first text; without emptying it the prefix check would read the old
  // output.
  text.str("");
  text << *m->getBond(0);
  EXPECT_EQ(text.str().substr(0, 32), "type DOUBLEBOND between atoms C1");
}

TEST(BondTest, AdjacencyAndSharedAtoms) {
  auto m = build({{6}, {6}, {6}, {6}}, {{0, 1}, {1, 2}, {2, 3}});
  EXPECT_EQ(m->getBond(0)->getCommonAtom(m->getBond(1)), m->getAtom(1));
  EXPECT_EQ(m->getBond(0)->getCommonAtom(m->getBond(2)), nullptr);
  EXPECT_EQ(m->getBond(0)->getCommonAtom(nullptr), nullptr);
  EXPECT_TRUE(m->getBond(1)->isAdjacent(m->getBond(2)));
  // A bond shares both atoms with itself but is not its own neighbour.
  EXPECT_FALSE(m->getBond(1)->isAdjacent(m->getBond(1)));
  EXPECT_EQ(m->getBond(1)->getAdjacentBonds().size(), 2u);
}

// The atoms carry an explicit hybridization and no bond, so the length follows from the elements,
// those codes and the type passed in.
TEST(BondLengthTest, TableAndEstimates) {
  auto pair = [](int e1, int h1, int e2, int h2) {
    auto m = std::make_shared<Molecule>();
    m->addAtom(e1, 0, h1);
    m->addAtom(e2, 0, h2);
    return m;
  };
  struct Case {
    const char* label;
    int e1, h1, e2, h2, type, length;
    // True when the length comes from the table. Otherwise it is an estimate, which still depends
    // on hybridization: C-Na is 165 from an sp3 carbon and 162 from an sp2 one. An unknown type
    // such as 9 also gets an estimate instead of an error.
    bool found;
  } cases[] = {
      {"C-C", 6, kSp3, 6, kSp3, SINGLEBOND, 153, true},
      {"C(sp2)-C", 6, kSp2, 6, kSp3, SINGLEBOND, 151, true},
      {"C-C(sp2)", 6, kSp3, 6, kSp2, SINGLEBOND, 151, true},
      {"C#C", 6, kSp, 6, kSp, TRIPLEBOND, 118, true},
      {"N#C given as N, C", 7, kSp, 6, kSp, TRIPLEBOND, 114, true},
      {"Ge-Br", 35, kSp3, 32, kSp3, SINGLEBOND, 230, true},
      {"C-Na estimate", 6, kSp3, 11, kSp3, SINGLEBOND, 165, false},
      {"C(sp2)-Na estimate", 6, kSp2, 11, kSp3, SINGLEBOND, 162, false},
      {"C(sp)-C(sp) single estimate", 6, kSp, 6, kSp, SINGLEBOND, 120, false},
      {"N=N between sp3 codes", 7, kSp3, 7, kSp3, DOUBLEBOND, 116, false},
      {"unknown type", 6, kSp3, 6, kSp3, 9, 136, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto m = pair(c.e1, c.h1, c.e2, c.h2);
    // Starts as the opposite of the expected value, so the check fails if the call never writes
    // it.
    bool found = !c.found;
    EXPECT_EQ(getBondLength(m->getAtom(0), m->getAtom(1), c.type, &found), c.length);
    EXPECT_EQ(found, c.found);
    // Swapping the atoms must not change the length, and a null flag pointer is allowed.
    EXPECT_EQ(getBondLength(m->getAtom(1), m->getAtom(0), c.type, nullptr), c.length);
  }
  bool found = true;
  // The cast selects the overload that takes a bond. Without a bond the length is -1 and the flag
  // is cleared.
  EXPECT_EQ(getBondLength(static_cast<const Bond*>(nullptr), &found), -1);
  EXPECT_FALSE(found);

  // A perceived aromatic bond uses the aromatic entry, whatever its stored type.
  auto benzene =
      build({{6}, {6}, {6}, {6}, {6}, {6}},
            {{0, 1, DOUBLEBOND}, {1, 2}, {2, 3, DOUBLEBOND}, {3, 4}, {4, 5, DOUBLEBOND}, {5, 0}});
  for (int i = 0; i < 6; ++i) addHydrogens(*benzene, i, 1);
  // Bond 0 is stored as double and bond 1 as single, yet both must give 138.
  for (int b = 0; b < 2; ++b) {
    EXPECT_EQ(getBondLength(benzene->getBond(b), &found), 138);
    EXPECT_TRUE(found);
  }
}
