#include "conformer/forcefield/mmff94_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/energy_terms.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/forcefield/tests/mmff94_fixture.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"

namespace conformer::forcefield {

using namespace conformer::model;
using namespace conformer::formats;

namespace {

using mmff94::kForceConstantFactor;
using mmff94::RuleAtom;

RuleAtom atom(int element, int mltb = 0, int pilp = 0) {
  RuleAtom a;
  a.element = element;
  a.mltb = mltb;
  a.pilp = pilp;
  return a;
}

TEST(MMFF94RulesTest, BondRule) {
  struct Case {
    const char* label;
    RuleAtom a, b;
    int bondType;
    bool aromatic;
    double length, kb;
  };
  // c is 0.08 between heavy atoms, 0.05 to H; 0.008 A comes off only between first-row atoms.
  const double cc = 0.77 + 0.77 - 0.008;
  const double cn = 0.77 - 0.075 + 0.73 - 0.075 - 0.08 * std::pow(0.57, 1.4) - 0.008;
  const double ch = 0.77 + 0.33 - 0.05 * std::pow(0.3, 1.4);
  const double sio = 1.15 + 0.72 - 0.08 * std::pow(1.76, 1.4);
  const double sip = 1.15 + 1.09 - 0.08 * std::pow(0.32, 1.4);
  // A single bond keeps its radii whatever its atoms' MLTB (the hydroxide's O has 1).
  const double oh = 0.72 + 0.33 - 0.05 * std::pow(1.3, 1.4);
  const double nf = 0.73 + 0.74 - 0.08 * std::pow(1.03, 1.4) - 0.008;
  const Case cases[] = {
      {"sp3 C-C", atom(6), atom(6), 1, false, cc, 3.8 * std::pow(1.512 / cc, 6)},
      {"aromatic C-N", atom(6, 1), atom(7, 1), 4, true, cn, 4.55 * std::pow(1.439 / cn, 6)},
      {"C-H", atom(6), atom(1), 1, false, ch, 5.15 * std::pow(1.084 / ch, 6)},
      {"Si-O", atom(14), atom(8), 1, false, sio, 5.2 * std::pow(1.63 / sio, 6)},
      {"Si-P", atom(14), atom(15), 1, false, sip, 1.5 * std::pow(2.25 / sip, 6)},
      {"hydroxide O-H", atom(8, 1), atom(1), 1, false, oh, 9.1 * std::pow(0.947 / oh, 6)},
      {"N-F", atom(7), atom(9), 1, false, nf, 5.9 * std::pow(1.36 / nf, 6)},
  };
  EXPECT_NEAR(cc, 1.532, 1e-12);
  // The validation suite's three rule bonds as the reference implementation prints them:
  // length and force constant to the printed precision.
  const struct {
    const char* label;
    RuleAtom a, b;
    double length, kb;
  } printed[] = {{"OHMW1 O-H", atom(8, 1, 1), atom(1), 0.978, 7.510},
                 {"ERULE_03 Si-P", atom(14), atom(15), 2.224, 1.609},
                 {"ERULE_06 N-F", atom(7), atom(9), 1.379, 5.438}};
  for (const auto& p : printed) {
    SCOPED_TRACE(p.label);
    const auto rule = mmff94::computeBondRule(p.a, p.b, 1, false);
    EXPECT_NEAR(rule.length, p.length, 5e-4);
    EXPECT_NEAR(rule.k2 / kForceConstantFactor, p.kb, 5e-4);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto rule = mmff94::computeBondRule(c.a, c.b, c.bondType, c.aromatic);
    EXPECT_NEAR(rule.length, c.length, 1e-12);
    EXPECT_NEAR(rule.k2, kForceConstantFactor * c.kb, 1e-9);
    EXPECT_FALSE(rule.fallback);
  }
}

TEST(MMFF94RulesTest, BondRuleKeepsAFinitePositiveConstantWhereBadgersRuleFails) {
  // A triple bond between helium atoms: r0 = 2 * (0.37 - 0.17) - 0.008 lies below the Badger
  // distance 0.68 of the pair.
  const auto rule = mmff94::computeBondRule(atom(2), atom(2), 3, false);
  EXPECT_LT(rule.length, mmff94::getBadgerDistance(2, 2));
  EXPECT_TRUE(rule.fallback);
  EXPECT_TRUE(std::isfinite(rule.k2));
  EXPECT_GT(rule.k2, 0.0);
}

TEST(MMFF94RulesTest, AngleRule) {
  struct Case {
    const char* label;
    int centreElement, neighbours, valence, mltb;
    mmff94::AngleRing ring;
    double found, angle, beta;
  };
  const double none = std::nan("");
  const Case cases[] = {
      {"sp3 carbon", 6, 4, 4, 0, mmff94::AngleRing::None, none, 1.9102628663077938, 1.75},
      {"cyclopropane", 6, 4, 4, 0, mmff94::AngleRing::Three, none, M_PI / 3.0, 0.08750000000000001},
      {"cyclobutane", 6, 4, 4, 0, mmff94::AngleRing::Four, none, M_PI / 2.0, 1.4875},
      {"amine nitrogen", 7, 3, 3, 0, mmff94::AngleRing::None, none, 2.0943951023931953, 1.75},
      {"amide nitrogen", 7, 3, 3, 1, mmff94::AngleRing::None, none, 1.8675022996339325, 1.75},
      // A default row of the last step-down level gives the reference angle only, and
      // keeps it in a ring.
      {"default row", 6, 4, 4, 0, mmff94::AngleRing::Three, 1.9, 1.9, 0.08750000000000001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RuleAtom centre = atom(c.centreElement, c.mltb);
    centre.valence = c.valence;
    const double r1 = 1.1, r2 = 1.5;
    const auto rule = mmff94::computeAngleRule(1, centre, c.neighbours, 6, r1, r2, c.ring, c.found);
    EXPECT_DOUBLE_EQ(rule.angle, c.angle);
    const double zc = c.centreElement == 6 ? 1.016 : 1.113;
    const double d = (r1 - r2) * (r1 - r2) / ((r1 + r2) * (r1 + r2));
    const double ka =
        c.beta * 1.395 * zc * 2.494 / ((r1 + r2) * c.angle * c.angle) * std::exp(-2 * d);
    EXPECT_NEAR(rule.k2, kForceConstantFactor * ka, 1e-9);
    EXPECT_FALSE(rule.fallback);
  }
}

TEST(MMFF94RulesTest, AngleRuleWithoutBondLengthsStaysFinite) {
  RuleAtom centre = atom(6);
  centre.valence = 4;
  const auto rule =
      mmff94::computeAngleRule(1, centre, 4, 1, 0.0, 0.0, mmff94::AngleRing::None, std::nan(""));
  EXPECT_TRUE(rule.fallback);
  EXPECT_TRUE(std::isfinite(rule.k2));
  EXPECT_GT(rule.k2, 0.0);
}

TEST(MMFF94RulesTest, TorsionRule) {
  struct Case {
    const char* label;
    int elementJ, elementK, bondsJ, bondsK;
    double v1, v2, v3;
  };
  const Case cases[] = {
      {"sp3-sp3 C-C", 6, 6, 4, 4, 0.0, 0.0, std::sqrt(2.12 * 2.12) / 18.0},
      {"O-O", 8, 8, 2, 2, 0.0, -1.0, 0.0},
      {"S-S", 16, 16, 2, 2, 0.0, -4.0, 0.0},
      {"C-Se, no table values", 6, 34, 4, 2, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RuleAtom j = atom(c.elementJ), k = atom(c.elementK);
    j.bonds = j.valence = c.bondsJ;
    k.bonds = k.valence = c.bondsK;
    const auto v = mmff94::computeTorsionRule(j, k, 1, false);
    EXPECT_NEAR(v[0], c.v1, 1e-15);
    EXPECT_NEAR(v[1], c.v2, 1e-15);
    EXPECT_NEAR(v[2], c.v3, 1e-15);
  }
  EXPECT_NEAR(std::sqrt(2.12 * 2.12) / 18.0, 0.11777777777777778, 1e-15);
}

// The rule's inputs of a type as the published property table gives them, by type number.
std::map<int, RuleAtom> rulePropertiesOfTypes() {
  std::ifstream in(std::string(QV_MMFF94_TABLES) + "/mmffprop.par");
  EXPECT_TRUE(in);
  std::map<int, RuleAtom> types;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '*' || line[0] == '$') continue;
    std::istringstream fields(line);
    int type = 0, crd = 0;
    RuleAtom a;
    if (fields >> type >> a.element >> crd >> a.valence >> a.pilp >> a.mltb >> a.arom >> a.lin) {
      a.bonds = crd;
      types[type] = a;
    }
  }
  return types;
}

struct RuleMadeTorsionRow {
  int torsionClass = 0, j = 0, k = 0;
  double v1 = 0.0, v2 = 0.0, v3 = 0.0;
};

// The torsion rows the tables' authors made with the empirical rule and left as the rule gave
// them (marked "E94"; "#E94" rows were adjusted by hand afterwards), about the bond J-K.
std::vector<RuleMadeTorsionRow> ruleMadeTorsionRows() {
  std::ifstream in(std::string(QV_MMFF94_TABLES) + "/mmfftor.par");
  EXPECT_TRUE(in);
  std::vector<RuleMadeTorsionRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '*' || line[0] == '$') continue;
    const auto mark = line.find("E94");
    if (mark == std::string::npos || (mark > 0 && line[mark - 1] == '#')) continue;
    std::istringstream fields(line);
    RuleMadeTorsionRow r;
    int i = 0, l = 0;
    if (fields >> r.torsionClass >> i >> r.j >> r.k >> l >> r.v1 >> r.v2 >> r.v3) rows.push_back(r);
  }
  return rows;
}

