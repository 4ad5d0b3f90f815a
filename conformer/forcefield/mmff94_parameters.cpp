// MMFF94's parameter assignment: exact look-up, the step-down through the equivalent types,
// and the empirical rules and defaults for what the tables lack.
#include <cmath>
#include <set>
#include <stdexcept>

#include "conformer/forcefield/energy_terms.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/forcefield/mmff94_rules.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chemical_predicates.h"
#include "conformer/model/codes.h"
#include "conformer/model/element_data.h"
#include "conformer/model/monitors.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

using mmff94::RuleAtom;

RuleAtom ruleAtom(const AtomRecord* record) {
  RuleAtom r;
  const Atom* atom = record->atom;
  r.element = atom->getElement();
  r.bonds = static_cast<int>(atom->getBonds().size());
  r.valence = atom->getValence(false, true);
  const auto& p = record->getType()->propertyValues;
  r.pilp = static_cast<int>(p.at(0));
  r.mltb = static_cast<int>(p.at(1));
  r.arom = static_cast<int>(p.at(2));
  r.lin = static_cast<int>(p.at(3));
  return r;
}

// The class of the same angle seen from its other end when only the second bond is a
// conjugated single bond; -1 for the other classes.
int mirroredStretchBendClass(int context) {
  switch (context) {
    case 2:
      return 1;
    case 7:
      return 6;
    case 10:
      return 9;
    default:
      return -1;
  }
}

// An atom typing could not place carries the wild card; it is reported as such (its own
// message, vorlune's strict mode, the editor's Clean), so its terms keep what the rules give.
bool anyWildcard(std::initializer_list<const AtomRecord*> records) {
  for (const AtomRecord* r : records)
    if (!r->getType() || r->getType()->name == "*") return true;
  return false;
}

// Refuses the set-up for a term without parameters, naming its atoms and their types.
[[noreturn]] void refuse(const std::string& title, const std::string& kind,
                         std::initializer_list<const AtomRecord*> records) {
  std::vector<MissingParameterError::TermAtom> atoms;
  for (const AtomRecord* r : records)
    atoms.push_back({static_cast<int>(r->atom->getIndex()), getElementSymbol(r->atom->getElement()),
                     r->getType()->name});
  throw MissingParameterError(title, kind, std::move(atoms));
}

// The elements the torsion rule has values for.
bool torsionRuleKnows(int element) {
  return element == 6 || element == 7 || element == 8 || element == 14 || element == 15 ||
         element == 16;
}

// Row of the periodic table counted from 0 (hydrogen and helium).
int periodicRow(int element) {
  return getPeriod(element) - 1;
}

}  // namespace

// Column `column` (1 to 4) of a type's equivalence list; throws when the list is short.
static const AtomTypePtr& equivalent(const ForceField& ff, const AtomTypePtr& type, int column) {
  return ff.getEquivalences().at(static_cast<std::size_t>(type->number)).at(column - 1);
}

static double bondChargeIncrement(const ForceField& ff, BondType& record) {
  // A tabulated increment for the bond class first; else the difference of the two types'
  // PBCI (column 7); else a quarter of their electronegativity difference.
  for (const ParameterKey key : record.getKeys())
    if (const BondChargeIncrement* found = ff.findBondChargeIncrement(key))
      if (!found->values.empty()) return found->values.front();
  const double p1 = record.type1->nonbondedValues.at(7);
  const double p2 = record.type2->nonbondedValues.at(7);
  if (std::isfinite(p1) && std::isfinite(p2)) return p2 - p1;
  auto chi = [](int element) {
    const double value = MMFF94::getRuleElectronegativity(element);
    return value > 0.0 ? value : getPaulingElectronegativity(element);
  };
  return 0.25 * (chi(record.type1->element) - chi(record.type2->element));
}

int MMFF94::assignStretchParameters(std::vector<std::shared_ptr<BondTerm>>& terms) {
  const auto self = shared_from_this();
  for (const auto& term : terms) {
    if (!term) continue;
    term->context = getBondTypeIndex(term);
    const AtomTypePtr& t1 = term->atom1->getType();
    const AtomTypePtr& t2 = term->atom2->getType();
    std::shared_ptr<BondType> record = findBondType(getBondKey(term->context, t1, t2));
    if (!record) {
      // No row: the empirical rule gives LEN and K2; the third place, the charge increment, is
      // filled below either way.
      record = BondType::create(self, term->context, t1, t2);
      record->values.assign(3, 0.0);
      const int stored = term->bond->getType();
      if ((stored < SINGLEBOND || stored > AROMBOND) && !anyWildcard({term->atom1, term->atom2}))
        refuse(getTitle(), "bond-stretching", {term->atom1, term->atom2});
      if (stored >= SINGLEBOND && stored <= AROMBOND) {
        // The record keeps the types in number order; the rule is symmetric.
        const mmff94::BondRule rule = mmff94::computeBondRule(
            ruleAtom(term->atom1), ruleAtom(term->atom2), stored, term->bond->isAromatic());
        record->values[0] = rule.length;
        record->values[1] = rule.k2;
        const std::string pair = record->type1->name + "-" + record->type2->name;
        if (rule.fallback && m_reportedFallbacks.insert("stretch " + pair).second)
          message(getTitle() +
                  ": the empirical stretch rule gives no finite positive force "
                  "constant for " +
                  pair + "; Badger's rule taken from zero instead.");
      }
    }
    // A row read with fewer values still gets a third place for the increment.
    if (record->values.size() < 3) record->values.resize(3, 0.0);
    record->values[2] = bondChargeIncrement(*this, *record);
    term->type = record;
  }
  return static_cast<int>(terms.size());
}

