#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/forcefield/bare_eff.h"
#include "conformer/forcefield/energy_terms.h"
#include "conformer/forcefield/geometric_monitors.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/forcefield/tests/test_force_field.h"
#include "conformer/formats/smarts_pattern.h"
#include "conformer/model/codes.h"
#include "conformer/model/tests/model_builder.h"

namespace conformer::forcefield {

using namespace conformer::model;
using conformer::formats::AtomExpression;

namespace {

std::shared_ptr<TestForceField> readForceField(const std::string& text) {
  auto ff = TestForceField::create();
  ff->setRequiredSections({1});
  std::istringstream in(text);
  EXPECT_TRUE(ForceField::readParameters(in, ff, [](const std::string& m) { ADD_FAILURE() << m; }));
  return ff;
}

// Two carbon rules where the later, narrower one must win; a hydrogen type whose rule
// starts with a carbon; no rule for fluorine.
const char* const kTypingRules = R"(
type  CA  C  "any carbon"
type  CB  C  "carbon next to oxygen"
type  HX  H  "hydrogen type with a carbon rule"
type  OA  O  "oxygen"
type  *   Xx "wild card"
[rules]
CA  "[#6]"
CB  "[#6][#8]"
HX  "[#6]~[#1]"
OA  "[#8]"
)";

TEST(AtomTypingTest, TheLastMatchingRuleOfTheElementWins) {
  auto ff = readForceField(kTypingRules);
  // F-C-C-O-H
  auto m =
      conformer::model::testing::build({{9}, {6}, {6}, {8}, {1}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
  std::vector<AtomRecord> records(2);
  records[0].types = {ff->getAtomType(0), ff->getAtomType(1)};
  ASSERT_TRUE(ff->assignAtomTypes(m, records));
  ASSERT_EQ(records.size(), 5u);
  const char* expected[] = {"*", "CA", "CB", "OA", "*"};
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].atom, m->getAtom(i));
    ASSERT_EQ(records[i].types.size(), 1u);
    EXPECT_EQ(records[i].types.back()->name, expected[i]);
  }
  EXPECT_FALSE(ff->assignAtomTypes(nullptr, records));
}