// The rule against the tables' own rule-made rows: every row of the conjugated single-bond
// class (the central bond single and not aromatic, as class 1 says), every row between two
// aromatic types outside that class (a bond of an aromatic ring), and rows of the general
// class whose central bond is plain from the types (sulfoxide S next to an sp2 atom, pi lone
// pairs of O and N next to a multiple bond, C=C and N=N double bonds). The rule's V values are the
// stored halves.
TEST(MMFF94RulesTest, TorsionRuleGivesTheTablesRuleMadeRows) {
  const std::map<int, RuleAtom> types = rulePropertiesOfTypes();
  ASSERT_FALSE(types.empty());
  struct Central {
    int j, k, bondType;
  };
  const Central general[] = {{2, 17, 1},  {3, 17, 1}, {6, 17, 1}, {8, 17, 1},
                             {17, 37, 1}, {6, 9, 1},  {6, 63, 1}, {2, 43, 1},
                             {10, 37, 1}, {2, 30, 2}, {9, 9, 2}};
  int classOne = 0, generalFound = 0, ring = 0;
  for (const RuleMadeTorsionRow& row : ruleMadeTorsionRows()) {
    int bondType = 0;
    bool aromatic = false;
    if (row.torsionClass != 1 && types.at(row.j).arom != 0 && types.at(row.k).arom != 0) {
      // Two aromatic types outside the conjugated single-bond class: a ring bond.
      bondType = 1;
      aromatic = true;
      ++ring;
    } else if (row.torsionClass == 1) {
      bondType = 1;
      ++classOne;
    } else if (row.torsionClass == 0) {
      for (const Central& c : general)
        if (c.j == row.j && c.k == row.k) bondType = c.bondType;
      if (bondType == 0) continue;
      ++generalFound;
    } else {
      continue;
    }
    SCOPED_TRACE(std::to_string(row.torsionClass) + ":*-" + std::to_string(row.j) + "-" +
                 std::to_string(row.k) + "-*");
    const auto v = mmff94::computeTorsionRule(types.at(row.j), types.at(row.k), bondType, aromatic);
    // The rows carry three decimals.
    EXPECT_NEAR(2.0 * v[0], row.v1, 6e-4);
    EXPECT_NEAR(2.0 * v[1], row.v2, 6e-4);
    EXPECT_NEAR(2.0 * v[2], row.v3, 6e-4);
  }
  EXPECT_GE(classOne, 30);
  EXPECT_GE(ring, 30);
  EXPECT_EQ(generalFound, static_cast<int>(std::size(general)));
}