int MMFF94::assignAngleParameters(std::vector<std::shared_ptr<AngleTerm>>& terms) {
  const auto self = shared_from_this();
  for (const auto& term : terms) {
    if (!term) continue;
    term->context = getAngleTypeIndex(term);
    const AtomTypePtr& ti = term->atom1->getType();
    const AtomTypePtr& tj = term->centre->getType();
    const AtomTypePtr& tk = term->atom2->getType();
    std::shared_ptr<AngleType> record = findAngleType(getAngleKey(term->context, ti, tj, tk));
    if (record) {
      term->type = record;
      continue;
    }
    // The step-down: the outer types through equivalence columns 1 to 4, the centre always at
    // column 1. A row found only at the last step gives just its angle; the rule works out the
    // constant.
    int step = 1;
    try {
      for (; step <= 4 && !record; ++step)
        record = findAngleType(getAngleKey(term->context, equivalent(*this, ti, step),
                                           equivalent(*this, tj, 1), equivalent(*this, tk, step)));
    } catch (const std::out_of_range&) {
      // A type with a short equivalence list ends the step-down without a row.
      record.reset();
    }
    const bool lastStep = record && step == 5;
    if (record && !lastStep) {
      term->type = record;
      continue;
    }
    Atom *i = nullptr, *j = nullptr, *k = nullptr;
    term->getAtoms(i, j, k);
    mmff94::AngleRing ring = mmff94::AngleRing::None;
    // i bonded to k closes a three-membered ring.
    if (i->getBond(k)) {
      ring = mmff94::AngleRing::Three;
    } else {
      RingList rings;
      if (isInRingOfSize(j, 4, &rings))
        for (const RingPtr& r : rings)
          if (r && r->size() == 4 && r->count(i) && r->count(k)) ring = mmff94::AngleRing::Four;
    }
    const double found = lastStep ? record->values.at(0) : std::nan("");
    const auto* b1 = term->bond1 && term->bond1->type ? term->bond1->type.get() : nullptr;
    const auto* b2 = term->bond2 && term->bond2->type ? term->bond2->type.get() : nullptr;
    const mmff94::AngleRule rule = mmff94::computeAngleRule(
        i->getElement(), ruleAtom(term->centre), static_cast<int>(j->getBonds().size()),
        k->getElement(), b1 ? b1->values.at(0) : 0.0, b2 ? b2->values.at(0) : 0.0, ring, found);
    // The bend rule knows the elements it has a Z or C for; without them it gives no
    // constant at all.
    if (!(rule.k2 > 0.0) && !anyWildcard({term->atom1, term->centre, term->atom2}))
      refuse(getTitle(), "angle-bending", {term->atom1, term->centre, term->atom2});
    auto created = AngleType::create(self, term->context, ti, tj, tk);
    created->values = {rule.angle, rule.k2};
    const std::string triple = ti->name + "-" + tj->name + "-" + tk->name;
    if (rule.fallback && m_reportedFallbacks.insert("angle " + triple).second)
      message(getTitle() + ": the empirical bending rule met a bond without length in " + triple +
              "; the bonds are taken at the sums of their covalent radii.");
    term->type = created;
  }
  return static_cast<int>(terms.size());
}

