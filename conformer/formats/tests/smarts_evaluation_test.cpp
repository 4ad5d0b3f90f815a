/*
 * Evaluates single SMARTS atom and bond expressions against small hand-built molecules. The table
 * rows name a molecule, an atom or bond index and a pattern; a test parses the pattern, takes its
 * one vertex or the edge between its first two, and calls evaluate on the named target directly.
 * The rows depend on the indices that makeMolecules gives. The later tests cover null targets,
 * values the grammar refuses and reaction roles.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "conformer/formats/smarts_parser.h"
#include "conformer/formats/smarts_pattern.h"
#include "conformer/model/chain.h"
#include "conformer/model/tests/model_builder.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

using conformer::model::testing::build;

// The fixture molecules, by name.
std::map<std::string, std::shared_ptr<Molecule>> makeMolecules() {
  // The position in the lists given to build is the index the tables use: in propene, atom 3 is
  // the hydrogen and bond 1 joins atoms 1 and 2. Inserting an atom or bond in the middle would
  // shift the rows after it.
  std::map<std::string, std::shared_ptr<Molecule>> m;
  // CH2=CH-CH2(H): the last carbon carries one hydrogen atom and misses two more.
  m["propene"] = build({{6}, {6}, {6}, {1}}, {{0, 1, DOUBLEBOND}, {1, 2}, {2, 3}});
  // Cyclohexane with a methyl on atom 0 (atom 6).
  auto ring = conformer::model::testing::ring(6, 6, SINGLEBOND);
  // The ring holds atoms 0 to 5, so the added carbon gets index 6; the argument 6 is its atomic
  // number.
  ring->addBond(ring->getAtom(0), ring->addAtom(6), SINGLEBOND);
  m["methylcyclohexane"] = ring;
  // Decalin: atoms 0 and 5 are shared by both rings.
  m["decalin"] = build(
      {{6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}},
      {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 0}});
  // Kekulé chlorobenzene: bond 0-1 double, 1-2 single, chlorine (atom 6) on atom 0.
  m["chlorobenzene"] = build(
      {{6}, {6}, {6}, {6}, {6}, {6}, {17}},
      {{0, 1, DOUBLEBOND}, {1, 2}, {2, 3, DOUBLEBOND}, {3, 4}, {4, 5, DOUBLEBOND}, {5, 0}, {0, 6}});
  // Unbonded atoms: C, Si, N, O, Cl, Na, ammonium N+, and a 13C.
  auto elements = build({{6}, {14}, {7}, {8}, {17}, {11}, {7, 0, 0, 0, 1}, {6}}, {});
  (void)elements->getAtom(7)->setIsotope(13);
  // Atoms 0 and 7 are both carbon and differ in isotope, so the rows can show that [13C] needs the
  // mass while [C] ignores it.
  m["elements"] = elements;
  // Acetonitrile: sp carbon and nitrogen.
  m["acetonitrile"] = build({{6}, {6}, {7}}, {{0, 1}, {1, 2, TRIPLEBOND}});
  return m;
}

// The molecule must be a key of makeMolecules: the test looks it up with operator[], which yields
// a null pointer for an unknown name.
struct AtomCase {
  const char* molecule;
  int atom;
  const char* smarts;  // a one-atom pattern
  bool matches;
};

// Propene atom 2 has one bonded carbon, one hydrogen atom and two missing hydrogens, so H is 3, h
// is 2, D is 2 and X is 4. A bare D means exactly 1 and fails there, while a bare h holds for a
// count of 2. Zero differs by letter: [R0] and [x0] hold outside rings, but [r0] answers as [r]
// does and holds inside them.
const AtomCase kAtomCases[] = {
    // Hydrogen counts: explicit and missing ones.
    {"propene", 2, "[CH3]", true},
    {"propene", 2, "[Ch2]", true},
    {"propene", 2, "[Ch]", true},
    {"propene", 2, "[Ch3]", false},
    {"propene", 2, "[CD2]", true},
    {"propene", 2, "[CD]", false},
    {"propene", 2, "[CX4]", true},
    {"propene", 0, "[CX3]", true},
    {"propene", 0, "[Cv2]", true},
    {"propene", 0, "[Cv4]", false},
    {"propene", 0, "[CH2]", true},
    {"propene", 0, "[^2]", true},
    {"propene", 2, "[^3]", true},
    {"propene", 2, "[^2]", false},
    {"propene", 0, "[i]", true},
    {"propene", 2, "[i]", false},
    {"acetonitrile", 1, "[i]", true},
    {"acetonitrile", 1, "[^1]", true},
    // "*" leaves hydrogen out; its atomic number does not.
    {"propene", 3, "*", false},
    {"propene", 3, "[#1]", true},
    {"propene", 3, "[!*]", true},
    {"propene", 1, "*", true},
    // Rings.
    {"methylcyclohexane", 1, "[R]", true},
    {"methylcyclohexane", 1, "[R1]", true},
    {"methylcyclohexane", 1, "[R0]", false},
    {"methylcyclohexane", 6, "[R0]", true},
    {"methylcyclohexane", 6, "[R]", false},
    {"methylcyclohexane", 1, "[r]", true},
    {"methylcyclohexane", 1, "[r0]", true},
    {"methylcyclohexane", 1, "[r6]", true},
    {"methylcyclohexane", 1, "[r5]", false},
    {"methylcyclohexane", 6, "[r]", false},
    {"methylcyclohexane", 6, "[r0]", false},
    {"methylcyclohexane", 0, "[x2]", true},
    {"methylcyclohexane", 0, "[x]", true},
    {"methylcyclohexane", 6, "[x]", false},
    {"methylcyclohexane", 6, "[x0]", true},
    {"decalin", 0, "[R2]", true},
    {"decalin", 1, "[R2]", false},
    {"decalin", 0, "[x3]", true},
    // Aromaticity as perceived on a Kekulé ring.
    {"chlorobenzene", 0, "c", true},
    {"chlorobenzene", 0, "C", false},
    {"chlorobenzene", 0, "a", true},
    {"chlorobenzene", 6, "A", true},
    {"chlorobenzene", 6, "Cl", true},
    {"chlorobenzene", 1, "[ch1]", true},
    // Element classes.
    {"elements", 0, "[#O]", true},
    {"elements", 1, "[#O]", false},
    {"elements", 4, "[#O]", true},
    {"elements", 0, "[#O14]", true},
    {"elements", 2, "[#O14]", false},
    {"elements", 1, "[#G14]", true},
    {"elements", 0, "[#G14]", true},
    {"elements", 2, "[#G14]", false},
    {"elements", 3, "[#N]", true},
    {"elements", 0, "[#N]", false},
    {"elements", 4, "[#N]", true},
    {"elements", 0, "[#X]", false},
    {"elements", 1, "[#X]", true},
    {"elements", 5, "[#Q]", true},
    {"elements", 0, "[Q0]", true},
    {"elements", 5, "[Na]", true},
    // Charges and isotopes.
    {"elements", 6, "[N+]", true},
    {"elements", 6, "[NH4+]", true},
    {"elements", 6, "[N-]", false},
    {"elements", 2, "[N+0]", true},
    {"elements", 7, "[13C]", true},
    {"elements", 0, "[13C]", false},
    {"elements", 7, "[C]", true},
    // Chirality never holds, so only a NOT or an OR around it can.
    {"elements", 0, "[C@]", false},
    {"elements", 0, "[C@@]", false},
    {"elements", 0, "[C@TH1]", false},
    {"elements", 0, "[C@2]", false},
    {"elements", 0, "[C;!@]", true},
    {"elements", 0, "[@,C]", true},
    // Recursive SMARTS.
    {"propene", 0, "[$(C=C)]", true},
    {"propene", 2, "[$(C=C)]", false},
    {"propene", 2, "[$(CC=C)]", true},
    {"propene", 2, "[$(C)]", true},
    {"propene", 3, "[$(C)]", false},
    {"chlorobenzene", 0, "[$(c1ccccc1)]", true},
    {"chlorobenzene", 0, "[$(cCl)]", true},
    {"chlorobenzene", 1, "[$(cCl)]", false},
};

TEST(SmartsEvaluationTest, AtomPrimitives) {
  auto molecules = makeMolecules();
  for (const AtomCase& c : kAtomCases) {
    SCOPED_TRACE(std::string(c.molecule) + " atom " + std::to_string(c.atom) + " " + c.smarts);
    const auto pattern = parseSmarts(c.smarts);
    ASSERT_TRUE(pattern);
    // A recursive row such as [$(CC=C)] still gives one vertex, because its inner atoms belong to
    // the nested pattern.
    ASSERT_EQ(pattern->getVertices().size(), 1u);
    EXPECT_EQ(pattern->getVertices()[0]->evaluate(molecules[c.molecule]->getAtom(c.atom)),
              c.matches);
  }
}

struct BondCase {
  const char* molecule;
  int bond;
  const char* smarts;  // two atoms and the bond between them
  bool matches;
};

// In the aromatic ring, bond 0 is stored double and answers both = and :, whereas the stored
// single bond 1 answers : but not -. The last row shows that the dot holds on an existing bond
// too, so it does not demand that the bond be absent.
const BondCase kBondCases[] = {
    // Bond 1 of chlorobenzene is stored single and perceived aromatic.
    {"chlorobenzene", 1, "*-*", false},
    {"chlorobenzene", 1, "*:*", true},
    {"chlorobenzene", 1, "*~*", true},
    {"chlorobenzene", 1, "*@*", true},
    {"chlorobenzene", 0, "*=*", true},
    {"chlorobenzene", 0, "*:*", true},
    {"chlorobenzene", 6, "*-*", true},
    {"chlorobenzene", 6, "*:*", false},
    {"chlorobenzene", 6, "*!@*", true},
    {"chlorobenzene", 6, "*-;!@*", true},
    {"acetonitrile", 1, "*#*", true},
    {"acetonitrile", 1, "*=,-*", false},
    // Directional bonds never hold.
    {"propene", 1, "*/*", false},
    {"propene", 1, "*\\*", false},
    {"propene", 1, "*/?*", false},
    {"propene", 1, "*!/*", true},
    {"propene", 1, "*.*", true},
};