// Typing places a rule's pattern from the atom over its bonds rather than searching the
// molecule: on every carbon of each molecule it must answer what the SMARTS search answers,
// for ring closures, branches that need distinct atoms, pattern atoms that are not bonded
// landing on bonded ones, nested patterns, a pattern in two parts (which the search alone
// serves) and atoms of elements the molecule may lack. `first` is the answer on atom 0.
TEST(AtomTypingTest, RulesMatchWhereTheSmartsSearchMatches) {
  using conformer::model::testing::build;
  const auto cco = [] { return build({{6}, {6}, {8}}, {{0, 1}, {1, 2}}); };
  const auto carbonyl = [] { return build({{6}, {8}}, {{0, 1, DOUBLEBOND}}); };
  const auto acid = [] { return build({{6}, {8}, {8}}, {{0, 1, DOUBLEBOND}, {0, 2}}); };
  const auto cyclopropane = [] { return build({{6}, {6}, {6}}, {{0, 1}, {1, 2}, {2, 0}}); };
  const auto cyclobutane = [] {
    return build({{6}, {6}, {6}, {6}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
  };
  const auto apart = [] { return build({{6}, {6}, {8}}, {{0, 1}}); };
  struct Case {
    const char* pattern;
    std::shared_ptr<Molecule> molecule;
    bool first;
  };
  const Case cases[] = {
      {"[#6][#8]", cco(), false},
      {"[#6]~[#8]", carbonyl(), true},
      {"[#6]-[#8]", carbonyl(), false},
      {"[#6](~[#8])~[#8]", carbonyl(), false},
      {"[#6](~[#8])~[#8]", acid(), true},
      {"[#6](=[#8])-[#8]", acid(), true},
      {"[#6]1[#6][#6]1", cyclopropane(), true},
      {"[#6]1[#6][#6][#6]1", cyclopropane(), false},
      {"[#6]1[#6][#6][#6]1", cyclobutane(), true},
      {"[#6]([#6])[#6]", cyclopropane(), false},
      {"[#6][#6][#6]", cyclobutane(), true},
      {"[#6][#6][#8]", cco(), true},
      {"[#6;!$([#6][#8])][#6]", cco(), true},
      {"[#6;$([#6][#6][#8])]", cco(), true},
      {"[#6;$(*1**1)]", cyclobutane(), false},
      {"[#6][#8].[#6]", apart(), false},
      // Pattern atoms that name elements, alone, in "or", "and" and "not", present or not.
      {"[#6]~[#8,#16]", carbonyl(), true},
      {"[#6]~[#16,#7]", carbonyl(), false},
      {"[#6]~[!#6]", carbonyl(), true},
      {"[#6]=[$([#8]);!#7]", carbonyl(), true},
      {"[#6]=[O]", carbonyl(), true},
      {"[#6]~[o,#8&!#6]", carbonyl(), true},
      {"[#6]~[o]", carbonyl(), false},
      {"[#6;!$(*~[#16])]~[#8]", carbonyl(), true},
      // Places bonded to the first whose elements the atom's neighbours lack, or hold.
      {"[#6](~[#8])~[#16,#7]", acid(), false},
      {"[#6](~[#8])~[#8,#7]", acid(), true},
      {"[#6]([#6])[#8]", cco(), false},
      {"[#6](~[!#6])~[#8]", acid(), true},
      {"[#6;$(*~[#7])]~[#8]", carbonyl(), false},
      // Hydrogen counts and connections, the hydrogens the valences leave open included.
      {"[#6X4]", cco(), true},
      {"[#6X3]=[#8]", carbonyl(), true},
      {"[#6H3][#6]", cco(), true},
      {"[#6;h2]", cco(), false},
      {"[#6;$(*[#6H2])]", cco(), true},
      {"[#6]~[#8H1]", acid(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const auto ff = readForceField(std::string("type C0 C \"carbon\"\ntype CX C \"the pattern\"\n"
                                               "type OA O \"oxygen\"\ntype * Xx \"wild card\"\n"
                                               "[rules]\nC0 \"[#6]\"\nCX \"") +
                                   c.pattern + "\"\nOA \"[#8]\"\n");
    const auto& rules = ff->getTypingRules().at(6);
    ASSERT_EQ(rules.size(), 2u);
    const AtomExpression& search = *rules.back().pattern->getVertices().front();
    std::vector<AtomRecord> records;
    ASSERT_TRUE(ff->assignAtomTypes(c.molecule, records));
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (c.molecule->getAtom(i)->getElement() != 6) continue;
      SCOPED_TRACE(i);
      const bool searched = search.evaluate(c.molecule->getAtom(i));
      if (i == 0) {
        EXPECT_EQ(searched, c.first);
      }
      ASSERT_EQ(records[i].types.size(), 1u);
      EXPECT_EQ(records[i].types.back()->name, searched ? "CX" : "C0");
    }
  }
}

// One force field types molecules one after another whose atoms and bonds of the same index
// stand in different surroundings: each molecule's types must be what the SMARTS search
// answers on it, never an answer left from the molecule typed before (a placed atom's test
// on atom 1 and a bond's test on bond 1 change between them).
TEST(AtomTypingTest, EachMoleculeIsTypedByItsOwnAtomsAndBonds) {
  using conformer::model::testing::build;
  const std::vector<std::shared_ptr<Molecule>> sequence = {
      build({{6}, {6}, {8}}, {{0, 1}, {1, 2, DOUBLEBOND}}),
      build({{6}, {6}, {8}}, {{0, 1}}),
      build({{6}, {6}, {8}}, {{0, 1}, {1, 2}}),
      build({{6}, {6}, {6}, {8}}, {{0, 1}, {1, 2}, {2, 3, DOUBLEBOND}}),
      build({{6}, {6}, {8}}, {{0, 1}, {1, 2, DOUBLEBOND}}),
  };
  // The last two read the hydrogens the valences leave open, which differ between the
  // molecules at the same atom index.
  for (const char* pattern :
       {"[#6][#6;$(*[#8])]", "[#6][#6]=[#8]", "[#6]~[#6]-[#8]", "[#6][#6X3]", "[#6][#6;h1]"}) {
    SCOPED_TRACE(pattern);
    const auto ff = readForceField(std::string("type C0 C \"carbon\"\ntype CX C \"the pattern\"\n"
                                               "type OA O \"oxygen\"\ntype * Xx \"wild card\"\n"
                                               "[rules]\nC0 \"[#6]\"\nCX \"") +
                                   pattern + "\"\nOA \"[#8]\"\n");
    const AtomExpression& search =
        *ff->getTypingRules().at(6).back().pattern->getVertices().front();
    int matched = 0, unmatched = 0;
    for (std::size_t m = 0; m < sequence.size(); ++m) {
      SCOPED_TRACE(m);
      std::vector<AtomRecord> records;
      ASSERT_TRUE(ff->assignAtomTypes(sequence[m], records));
      for (std::size_t i = 0; i < records.size(); ++i) {
        if (sequence[m]->getAtom(i)->getElement() != 6) continue;
        SCOPED_TRACE(i);
        const bool searched = search.evaluate(sequence[m]->getAtom(i));
        ++(searched ? matched : unmatched);
        ASSERT_EQ(records[i].types.size(), 1u);
        EXPECT_EQ(records[i].types.back()->name, searched ? "CX" : "C0");
      }
    }
    // The sequence holds both answers for every pattern, so a kept answer would show.
    EXPECT_GT(matched, 0);
    EXPECT_GT(unmatched, 0);
  }
}

// Terminal atoms on one atom that are alike take one type without their own walk over the
// rules; any difference a rule can see (the bond's type, charge, isotope, an element) must
// still give each its own. Every oxygen's type is checked against the SMARTS search of the
// rules, the last that holds winning.
TEST(AtomTypingTest, TerminalAtomsOnOneAtomAreTypedEachByWhatItIs) {
  using conformer::model::testing::build;
  const auto ff = readForceField(R"(
type  C0  C  "carbon"
type  O0  O  "oxygen"
type  OD  O  "double-bonded oxygen"
type  OM  O  "oxygen anion"
type  OI  O  "oxygen 18"
type  OS  O  "oxygen beside an oxygen anion"
type  H0  H  "hydrogen"
type  *   Xx "wild card"
[rules]
C0  "[#6]"
O0  "[#8]"
OS  "[#8]~[#6]~[#8-]"
OD  "[#8]=*"
OM  "[#8-]"
OI  "[18O]"
H0  "[#1]"
)");
  struct Case {
    const char* label;
    std::shared_ptr<Molecule> molecule;
    std::vector<std::pair<std::size_t, int>> isotopes;  // atom, mass number
  };
  // Carbon 0 carries the oxygens; hydrogens sit alike on it where they fit.
  Case cases[] = {
      {"three alike", build({{6}, {8}, {8}, {8}, {1}}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}), {}},
      {"bond types differ",
       build({{6}, {8}, {8}, {1}, {1}}, {{0, 1}, {0, 2, DOUBLEBOND}, {0, 3}, {0, 4}}),
       {}},
      {"charges differ", build({{6}, {8}, {8, 0, 0, 0, -1}, {8}}, {{0, 1}, {0, 2}, {0, 3}}), {}},
      {"isotopes differ",
       build({{6}, {8}, {8}, {8}, {1}}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}),
       {{2, 18}}},
      {"the first of the two differs",
       build({{6}, {8}, {8}, {1}, {1}}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}),
       {{1, 18}}},
      {"on two atoms", build({{6}, {8}, {6}, {8}}, {{0, 1}, {0, 2}, {2, 3}}), {}},
  };
  const auto& rules = ff->getTypingRules().at(8);
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const auto& [atom, mass] : c.isotopes) c.molecule->getAtom(atom)->setIsotope(mass);
    std::vector<AtomRecord> records;
    ASSERT_TRUE(ff->assignAtomTypes(c.molecule, records));
    for (std::size_t i = 0; i < records.size(); ++i) {
      Atom* atom = c.molecule->getAtom(i);
      if (atom->getElement() != 8) continue;
      SCOPED_TRACE(i);
      std::string expected = "*";
      for (auto rule = rules.rbegin(); rule != rules.rend(); ++rule)
        if (rule->pattern->getVertices().front()->evaluate(atom)) {
          expected = rule->type->name;
          break;
        }
      ASSERT_EQ(records[i].types.size(), 1u);
      EXPECT_EQ(records[i].types.back()->name, expected);
    }
  }
}

