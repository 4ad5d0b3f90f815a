// MMFF94's empirical stretch, bend and torsion rules and its default stretch-bend table.
#include "conformer/forcefield/mmff94_rules.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

#include "conformer/forcefield/mmff94.h"
#include "conformer/model/element_data.h"

namespace conformer::forcefield::mmff94 {

using namespace conformer::model;

namespace {

using Pair = std::pair<int, int>;

Pair ordered(int a, int b) {
  return a <= b ? Pair(a, b) : Pair(b, a);
}

// The covalent radii (Å) of the bond-length rule, by atomic number.
const std::map<int, double>& radiusTable() {
  static const std::map<int, double> table = {
      {1, 0.33},  {3, 1.34},  {4, 0.9},   {5, 0.81},  {6, 0.77},  {7, 0.73},  {8, 0.72},
      {9, 0.74},  {11, 1.54}, {12, 1.3},  {13, 1.22}, {14, 1.15}, {15, 1.09}, {16, 1.03},
      {17, 1.01}, {19, 1.96}, {20, 1.74}, {21, 1.44}, {22, 1.36}, {29, 1.38}, {30, 1.31},
      {31, 1.19}, {32, 1.2},  {33, 1.2},  {34, 1.16}, {35, 1.15}, {37, 2.11}, {38, 1.92},
      {39, 1.62}, {40, 1.48}, {47, 1.53}, {48, 1.48}, {49, 1.46}, {50, 1.4},  {51, 1.41},
      {52, 1.35}, {53, 1.33}};
  return table;
}

// The rule's electronegativities (Allred-Rochow values), by atomic number.
const std::map<int, double>& electronegativityTable() {
  static const std::map<int, double> table = {
      {1, 2.2},   {3, 0.97},  {4, 1.47},  {5, 2.01},  {6, 2.5},   {7, 3.07},  {8, 3.5},
      {9, 4.1},   {11, 1.01}, {12, 1.23}, {13, 1.47}, {14, 1.74}, {15, 2.06}, {16, 2.44},
      {17, 2.83}, {19, 0.91}, {20, 1.04}, {21, 1.3},  {22, 1.5},  {23, 1.6},  {24, 1.6},
      {25, 1.5},  {26, 1.8},  {27, 1.8},  {28, 1.8},  {29, 1.9},  {30, 1.6},  {31, 1.82},
      {32, 2.02}, {33, 2.2},  {34, 2.48}, {35, 2.74}, {37, 0.89}, {38, 0.99}, {39, 1.3},
      {40, 1.4},  {41, 1.6},  {42, 1.8},  {43, 1.9},  {44, 2.2},  {45, 2.2},  {46, 2.2},
      {47, 1.9},  {48, 1.7},  {49, 1.49}, {50, 1.72}, {51, 1.82}, {52, 2.01}, {53, 2.21}};
  return table;
}

struct ReferenceBond {
  double length;
  double forceConstant;
};

// Reference length (Å) and force constant (mdyn/Å) of the inverse-sixth-power rule, keyed
// by the element pair in ascending order.
const std::map<Pair, ReferenceBond>& referenceBonds() {
  static const std::map<Pair, ReferenceBond> table = {
      {{1, 6}, {1.084, 5.15}},  {{1, 7}, {1.001, 7.35}},  {{1, 8}, {0.947, 9.1}},
      {{1, 9}, {0.92, 10.6}},   {{1, 14}, {1.48, 2.3}},   {{1, 15}, {1.415, 2.95}},
      {{1, 16}, {1.326, 4.3}},  {{1, 17}, {1.28, 4.3}},   {{1, 35}, {1.41, 4.2}},
      {{1, 53}, {1.6, 2.7}},    {{6, 6}, {1.512, 3.8}},   {{6, 7}, {1.439, 4.55}},
      {{6, 8}, {1.393, 5.4}},   {{6, 9}, {1.353, 6.2}},   {{6, 14}, {1.86, 2.6}},
      {{6, 15}, {1.84, 2.7}},   {{6, 16}, {1.812, 2.85}}, {{6, 17}, {1.781, 2.75}},
      {{6, 35}, {1.94, 2.6}},   {{6, 53}, {2.16, 1.4}},   {{7, 7}, {1.283, 6.0}},
      {{7, 8}, {1.333, 5.9}},   {{7, 9}, {1.36, 5.9}},    {{7, 14}, {1.74, 3.7}},
      {{7, 15}, {1.65, 4.8}},   {{7, 16}, {1.674, 3.75}}, {{7, 17}, {1.75, 3.5}},
      {{7, 35}, {1.9, 2.9}},    {{7, 53}, {2.1, 1.6}},    {{8, 8}, {1.48, 3.6}},
      {{8, 9}, {1.42, 4.6}},    {{8, 14}, {1.63, 5.2}},   {{8, 15}, {1.66, 4.7}},
      {{8, 16}, {1.47, 9.9}},   {{8, 17}, {1.7, 4.1}},    {{8, 35}, {1.85, 3.4}},
      {{8, 53}, {2.05, 1.6}},   {{9, 14}, {1.57, 6.4}},   {{9, 15}, {1.54, 7.1}},
      {{9, 16}, {1.55, 6.9}},   {{14, 14}, {2.32, 1.3}},  {{14, 15}, {2.25, 1.5}},
      {{14, 16}, {2.15, 2.0}},  {{14, 17}, {2.02, 3.1}},  {{14, 35}, {2.19, 2.1}},
      {{14, 53}, {2.44, 1.5}},  {{15, 15}, {2.21, 1.7}},  {{15, 16}, {2.1, 2.4}},
      {{15, 17}, {2.03, 3.0}},  {{15, 35}, {2.21, 2.0}},  {{15, 53}, {2.47, 1.4}},
      {{16, 16}, {2.052, 2.5}}, {{16, 17}, {2.04, 2.9}},  {{16, 35}, {2.24, 1.9}},
      {{16, 53}, {2.4, 1.7}},   {{17, 17}, {1.99, 3.5}},  {{35, 35}, {2.28, 2.4}},
      {{53, 53}, {2.67, 1.6}}};
  return table;
}

double lookUp(const std::map<int, double>& table, int element) {
  const auto found = table.find(element);
  return found == table.end() ? 0.0 : found->second;
}

// Z of the outer atoms and C of the centre in the empirical bend rule below.
double bendingZ(int element) {
  static const std::map<int, double> table = {{1, 1.395},  {6, 2.494},  {7, 2.711}, {8, 3.045},
                                              {9, 2.847},  {14, 2.35},  {15, 2.35}, {16, 2.98},
                                              {17, 2.909}, {35, 3.017}, {53, 3.086}};
  return lookUp(table, element);
}

double bendingC(int element) {
  static const std::map<int, double> table = {{5, 0.704},  {6, 1.016},  {7, 1.113},
                                              {8, 1.337},  {14, 0.811}, {15, 1.068},
                                              {16, 1.249}, {17, 1.078}, {33, 0.825}};
  return lookUp(table, element);
}

struct TorsionElement {
  double u;
  double v;
};

// U and V of the empirical torsion rule, for C, N, O, Si, P and S only. Sulfur's V is 0.48,
// as the reference implementation has it: the parameter file's own rule-made rows for S
// (0:*-8-15-* 0.424, 5:*-1-15-* 0.336, 0:*-15-26-* 0.537) all come from 0.48, not 0.49.
// Throws for an element the table lacks; the torsion rule then leaves its values at 0.
TorsionElement tableX(int element) {
  switch (element) {
    case 6:
      return {2.0, 2.12};
    case 7:
      return {2.0, 1.5};
    case 8:
      return {2.0, 0.2};
    case 14:
      return {1.25, 1.22};
    case 15:
      return {1.25, 2.4};
    case 16:
      return {1.25, 0.48};
    default:
      throw std::runtime_error("TableX index out of bounds.");
  }
}

double ruleRadius(int element) {
  const double r = MMFF94::getRuleCovalentRadius(element);
  // An element outside the rule's table takes the general covalent radius, which is in pm.
  return r > 0.0 ? r : 0.01 * getCovalentRadius(element);
}

double ruleElectronegativity(int element) {
  const double chi = MMFF94::getRuleElectronegativity(element);
  return chi > 0.0 ? chi : getAllredRochowElectronegativity(element);
}

}  // namespace

}  // namespace conformer::forcefield::mmff94