// Every stretch record of the reference molecules carries the [bci] row of its pair, or the
// difference of the two types' partial increments where the file has none.
TEST(MMFF94RulesTest, StretchRecordsCarryTheirBondChargeIncrement) {
  const auto ff = testing::shippedMMFF94();
  int fromRows = 0, fromPartials = 0;
  for (const auto& m : testing::referenceMolecules()) {
    auto observer = ff->createEnergyObserver(m.molecule);
    for (const auto& term : observer->getStretchTerms()) {
      if (!term) continue;
      SCOPED_TRACE(m.name + " " + term->type->type1->name + "-" + term->type->type2->name);
      const auto* row = ff->findBondChargeIncrement(
          ff->getBondKey(term->context, term->type->type1, term->type->type2));
      const double expected =
          row ? row->values.at(0)
              : term->type->type2->nonbondedValues.at(7) - term->type->type1->nonbondedValues.at(7);
      (row ? fromRows : fromPartials) += 1;
      EXPECT_DOUBLE_EQ(term->type->values.at(2), expected);
    }
  }
  EXPECT_GT(fromRows, 0);
  EXPECT_GT(fromPartials, 0);
}

// Angles step down through the equivalent types; a record found only at the last level (the
// wild-card rows, which carry no force constant) lends its reference angle alone, and the
// bending rule gives the constant.
TEST(MMFF94AssignmentTest, AnglesFoundOnlyAtTheLastLevelKeepTheReferenceAngleOnly) {
  const auto ff = testing::shippedMMFF94();
  int exact = 0, lastLevel = 0;
  for (const auto& m : testing::referenceMolecules()) {
    auto observer = ff->createEnergyObserver(m.molecule);
    for (const auto& term : observer->getAngleTerms()) {
      const AtomTypePtr& i = term->atom1->getType();
      const AtomTypePtr& j = term->centre->getType();
      const AtomTypePtr& k = term->atom2->getType();
      SCOPED_TRACE(m.name + " " + i->name + "-" + j->name + "-" + k->name);
      if (const auto row = ff->findAngleType(ff->getAngleKey(term->context, i, j, k))) {
        EXPECT_EQ(term->type, row);
        ++exact;
        continue;
      }
      const auto& eq = ff->getEquivalences();
      bool earlier = false;
      for (int s = 0; s < 3 && !earlier; ++s)
        earlier = ff->findAngleType(ff->getAngleKey(term->context, eq.at(i->number).at(s),
                                                    eq.at(j->number).at(0),
                                                    eq.at(k->number).at(s))) != nullptr;
      const auto last = ff->findAngleType(ff->getAngleKey(
          term->context, eq.at(i->number).at(3), eq.at(j->number).at(0), eq.at(k->number).at(3)));
      if (earlier || !last) continue;
      ++lastLevel;
      EXPECT_NE(term->type, last);
      EXPECT_NEAR(term->type->values.at(0), last->values.at(0), 1e-15);
      EXPECT_GT(term->type->values.at(1), 0.0);
    }
  }
  EXPECT_GT(exact, 0);
  EXPECT_GT(lastLevel, 0);
}