int MMFF94::assignTorsionParameters(std::vector<std::shared_ptr<TorsionTerm>>& terms) {
  const auto self = shared_from_this();
  // The columns of A, B, C and D's equivalence lists tried, one row after another.
  static const int kSteps[][4] = {{1, 1, 1, 1}, {2, 1, 1, 4}, {4, 1, 1, 2}, {4, 1, 1, 4}};
  for (const auto& term : terms) {
    if (!term) continue;
    term->context = getTorsionTypeIndex(term);
    const AtomTypePtr* t[] = {&term->atomA->getType(), &term->atomB->getType(),
                              &term->atomC->getType(), &term->atomD->getType()};
    std::shared_ptr<TorsionType> record =
        findTorsionType(getTorsionKey(term->context, *t[0], *t[1], *t[2], *t[3]));
    try {
      for (const auto& s : kSteps) {
        if (record) break;
        record = findTorsionType(getTorsionKey(
            term->context, equivalent(*this, *t[0], s[0]), equivalent(*this, *t[1], s[1]),
            equivalent(*this, *t[2], s[2]), equivalent(*this, *t[3], s[3])));
      }
    } catch (const std::out_of_range&) {
      record.reset();
    }
    if (!record) {
      record = TorsionType::create(self, term->context, *t[0], *t[1], *t[2], *t[3]);
      record->values.assign(5, 0.0);
      const Bond* central = term->bond2->bond;
      const RuleAtom j = ruleAtom(term->atomB), k = ruleAtom(term->atomC);
      // A linear end has no barrier by the rule; any other central atom needs the rule's values.
      if (j.lin != 1 && k.lin != 1 &&
          !(torsionRuleKnows(j.element) && torsionRuleKnows(k.element)) &&
          !anyWildcard({term->atomA, term->atomB, term->atomC, term->atomD}))
        refuse(getTitle(), "torsion", {term->atomA, term->atomB, term->atomC, term->atomD});
      const auto v = mmff94::computeTorsionRule(j, k, central->getType(), central->isAromatic());
      // V1 to V3 from the rule; the two further places stay zero.
      for (std::size_t n = 0; n < 3; ++n) record->values[n] = v[n];
    }
    term->type = record;
  }
  return static_cast<int>(terms.size());
}

int MMFF94::assignStretchBendParameters(std::vector<std::shared_ptr<StretchBendTerm>>& terms) {
  const auto self = shared_from_this();
  for (const auto& term : terms) {
    if (!term) continue;
    const AngleTermPtr& angle = term->angleTerm;
    term->context = getStretchBendTypeIndex(angle);
    std::shared_ptr<StretchBendType> record;
    if (angle->type) {
      // The atoms' own types: stretch-bend rows are never found through the equivalences
      // that may have given the angle its parameters; without a row the default table holds.
      const AtomTypePtr& t1 = angle->atom1->getType();
      const AtomTypePtr& t2 = angle->centre->getType();
      const AtomTypePtr& t3 = angle->atom2->getType();
      record = findStretchBendType(getStretchBendKey(term->context, t1, t2, t3));
      // With the same type on both sides the tables list only the orientation whose
      // conjugated bond comes first; the other one is the same row read from its far end.
      const int mirrored = mirroredStretchBendClass(term->context);
      if (!record && mirrored >= 0 && t1 == t3) {
        if (const auto row = findStretchBendType(getStretchBendKey(mirrored, t1, t2, t3))) {
          record = StretchBendType::create(self, term->context, t1, t2, t3);
          record->values = {row->values.at(1), row->values.at(0)};
        }
      }
    }
    if (!record) {
      record = StretchBendType::create(self, term->context, angle->atom1->getType(),
                                       angle->centre->getType(), angle->atom2->getType());
      // No row: the default table by the periodic rows of the three elements.
      const auto f = mmff94::getDefaultStretchBend(periodicRow(angle->atom1->atom->getElement()),
                                                   periodicRow(angle->centre->atom->getElement()),
                                                   periodicRow(angle->atom2->atom->getElement()));
      record->values = {f[0], f[1]};
    }
    term->type = record;
  }
  return static_cast<int>(terms.size());
}

int MMFF94::assignOutOfPlaneParameters(std::vector<std::shared_ptr<OutOfPlaneTerm>>& terms) {
  const auto self = shared_from_this();
  for (const auto& term : terms) {
    if (!term) continue;
    const AtomTypePtr& ti = term->atom1->getType();
    const AtomTypePtr& tj = term->centre->getType();
    const AtomTypePtr& tk = term->atom2->getType();
    const AtomTypePtr& tl = term->atom3->getType();
    std::shared_ptr<OutOfPlaneType> record = findOutOfPlaneType(getOutOfPlaneKey(ti, tj, tk, tl));
    try {
      for (int s = 1; s <= 4 && !record; ++s)
        record = findOutOfPlaneType(
            getOutOfPlaneKey(equivalent(*this, ti, s), equivalent(*this, tj, 1),
                             equivalent(*this, tk, s), equivalent(*this, tl, s)));
    } catch (const std::out_of_range&) {
      record.reset();
    }
    if (!record) {
      record = OutOfPlaneType::create(self, ti, tj, tk, tl);
      // No row: a zero koop, which leaves the term out of the energy. This is no missing
      // parameter: every centre type with rows has its wild-card row, and a centre whose type
      // has none (C=SO2's four-bonded S with three neighbours) has no such term in the
      // reference implementation either.
      record->values = {0.0};
    }
    term->type = record;
  }
  return static_cast<int>(terms.size());
}

}  // namespace conformer::forcefield