TEST(SmartsEvaluationTest, BondPrimitives) {
  auto molecules = makeMolecules();
  for (const BondCase& c : kBondCases) {
    SCOPED_TRACE(std::string(c.molecule) + " bond " + std::to_string(c.bond) + " " + c.smarts);
    const auto pattern = parseSmarts(c.smarts);
    ASSERT_TRUE(pattern);
    const auto& v = pattern->getVertices();
    const auto edge = pattern->getEdge(v[0], v[1]);
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->evaluate(molecules[c.molecule]->getBond(c.bond)), c.matches);
  }
}

TEST(SmartsEvaluationTest, OnlyTheNoBondPrimitiveHoldsWithoutABond) {
  // Without a bond even ~ fails, so *~* is false. NOT simply inverts its operand: - fails on null,
  // and *!-* therefore holds.
  const struct {
    const char* text;
    bool holds;
  } cases[] = {{"*~*", false}, {"*-*", false}, {"*@*", false}, {"*.*", true}, {"*!-*", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto pattern = parseSmarts(c.text);
    const auto& v = pattern->getVertices();
    EXPECT_EQ(pattern->getEdge(v[0], v[1])->evaluate(nullptr), c.holds);
  }
  // The any-atom primitive also needs an atom and fails on null.
  EXPECT_FALSE(parseSmarts("*")->getVertices()[0]->evaluate(nullptr));
}

TEST(SmartsEvaluationTest, HybridisationOutsideItsRangeNeverHolds) {
  auto molecules = makeMolecules();
  // The primitives are built by hand because the grammar refuses such a value: [^7] is a syntax
  // error.
  for (int v : {0, 7, -1}) {
    const auto e = AtomExpression::createPrimitive(AtomExpression::hybridization, v);
    for (const auto& atom : molecules["propene"]->getAtoms()) EXPECT_FALSE(e->evaluate(atom.get()));
  }
}

TEST(SmartsEvaluationTest, ReactionRolesRestrictPrimitives) {
  auto molecules = makeMolecules();
  Atom* carbon = molecules["propene"]->getAtom(0);
  // A new primitive carries no role restriction, so it accepts the carbon on its atomic number
  // alone.
  auto e = AtomExpression::createPrimitive(AtomExpression::atomic_number, 6);
  EXPECT_TRUE(e->evaluate(carbon));
  e->setRole(static_cast<int>(ReactionRole::Product));
  EXPECT_FALSE(e->evaluate(carbon));
  // The role to compare with belongs to the atom's chain. Once the two agree, the same expression
  // object accepts the carbon again, so setRole acts on the next evaluate and leaves nothing
  // behind from the earlier refusal.
  e->setRole(carbon->getChain()->getReactionRole());
  EXPECT_TRUE(e->evaluate(carbon));
}

}  // namespace
}  // namespace conformer::formats