// Angle and torsion terms over given atoms, with records of untyped atoms so the monitor's
// order stays.
struct Terms {
  std::shared_ptr<Molecule> molecule;
  std::vector<AtomRecord> records;
  std::vector<BondTermPtr> bonds;

  explicit Terms(std::shared_ptr<Molecule> m) : molecule(std::move(m)) {
    records.resize(molecule->getNumberOfAtoms());
    for (std::size_t i = 0; i < records.size(); ++i) records[i].atom = molecule->getAtom(i);
    for (const auto& bond : molecule->getBonds())
      bonds.push_back(BondTerm::create(bond.get(), &records[bond->getFirstAtom()->getIndex()],
                                       &records[bond->getSecondAtom()->getIndex()]));
  }
  Atom* atom(std::size_t i) const { return molecule->getAtom(i); }
  BondTermPtr bondTerm(std::size_t a, std::size_t b) const {
    return bonds[atom(a)->getBond(atom(b))->getIndex()];
  }
  AngleTermPtr angle(std::size_t i, std::size_t j, std::size_t k) const {
    return AngleTerm::create(GeometricAngleMonitor::create(atom(i), atom(j), atom(k)),
                             bondTerm(i, j), bondTerm(j, k));
  }
  TorsionTermPtr torsion(std::size_t a, std::size_t b, std::size_t c, std::size_t d) const {
    return TorsionTerm::create(GeometricTorsionMonitor::create(atom(a), atom(b), atom(c), atom(d)),
                               bondTerm(a, b), bondTerm(b, c), bondTerm(c, d));
  }
};

