/*
 * Checks what an atom derives from its element, charge, bonds and position: missing hydrogens,
 * formal charge, valence, spin state, mass, chirality, invariant and neighbour lists. The tests
 * build tiny molecules and compare exact numbers, often from a table whose label is reported on
 * failure. Several tests change one atom step by step, so their expectations depend on the setters
 * called before them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <sstream>

#include "conformer/model/chain.h"
#include "conformer/model/tests/model_builder.h"

using namespace conformer::model;
using namespace conformer::model::testing;

// The first group of columns builds the atom and its surroundings, the last two are the expected
// results. Bare atoms show the two rules side by side: a lone C lacks 4 hydrogens and computes to
// -4, while with its 4 hydrogens both results are 0. A fourth bond on an uncharged N gives +1, on
// an uncharged B it gives -1.
TEST(AtomTest, MissingHydrogensAndFormalCharge) {
  struct Case {
    const char* label;
    int element, charge, hydrogens, single, doubles;
    int missing, formal;
  } cases[] = {
      {"lone C", 6, 0, 0, 0, 0, 4, -4},
      {"lone N", 7, 0, 0, 0, 0, 3, -3},
      {"lone O", 8, 0, 0, 0, 0, 2, -2},
      {"lone F", 9, 0, 0, 0, 0, 1, -1},
      {"lone Na", 11, 0, 0, 0, 0, 0, 1},
      {"lone Mg", 12, 0, 0, 0, 0, 0, 2},
      {"H2", 1, 0, 1, 0, 0, 0, 0},
      {"He", 2, 0, 0, 0, 0, 0, 2},
      {"CH4", 6, 0, 4, 0, 0, 0, 0},
      {"hydroxide O", 8, -1, 1, 0, 0, 0, -1},
      {"ammonium N before charge", 7, 0, 4, 0, 0, 0, 1},
      {"NH3+ (charged)", 7, 1, 3, 0, 0, 1, 1},
      {"lone N+", 7, 1, 0, 0, 0, 4, 1},
      {"lone O-", 8, -1, 0, 0, 0, 1, -1},
      {"lone C+", 6, 1, 0, 0, 0, 3, 1},
      {"carbocation", 6, 1, 3, 0, 0, 0, 1},
      {"lone B-", 5, -1, 0, 0, 0, 4, -1},
      {"BH3", 5, 0, 3, 0, 0, 0, 0},
      {"BH4 before charge", 5, 0, 4, 0, 0, 0, -1},
      {"sulfuric acid S", 16, 0, 0, 2, 2, 0, 0},
      {"phosphoric acid P", 15, 0, 0, 3, 1, 0, 0},
      {"iron", 26, 0, 0, 0, 0, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Molecule m;
    Atom* atom = m.addAtom(c.element, c.charge);
    addHydrogens(m, 0, c.hydrogens);
    // Hydrogens and oxygens are added after the tested atom, which therefore keeps index 0. The
    // sulfuric acid row ends with 2 single and 2 double bonds, a valence of 6 with nothing
    // missing.
    for (int i = 0; i < c.single; ++i) m.addBond(atom, m.addAtom(8), SINGLEBOND);
    for (int i = 0; i < c.doubles; ++i) m.addBond(atom, m.addAtom(8), DOUBLEBOND);
    EXPECT_EQ(atom->countMissingHydrogens(), c.missing);
    EXPECT_EQ(atom->computeFormalCharge(), c.formal);
  }
  Molecule m;
  Atom* ion = m.addAtom(11);
  ion->setPartialCharge(0.996);
  EXPECT_EQ(ion->computeFormalCharge(), 1);
  // A partial charge of -0.5 does not turn the sodium negative: the result is the same +1 that the
  // table expects for a bare Na.
  ion->setPartialCharge(-0.5);
  EXPECT_EQ(ion->computeFormalCharge(), 1);
  // NaN cannot become an integer charge, so the call must throw while the stored formal charge is
  // still 0.
  ion->setPartialCharge(NAN);
  EXPECT_THROW(ion->computeFormalCharge(), std::range_error);
  // The partial charge is still NaN here. A nonzero stored charge is returned without consulting
  // it, so nothing is thrown.
  ion->setFormalCharge(-1);
  EXPECT_EQ(ion->computeFormalCharge(), -1);
}

TEST(AtomTest, ValenceCountsAromaticBonds) {
  // Benzene carbons with stored aromatic bonds: 2 x 1.5000001 + 1 rounds to 4.
  auto benzene = ring(6, 6, AROMBOND);
  for (int i = 0; i < 6; ++i) addHydrogens(*benzene, i, 1);
  Atom* c = benzene->getAtom(0);
  EXPECT_EQ(c->getValence(false, true), 4);
  // Passing true first leaves the hydrogen out: 4 - 1 = 3.
  EXPECT_EQ(c->getValence(true, true), 3);
  EXPECT_EQ(c->countMissingHydrogens(), 0);
  // Three aromatic bonds cap the aromatic part at 4.
  Molecule m;
  Atom* centre = m.addAtom(6);
  for (int i = 0; i < 3; ++i) m.addBond(centre, m.addAtom(6), AROMBOND);
  // Uncapped, the three bonds would add up to about 4.5.
  EXPECT_EQ(centre->getValence(false, true), 4);

  // Perceived aromaticity of a Kekulé ring counts 1.5 per ring bond without the cap.
  auto kekule =
      build({{6}, {6}, {6}, {6}, {6}, {6}},
            {{0, 1, DOUBLEBOND}, {1, 2}, {2, 3, DOUBLEBOND}, {3, 4}, {4, 5, DOUBLEBOND}, {5, 0}});
  for (int i = 0; i < 6; ++i) addHydrogens(*kekule, i, 1);
  EXPECT_TRUE(kekule->getAtom(0)->isAromatic());
  // The stored orders of this carbon also sum to 4, as 2 + 1 for the ring and 1 for the hydrogen,
  // so both ways of counting agree.
  EXPECT_EQ(kekule->getAtom(0)->getValence(false, false), 4);
  EXPECT_EQ(kekule->getAtom(0)->getHybridization(), kSp2);

  // Ring atoms with aromatic-typed bonds and no hydrogens yet, as a heavy-atom record gives
  // them: a neutral carbon and a pyridinium-like N+ share a pi electron, a carbocation (the
  // CH+ of tropylium) and a boron have none to share, and each lacks one hydrogen; the
  // pyrylium O+ lacks none.
  const struct {
    const char* label;
    int element, charge, missing;
  } ringAtoms[] = {
      {"c", 6, 0, 1}, {"c+", 6, 1, 1}, {"n+", 7, 1, 1}, {"b", 5, 0, 1}, {"o+", 8, 1, 0}};
  for (const auto& r : ringAtoms) {
    SCOPED_TRACE(r.label);
    // A new ring is built for each row, because the element and charge of atom 0 are overwritten.
    // The other six atoms stay carbon.
    auto seven = ring(7, 6, AROMBOND);
    seven->getAtom(0)->setElement(r.element);
    seven->getAtom(0)->setFormalCharge(r.charge);
    EXPECT_EQ(seven->getAtom(0)->countMissingHydrogens(), r.missing);
  }
}

// Unpaired electrons and multiplicity are linked by multiplicity = electrons + 1, so setting one
// fills in the other: 2 electrons read back as 3, multiplicity 2 as 1 electron. Setting either to
// 0 does not reset a multiplicity already there. On the third atom an electron count that is
// already set wins over a later multiplicity, so 3 stays 3 and does not become 1.
TEST(AtomTest, SpinStatePairs) {
  Molecule m;
  Atom* a = m.addAtom(6);
  a->setRadicalElectrons(2);
  EXPECT_EQ(a->getMultiplicity(), 3u);
  a->setRadicalElectrons(0);
  EXPECT_EQ(a->getMultiplicity(), 3u);
  Atom* b = m.addAtom(6);
  b->setMultiplicity(2);
  EXPECT_EQ(b->getUnpairedElectrons(), 1);
  b->setMultiplicity(0);
  EXPECT_EQ(b->getMultiplicity(), 2u);
  Atom* c = m.addAtom(6);
  c->setRadicalElectrons(3);
  c->setMultiplicity(2);
  EXPECT_EQ(c->getUnpairedElectrons(), 3);
}

TEST(AtomTest, ElementMassAndSetters) {
  Molecule m;
  Atom* a = m.addAtom(1);
  EXPECT_DOUBLE_EQ(a->getMass(), 1.007947);
  a->setIsotope(2);
  EXPECT_DOUBLE_EQ(a->getMass(), 2.014101778);
  // Hydrogen has no mass listed for number 5, so the mass falls back to the element's average
  // instead of failing.
  a->setIsotope(5);
  EXPECT_DOUBLE_EQ(a->getMass(), 1.007947);
  // Numbers out of range and unknown symbols both end as element 0, not as an error. The string
  // argument is spelled out as std::string to pick that overload.
  a->setElement(200);
  EXPECT_EQ(a->getElement(), 0);
  a->setElement(std::string("Qq"));
  EXPECT_EQ(a->getElement(), 0);
  a->setElement(std::string("Br"));
  EXPECT_EQ(a->getElement(), 35);
  a->setSubstructureName("ALA");
  EXPECT_EQ(a->getSubstructureName(), "ALA");
  // A null name is accepted and stored as the empty string.
  a->setSubstructureName(nullptr);
  EXPECT_EQ(a->getSubstructureName(), "");
}

TEST(AtomTest, PerceivesChiralityFromRankedNeighbours) {
  auto left = stereocentre(false);
  auto right = stereocentre(true);
  // The test asks only that the two builds get opposite labels, not which of them is R. That keeps
  // it independent of the priorities the ranking gives the substituents.
  const chirality_values l = left->getAtom(0)->getChirality();
  const chirality_values r = right->getAtom(0)->getChirality();
  EXPECT_TRUE(l == R || l == S);
  EXPECT_TRUE(r == R || r == S);
  EXPECT_NE(l, r);
  EXPECT_TRUE(left->getAtom(0)->isStereocenter());

  // Equal ranks, a flat centre, a three-bonded N and an sp2 carbon are no R/S centres.
  RankMap ranks;
  Atom* c = left->getAtom(0);
  // One rank for all neighbours leaves no order to read a handedness from, so the answer is
  // NOT_CHIRAL even though the geometry is tetrahedral.
  for (Atom* n : c->getNeighbours()) ranks[n] = 1;
  EXPECT_EQ(c->perceiveChirality(ranks), NOT_CHIRAL);
  RankMap distinct;
  std::int64_t next = 1;
  for (Atom* n : c->getNeighbours()) distinct[n] = next++;
  // With distinct ranks but every z set to 0, the centre could be chiral yet has no handedness to
  // measure. That case is UNDEF_CHIRALITY, which callers must keep apart from NOT_CHIRAL. The
  // positions are changed last because the checks above need the original geometry.
  for (Atom* n : c->getNeighbours()) n->setPosition({n->getPosition().x, n->getPosition().y, 0});
  c->setPosition({0, 0, 0});
  EXPECT_EQ(c->perceiveChirality(distinct), UNDEF_CHIRALITY);

  auto amine = build({{7}, {6, 1, 0, 0}, {8, 0, 1, 0}, {9, 0, 0, 1}}, {{0, 1}, {0, 2}, {0, 3}});
  EXPECT_EQ(amine->getAtom(0)->getChirality(), NOT_CHIRAL);
  auto alkene =
      build({{6}, {6, 1, 0, 0}, {8, 0, 1, 0}, {9, 0, 0, 1}}, {{0, 1, DOUBLEBOND}, {0, 2}, {0, 3}});
  EXPECT_EQ(alkene->getAtom(0)->getChirality(), NOT_CHIRAL);
  auto lone = build({{6}}, {});
  EXPECT_EQ(lone->getAtom(0)->getChirality(), NOT_CHIRAL);
  // A lone atom: 9900 - 100 x missing hydrogens after the element term.
  EXPECT_EQ(lone->getAtom(0)->getInvariant({}, false, false),
            6'000'000'000'000'000 + 1'000'000'000'000 + 9500);

  std::ostringstream text;
  text << *lone->getAtom(0);
  EXPECT_EQ(text.str(), "      C @{0, 0, 0}");
}

// The isotope holds three places of the invariant: however large a mass number an atom is
// given, the sum neither leaves 64 bits nor reaches the element's places.
TEST(AtomTest, InvariantKeepsAnyMassNumberInItsPlaces) {
  auto lone = build({{6}}, {});
  Atom* c = lone->getAtom(0);
  const std::int64_t base = 6'000'000'000'000'000 + 9500;
  const struct {
    int massNumber;
    // Values above 999 are held at 999. Unclamped, 1000 would add 10^15 and make carbon look like
    // element 7, and INT_MAX x 10^12 would overflow 64 bits. With 999 the sum is
    // 6,999,000,000,009,500, still below 7 x 10^15.
    std::int64_t isotopePart;
  } cases[] = {{-1, 1}, {13, 13}, {999, 999}, {1000, 999}, {10'000'000, 999}, {INT_MAX, 999}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.massNumber);
    c->setIsotope(row.massNumber);
    EXPECT_EQ(c->getInvariant({}, false, false), base + row.isotopePart * 1'000'000'000'000);
  }
}

TEST(AtomTest, NeighbourQueries) {
  // The bond to atom 2 is added first, yet neighbours must come back by atom index, as 1, 2, 3.
  auto m = build({{6}, {1}, {8}, {1}}, {{0, 2}, {0, 1}, {0, 3}});
  Atom* c = m->getAtom(0);
  const auto neighbours = c->getNeighbours();
  ASSERT_EQ(neighbours.size(), 3u);
  EXPECT_EQ(neighbours[0]->getIndex(), 1u);
  EXPECT_EQ(neighbours[2]->getIndex(), 3u);
  EXPECT_EQ(c->countHydrogenNeighbours(), 2);
  EXPECT_EQ(c->countHeavyNeighbours(), 1);
  EXPECT_EQ(c->getHeavyNeighbourBondMap().size(), 1u);
  EXPECT_EQ(c->getBond(m->getAtom(2)), m->getBond(0));
  // An atom has no bond to itself, and removing a null bond reports false instead of failing.
  EXPECT_EQ(c->getBond(c), nullptr);
  EXPECT_FALSE(c->removeBond(nullptr));
}