// A term among typed atoms with neither a row nor a rule that can give it one refuses the
// set-up, naming the term's atoms and types: a bond of a kind no rule covers (one a Mol2
// file marks "not connected"), a bend about a zinc ion (no bending constants for zinc), a torsion
// about the perchlorate chlorine (no torsion values for chlorine).
TEST(MMFF94AssignmentTest, TermsWithNeitherRowNorRuleRefuseTheSetUp) {
  const auto atomLine = [](double x, double y, const char* element, int charge = 0) {
    char line[80];
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s 0%3d  0  0  0  0  0  0  0  0  0  0\n",
                  x, y, 0.0, element, charge);
    return std::string(line);
  };
  const auto bondLine = [](int a, int b, int type) {
    char line[40];
    std::snprintf(line, sizeof line, "%3d%3d%3d  0\n", a, b, type);
    return std::string(line);
  };
  const auto record = [](const std::string& counts, const std::string& body) {
    return "test\n  made by hand\n\n" + counts + "  0  0  0  0  0  0  0  0999 V2000\n" + body +
           "M  END\n$$$$\n";
  };
  struct Case {
    const char* label;
    std::string sd;
    const char* message;
  } cases[] = {
      {"not-connected bond",
       record("  2  1", atomLine(0, 0, "F") + atomLine(1.4, 0, "F") + bondLine(1, 2, 1)),
       "MMFF94 has no bond-stretching parameters for atoms 1 (F, type F), 2 (F, type F), and no "
       "rule gives them"},
      {"zinc diammine",
       record("  3  2", atomLine(-2, 0, "N") + atomLine(0, 0, "Zn", 2) + atomLine(2, 0.2, "N") +
                            bondLine(1, 2, 1) + bondLine(2, 3, 1)),
       "MMFF94 has no angle-bending parameters for atoms 1 (N, type NR), 2 (Zn, type ZN+2), 3 (N, "
       "type NR), and no rule gives them"},
      {"methyl perchlorate",
       record("  6  5", atomLine(0, 0, "C") + atomLine(1.4, 0.3, "O") + atomLine(2.6, -0.5, "Cl") +
                            atomLine(2.6, -2.0, "O") + atomLine(4.0, 0.1, "O") +
                            atomLine(2.4, 0.9, "O") + bondLine(1, 2, 1) + bondLine(2, 3, 1) +
                            bondLine(3, 4, 2) + bondLine(3, 5, 2) + bondLine(3, 6, 2)),
       "MMFF94 has no torsion parameters for atoms 1 (C, type CR), 2 (O, type OR), 3 (Cl, type "
       "CLO4), 4 (O, type O2CM), and no rule gives them"},
  };
  const auto ff = testing::shippedMMFF94();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::istringstream in(c.sd);
    std::string said;
    std::shared_ptr<Molecule> m(
        MDLFormat::instance().read(in, [&said](const std::string& text) { said += text; }));
    ASSERT_TRUE(m) << said;
    if (c.label == std::string("not-connected bond")) m->getBonds().front()->setType(NOBOND);
    try {
      ff->createEnergyObserver(m);
      ADD_FAILURE() << "set up without refusal";
    } catch (const MissingParameterError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      // A caller that handed over part of its structure numbers the atoms its own way.
      EXPECT_EQ(e.text([](int index) { return 10 * (index + 1); }).find(" 10 ("),
                std::string(e.what()).find(" 1 ("));
    }
  }
}

TEST(MMFF94AromaticityTest, RingsOfTheReferenceMolecules) {
  struct Case {
    const char* molecule;
    std::size_t ringSize;
    bool aromatic;
  };
  const Case cases[] = {
      {"pyrrole", 5, true},           {"furan", 5, true},
      {"benzoate", 6, true},          {"pyridone", 6, false},  // exocyclic C=O
      {"anthracene", 6, true},  // every ring, the outer ones through the middle one
      {"cycloheptatriene", 7, false}, {"cyclohexene", 6, false},
  };
  const MMFF94AromaticityModel model;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.molecule);
    std::shared_ptr<Molecule> molecule;
    for (const auto& m : testing::referenceMolecules())
      if (m.name == c.molecule) molecule = m.molecule;
    ASSERT_TRUE(molecule);
    int rings = 0;
    for (const auto& chain : molecule->getChains())
      for (const RingPtr& ring : chain->getRings()) {
        if (ring->size() != c.ringSize) continue;
        ++rings;
        EXPECT_EQ(model.isAromatic(*ring), c.aromatic);
      }
    EXPECT_GT(rings, 0);
  }
  EXPECT_EQ(model.getName(), "MMFF94");
}

}  // namespace
}  // namespace conformer::forcefield