// Carbons 0..n-1 in a ring, each with one chain carbon n+i hanging off.
std::shared_ptr<Molecule> substitutedRing(int n) {
  auto m = conformer::model::testing::ring(n, 6, SINGLEBOND);
  for (int i = 0; i < n; ++i)
    m->addBond(m->getAtom(static_cast<std::size_t>(i)), m->addAtom(6), SINGLEBOND);
  return m;
}

TEST(AtomTypingTest, AngleClassesCountConjugatedBondsAndSmallRings) {
  struct Case {
    const char* label;
    int ringSize;  // 0: the open chain 3-0-1
    int bond1, bond2;
    int expected;
  } cases[] = {
      {"chain, no conjugated bond", 0, 0, 0, 0},
      {"chain, one", 0, 1, 0, 1},
      {"chain, two", 0, 1, 1, 2},
      {"three-ring", 3, 0, 0, 3},
      {"three-ring, one", 3, 0, 1, 5},
      {"three-ring, two", 3, 1, 1, 6},
      {"four-ring", 4, 0, 0, 4},
      {"four-ring, one", 4, 1, 0, 7},
      {"four-ring, two", 4, 1, 1, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const int n = c.ringSize ? c.ringSize : 4;
    Terms t(substitutedRing(n));
    // In the ring: n-1, 0, 1; in the chain: substituent n, ring atom 0, ring atom 1.
    const AngleTermPtr angle = c.ringSize ? t.angle(static_cast<std::size_t>(n - 1), 0, 1)
                                          : t.angle(static_cast<std::size_t>(n), 0, 1);
    ASSERT_TRUE(angle);
    angle->bond1->context = c.bond1;
    angle->bond2->context = c.bond2;
    auto ff = TestForceField::create();
    EXPECT_EQ(ff->getAngleTypeIndex(angle), c.expected);
  }
  // A three-ring angle whose ends also share another neighbour is still a three-ring.
  auto m = conformer::model::testing::ring(3, 6, SINGLEBOND);
  Atom* extra = m->addAtom(6);
  m->addBond(extra, m->getAtom(0), SINGLEBOND);
  m->addBond(extra, m->getAtom(2), SINGLEBOND);
  Terms t(m);
  const AngleTermPtr angle = t.angle(0, 1, 2);
  angle->bond1->context = angle->bond2->context = 0;
  EXPECT_EQ(TestForceField::create()->getAngleTypeIndex(angle), 3);
}

TEST(AtomTypingTest, StretchBendClassesFollowTheTable) {
  struct Case {
    int angle, bond1, bond2, expected;
  } cases[] = {
      {1, 1, 0, 1},  {1, 0, 1, 2}, {2, 1, 1, 3}, {4, 0, 0, 4}, {3, 0, 0, 5},
      {5, 1, 0, 6},  {5, 0, 1, 7}, {6, 1, 1, 8}, {7, 1, 0, 9}, {7, 0, 1, 10},
      {8, 1, 1, 11}, {1, 1, 1, 0}, {0, 0, 0, 0}, {2, 1, 0, 0},
  };
  Terms t(substitutedRing(4));
  const AngleTermPtr angle = t.angle(4, 0, 1);
  auto ff = TestForceField::create();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.angle) + " " + std::to_string(c.bond1) + " " +
                 std::to_string(c.bond2));
    angle->context = c.angle;
    angle->bond1->context = c.bond1;
    angle->bond2->context = c.bond2;
    EXPECT_EQ(ff->getStretchBendTypeIndex(angle), c.expected);
  }
}