namespace conformer::forcefield {

double MMFF94::getRuleCovalentRadius(int element) {
  return mmff94::lookUp(mmff94::radiusTable(), element);
}

double MMFF94::getRuleElectronegativity(int element) {
  return mmff94::lookUp(mmff94::electronegativityTable(), element);
}

}  // namespace conformer::forcefield

namespace conformer::forcefield::mmff94 {

bool getReferenceBond(int elementA, int elementB, double& length, double& forceConstant) {
  const auto found = referenceBonds().find(ordered(elementA, elementB));
  if (found == referenceBonds().end()) return false;
  length = found->second.length;
  forceConstant = found->second.forceConstant;
  return true;
}

double getBadgerDistance(int elementA, int elementB) {
  const auto [a, b] = ordered(elementA, elementB);
  const int pa = getPeriod(a);
  const int pb = getPeriod(b);
  const bool metal = isTransitionMetal(b);
  // Badger's d by the periods of the pair: H and He have rows of their own, and a transition
  // metal partner columns of its own.
  auto pick = [](int period, int first, std::initializer_list<double> values) {
    const int index = period - first;
    if (index < 0 || index >= static_cast<int>(values.size())) return 0.0;
    return *(values.begin() + index);
  };
  if (a == 1) {
    if (b == 1) return 0.025;
    return metal ? pick(pb, 3, {0.15, 0.61, 0.97}) : pick(pb, 1, {0.30, 0.38, 0.49, 0.51, 0.25});
  }
  if (a == 2)
    return metal ? pick(pb, 3, {1.14, 1.17}) : pick(pb, 1, {0.68, 0.74, 0.85, 0.68, 0.97});
  if (pa == 2) return pick(pb, 2, {1.18, 1.02, 1.28, 0.84});
  if (pa == 3) return pick(pb, 3, {1.41, 0.86, 1.14});
  if (pa == 4) return pick(pb, 4, {1.62, 1.25});
  return 0.0;
}

BondRule computeBondRule(const RuleAtom& a, const RuleAtom& b, int bondType, bool aromatic) {
  // The Schomaker-Stevenson rule's electronegativity coefficient c and its constant
  // shortening as the reference implementation has them, which its validation suite's rule
  // bonds fix (O-H 0.978, Si-P 2.224, N-F 1.379 A): c is 0.05 for a bond to H and 0.08
  // otherwise, not the published 0.085, and the 0.008 A comes off only a bond between two
  // atoms up to neon, neither of them hydrogen.
  const bool toHydrogen = a.element == 1 || b.element == 1;
  const bool beyondNeon = a.element > 10 || b.element > 10;
  const double c = toHydrogen ? 0.05 : 0.08;
  const double shortening = toHydrogen || beyondNeon ? 0.0 : 0.008;
  double rA = ruleRadius(a.element);
  double rB = ruleRadius(b.element);
  // Orders 4 and 5 stand for the partial multiple bonds MMFF marks through MLTB (a 1-1 and a
  // 1-2 pair of its atoms).
  int order = bondType == 2 ? 2 : bondType == 3 ? 3 : 1;
  if (a.mltb == 1 && b.mltb == 1)
    order = 4;
  else if ((a.mltb == 1 && b.mltb == 2) || (a.mltb == 2 && b.mltb == 1))
    order = 5;
  // Multiple bonding shortens the radii: an aromatic bond by a fixed cut (less next to a pi
  // lone pair), any other but a single bond by its order. The reference implementation
  // shortens no single bond for its atoms' MLTB (a hydroxide's O-H keeps 0.33 + 0.72).
  if (aromatic) {
    const double cut = (a.pilp != 0 || b.pilp != 0) ? 0.04 : 0.075;
    rA -= cut;
    rB -= cut;
  } else {
    static const double kCuts[] = {0.0, 0.0, 0.1, 0.17, 0.075, 0.04};
    rA -= kCuts[order];
    rB -= kCuts[order];
  }
  const double chiA = ruleElectronegativity(a.element);
  const double chiB = ruleElectronegativity(b.element);
  const double r0 = rA + rB - c * std::pow(std::fabs(chiA - chiB), 1.4) - shortening;
  BondRule rule;
  rule.length = r0;
  double referenceLength = 0.0;
  double referenceConstant = 0.0;
  double kb = 0.0;
  // A pair with a reference bond scales its constant by (r_ref/r0)^6; any other takes Badger's
  // rule.
  if (getReferenceBond(a.element, b.element, referenceLength, referenceConstant)) {
    kb = referenceConstant * std::pow(referenceLength / r0, 6);
  } else {
    const double d = getBadgerDistance(a.element, b.element);
    kb = 1.86 * std::pow(r0 - d, -3.0);
    // Badger's rule has no meaning once r0 reaches d; the same rule taken from zero keeps
    // the bond held by a finite, positive spring.
    if (!(std::isfinite(kb) && kb > 0.0)) {
      rule.fallback = true;
      kb = r0 > 0.0 ? 1.86 * std::pow(r0, -3.0) : 1.0;
    }
  }
  rule.k2 = kForceConstantFactor * kb;
  return rule;
}

AngleRule computeAngleRule(int elementI, const RuleAtom& centre, int centreNeighbours, int elementK,
                           double rIJ, double rJK, AngleRing ring, double foundAngle) {
  AngleRule rule;
  const bool found = !std::isnan(foundAngle);
  double theta0 = 0.0;
  if (found) {
    theta0 = foundAngle * 57.29577951308232 * 0.017453292519943295;
  } else {
    // Without a found angle, the centre's coordination sets it: 120 degrees for three neighbours
    // (107 at N and 92 elsewhere for a trivalent centre with MLTB), tetrahedral for four, and for
    // two 105 at O, 95 past neon, 120 otherwise and 180 when linear. Small rings override all.
    switch (centreNeighbours) {
      case 3:
        theta0 = 2.0943951023931953;
        if (centre.valence == 3 && centre.mltb != 0)
          theta0 = centre.element == 7 ? 1.8675022996339325 : 1.6057029118347832;
        break;
      case 4:
        theta0 = 1.9102628663077938;
        break;
      case 2:
        theta0 = centre.element == 8   ? 1.8325957145940461
                 : centre.element > 10 ? 1.6580627893946132
                                       : 2.0943951023931953;
        if (centre.lin == 1) theta0 = M_PI;
        break;
      default:
        theta0 = 2.0943951023931953;
        break;
    }
    if (ring == AngleRing::Three)
      theta0 = 1.0471975511965976;
    else if (ring == AngleRing::Four)
      theta0 = M_PI / 2.0;
  }
  // 1.75, scaled by 0.05 in three-membered rings and by 0.85 in four-membered ones.
  const double beta = ring == AngleRing::Three  ? 0.05 * 1.75
                      : ring == AngleRing::Four ? 1.4875
                                                : 1.75;
  // A bond without a length (a record of zero length) would divide by zero: the bonds are
  // then taken at the sums of the rule's covalent radii.
  if (!(rIJ > 0.0 && rJK > 0.0 && std::isfinite(rIJ + rJK))) {
    rule.fallback = true;
    rIJ = ruleRadius(elementI) + ruleRadius(centre.element);
    rJK = ruleRadius(centre.element) + ruleRadius(elementK);
  }
  const double sum = rIJ + rJK;
  // D grows as the two bonds differ in length; exp(-2D) softens bends between unlike bonds.
  const double d = (rIJ - rJK) * (rIJ - rJK) / (sum * sum);
  const double ka = beta * bendingZ(elementI) * bendingC(centre.element) * bendingZ(elementK) /
                    (sum * theta0 * theta0) * std::exp(-2.0 * d);
  rule.angle = theta0;
  rule.k2 = kForceConstantFactor * ka;
  return rule;
}

std::array<double, 3> computeTorsionRule(const RuleAtom& j, const RuleAtom& k, int centralType,
                                         bool centralAromatic) {
  std::array<double, 3> v = {0.0, 0.0, 0.0};
  // A linear end turns its substituents freely: no torsion barrier.
  if (j.lin == 1 || k.lin == 1) return v;
  TorsionElement tj{}, tk{};
  try {
    tj = tableX(j.element);
    tk = tableX(k.element);
  } catch (const std::runtime_error&) {
    return v;
  }
  // The twofold barrier grows with the bond's pi order (f is beta times pi), not with its
  // square root: the tables' own rule-made rows (0:*-17-37-* 1.423, 2:*-2-6-* 3.6, and the
  // rest) and the reference implementation's logs of the validation suite have it so.
  auto v2 = [&](double f) { return 0.5 * f * std::sqrt(tj.u * tk.u); };
  // A bond inside an aromatic ring: a twofold barrier only, lowered by a pi lone pair and by
  // nothing else. The tables' rule-made ring rows between a three-valent N and a four-valent
  // C (0:*-38-78-* 6.0, 5:*-39-63-* 3.6) are not halved.
  if (j.arom != 0 && k.arom != 0 && centralAromatic) {
    v[1] = v2(j.pilp == 0 && k.pilp == 0 ? 3.0 : 1.7999999999999998);
    return v;
  }
  // A double bond: a twofold barrier only.
  if (centralType == 2) {
    v[1] = v2(j.mltb == 2 && k.mltb == 2 ? 6.0 : 2.4000000000000004);
    return v;
  }
  // The rule's V3, shared among the (bonds - 1)(bonds - 1) torsions about the bond and halved
  // like every stored barrier.
  const double w = 2.0 * (j.bonds - 1) * (k.bonds - 1);
  const double v3 = std::sqrt(tj.v * tk.v) / w;
  // Two four-bonded ends: threefold only.
  if (j.bonds == 4 && k.bonds == 4) {
    v[2] = v3;
    return v;
  }
  // One four-bonded end: threefold, unless the other is an unsaturated centre (see blocks),
  // which leaves no barrier.
  if (j.bonds == 4 || k.bonds == 4) {
    auto blocks = [](const RuleAtom& x) {
      return (x.bonds == 3 && (x.valence == 4 || x.mltb > 0)) ||
             (x.bonds == 2 && (x.valence == 3 || x.mltb > 0));
    };
    if (!blocks(j) && !blocks(k)) v[2] = v3;
    return v;
  }
  // Conjugation: multiple-bond character at both ends of a single bond, or a multiple bond
  // next to a pi lone pair. Two pi lone pairs give no barrier.
  const bool conjugated = (centralType == 1 && j.mltb > 0 && k.mltb > 0) ||
                          (j.mltb > 0 && k.pilp > 0) || (k.mltb > 0 && j.pilp > 0);
  if (conjugated) {
    if (j.pilp == 1 && k.pilp == 1) return v;
    double f = 0.0;
    if ((k.mltb != 0 && j.pilp != 0) || (k.pilp != 0 && j.mltb != 0)) {
      // A pi lone pair next to a multiple bond conjugates more between first-row atoms
      // (C, N, O), as in enamines and enol ethers.
      f = (j.mltb == 1 || k.mltb == 1)                               ? 3.0
          : (getPeriod(j.element) == 2 && getPeriod(k.element) == 2) ? 1.7999999999999998
                                                                     : 0.8999999999999999;
    } else {
      f = (j.mltb == 1 || k.mltb == 1) ? 2.4000000000000004 : 0.8999999999999999;
    }
    v[1] = v2(f);
    return v;
  }
  // Both ends O or S (peroxides, disulfides): a negative twofold term, which favours a
  // dihedral near 90 degrees.
  auto chalcogen = [](int element) { return element == 8 ? 2.0 : element == 16 ? 8.0 : 0.0; };
  if (chalcogen(j.element) > 0.0 && chalcogen(k.element) > 0.0) {
    v[1] = -0.5 * std::sqrt(chalcogen(j.element) * chalcogen(k.element));
    return v;
  }
  v[2] = v3;
  return v;
}

std::array<double, 2> getDefaultStretchBend(int rowI, int rowJ, int rowK) {
  // The table lists I no later in the periodic rows than K; the other order swaps the two
  // constants.
  bool swapped = false;
  if (rowK < rowI) {
    std::swap(rowI, rowK);
    swapped = true;
  }
  struct Row {
    int i, j, kFirst, kLast;
    double fIJK, fKJI;
  };
  static const Row kTable[] = {
      {0, 1, 0, 0, 0.15, 0.15}, {0, 1, 1, 1, 0.10, 0.30}, {0, 1, 2, 4, 0.05, 0.35},
      {0, 2, 0, 0, 0.0, 0.0},   {0, 2, 1, 4, 0.0, 0.15},  {1, 1, 1, 1, 0.30, 0.30},
      {1, 1, 2, 4, 0.30, 0.50}, {1, 2, 1, 1, 0.30, 0.30}, {1, 2, 2, 4, 0.25, 0.25},
      {2, 1, 2, 4, 0.50, 0.50}, {2, 2, 2, 4, 0.25, 0.25}, {3, 1, 3, 4, 0.50, 0.50},
      {3, 2, 3, 4, 0.25, 0.25}, {4, 1, 4, 4, 0.50, 0.50}, {4, 2, 4, 4, 0.25, 0.25}};
  std::array<double, 2> f = {0.0, 0.0};
  for (const Row& row : kTable)
    if (row.i == rowI && row.j == rowJ && rowK >= row.kFirst && rowK <= row.kLast) {
      f = {row.fIJK, row.fKJI};
      break;
    }
  if (swapped) std::swap(f[0], f[1]);
  return {kStretchBendFactor * f[0], kStretchBendFactor * f[1]};
}

}  // namespace conformer::forcefield::mmff94