TEST(AtomTypingTest, TorsionClassesPreferSmallRingsThenConjugation) {
  struct Case {
    const char* label;
    int ringSize;  // 0: the chain n, 0, 1, 2 outside the ring of four
    int bond1, bond2, bond3;
    int expected;
  } cases[] = {
      {"cyclobutane with a conjugated middle bond", 4, 0, 1, 0, 4},
      {"cyclopentane", 5, 0, 0, 0, 5},
      {"cyclopentane, conjugated middle bond", 5, 0, 1, 0, 1},
      {"cyclohexane", 6, 0, 0, 0, 0},
      {"chain, conjugated middle bond", 0, 0, 1, 0, 1},
      {"chain, conjugated first bond", 0, 1, 0, 0, 2},
      {"chain, conjugated last bond", 0, 0, 0, 1, 2},
      {"chain", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const int n = c.ringSize ? c.ringSize : 4;
    Terms t(substitutedRing(n));
    const TorsionTermPtr torsion = c.ringSize ? t.torsion(static_cast<std::size_t>(n - 1), 0, 1, 2)
                                              : t.torsion(static_cast<std::size_t>(n), 0, 1, 2);
    ASSERT_TRUE(torsion);
    torsion->bond1->context = c.bond1;
    torsion->bond2->context = c.bond2;
    torsion->bond3->context = c.bond3;
    EXPECT_EQ(TestForceField::create()->getTorsionTypeIndex(torsion), c.expected);
  }
  // Around a five-membered aromatic ring there is no sp3 carbon: class 0.
  auto pyrrole = conformer::model::testing::build(
      {{7}, {6}, {6}, {6}, {6}, {1}},
      {{0, 1}, {1, 2, DOUBLEBOND}, {2, 3}, {3, 4, DOUBLEBOND}, {4, 0}, {0, 5}});
  Terms t(pyrrole);
  const TorsionTermPtr torsion = t.torsion(0, 1, 2, 3);
  torsion->bond1->context = torsion->bond2->context = torsion->bond3->context = 0;
  EXPECT_EQ(TestForceField::create()->getTorsionTypeIndex(torsion), 0);
}

TEST(AtomTypingTest, BondClassMarksConjugatedSingleBonds) {
  // Butadiene: the middle bond is a conjugated single bond, the double bonds are not.
  Terms t(conformer::model::testing::build({{6}, {6}, {6}, {6}},
                                           {{0, 1, DOUBLEBOND}, {1, 2}, {2, 3, DOUBLEBOND}}));
  conformer::model::testing::addHydrogens(*t.molecule, 0, 2);
  conformer::model::testing::addHydrogens(*t.molecule, 1, 1);
  conformer::model::testing::addHydrogens(*t.molecule, 2, 1);
  conformer::model::testing::addHydrogens(*t.molecule, 3, 2);
  auto ff = TestForceField::create();
  EXPECT_EQ(ff->getBondTypeIndex(t.bonds[1]), 1);
  EXPECT_EQ(ff->getBondTypeIndex(t.bonds[0]), 0);
  EXPECT_EQ(ff->getBondTypeIndex(nullptr), -2);
}

TEST(AtomTypingTest, NotesEachClassComputedBecauseItWasNotCached) {
  Terms t(substitutedRing(4));
  const AngleTermPtr angle = t.angle(4, 0, 1);
  auto ff = TestForceField::create();
  std::vector<std::string> notes;
  ff->setTypingNoteSink([&notes](const std::string& note) { notes.push_back(note); });
  ff->getAngleTypeIndex(angle);
  EXPECT_EQ(notes, (std::vector<std::string>{"Type assignment is inefficient:ForceField1217",
                                             "Type assignment is inefficient.ForceField1223"}));
  notes.clear();
  ff->getStretchBendTypeIndex(angle);
  EXPECT_EQ(notes.size(), 5u);
  EXPECT_EQ(notes.front(), "Type assignment is inefficient:ForceField1256");
  notes.clear();
  angle->context = 0;
  angle->bond1->context = angle->bond2->context = 0;
  ff->getStretchBendTypeIndex(angle);
  EXPECT_TRUE(notes.empty());
}

TEST(AtomTypingTest, CreateChoosesTheForceFieldByItsTitle) {
  const ForceFieldRegistry registry = {{"TestFF", &TestForceField::fromStream},
                                       {"Missing", nullptr}};
  struct Case {
    const char* label;
    const char* text;
    const char* title;  // null: no force field
  } cases[] = {
      {"quoted name cut at the dot", "// header\ntitle \"TestFF.mff\"\n", "TestFF.mff"},
      {"unknown, then known", "title Other\n\ntitle TestFF\n", "TestFF"},
      {"a known kind this build lacks", "title Missing\n", nullptr},
      {"in a block comment", "/* a\ntitle TestFF\n*/ title Other\n", nullptr},
      {"after a line comment", "x // title TestFF\r\n", nullptr},
      {"no title at all", "type CR C \"carbon\"\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::istringstream in(c.text);
    const auto ff = ForceField::create(in, registry);
    ASSERT_EQ(static_cast<bool>(ff), c.title != nullptr);
    // The factory read the text from where it stood, its title line included.
    if (ff) {
      EXPECT_EQ(ff->getTitle(), c.title);
    }
  }
  std::istringstream failed("title TestFF\n");
  failed.setstate(std::ios::failbit);
  EXPECT_FALSE(ForceField::create(failed, registry));
  // Both kinds are built in.
  std::istringstream builtIn("title MMFF94\n");
  EXPECT_TRUE(std::dynamic_pointer_cast<MMFF94>(ForceField::create(builtIn)));
  std::istringstream bare("title BareEFF\n");
  EXPECT_TRUE(std::dynamic_pointer_cast<BareEFF>(ForceField::create(bare)));
  EXPECT_EQ(ForceField::getRegistry().size(), 2u);
}

}  // namespace
}  // namespace conformer::forcefield
