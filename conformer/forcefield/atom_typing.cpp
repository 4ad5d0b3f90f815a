#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "conformer/forcefield/energy_terms.h"
#include "conformer/forcefield/force_field.h"
#include "conformer/formats/smarts_pattern.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chemical_predicates.h"
#include "conformer/model/codes.h"
#include "conformer/model/molecule.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

// Answers of one test kept while a molecule is typed: by atom or bond index, 0 not yet asked, 1
// false, 2 true; `molecule` says for which (see RuleTest), so a new one starts them afresh.
struct KeptAnswers {
  std::uint64_t molecule = 0;
  std::vector<unsigned char> byIndex;
};

// A set of elements by atomic number; `others` stands for every number past the bits.
struct Elements {
  std::bitset<128> numbers;
  bool others = false;

  static Elements all() {
    Elements e;
    e.numbers.set();
    e.others = true;
    return e;
  }
  void add(int z) {
    if (z >= 0 && static_cast<std::size_t>(z) < numbers.size())
      numbers.set(static_cast<std::size_t>(z));
    else
      others = true;
  }
  bool meets(const Elements& other) const {
    return (others && other.others) || (numbers & other.numbers).any();
  }
  bool holds(int z) const {
    return z >= 0 && static_cast<std::size_t>(z) < numbers.size()
               ? numbers.test(static_cast<std::size_t>(z))
               : others;
  }
};

// The elements of the atoms an expression can pass, or more: only the element primitives and
// the "and" and "or" of them narrow it, everything else may pass any atom.
Elements possibleElements(const AtomExpression* e) {
  if (!e) return Elements::all();
  switch (e->getKind()) {
    case AtomExpression::primitive: {
      const int v = e->getValue();
      const bool named = e->getPrimitive() == AtomExpression::atomic_number ||
                         (e->getPrimitive() == AtomExpression::aromatic_atom && v >= 1) ||
                         (e->getPrimitive() == AtomExpression::aliphatic_atom && v > 0);
      if (!named) return Elements::all();
      Elements one;
      one.add(v);
      return one;
    }
    case AtomExpression::recursive_smarts:
      // The nested pattern's first atom stands on the atom tested, so its test holds there.
      return possibleElements(e->getLeft().get());
    case AtomExpression::high_and:
    case AtomExpression::low_and: {
      Elements both = possibleElements(e->getLeft().get());
      const Elements right = possibleElements(e->getRight().get());
      both.numbers &= right.numbers;
      both.others = both.others && right.others;
      return both;
    }
    case AtomExpression::logicalor: {
      Elements either = possibleElements(e->getLeft().get());
      const Elements right = possibleElements(e->getRight().get());
      either.numbers |= right.numbers;
      either.others = either.others || right.others;
      return either;
    }
    default:
      return Elements::all();
  }
}

// A rule's pattern placed on the molecule from the atom being typed, one pattern atom at a
// time in breadth-first order from the first, each on a neighbour of where its parent in that
// order stands: every pattern bond has to stand on a bond, so no other atom can hold it. The
// placement asks what the general search asks: atoms taken once, each pattern atom's test,
// and for every pair placed a bond exactly where the pattern has one, passing its test. Only
// the atoms near the typed one are visited, and nothing is allocated.
struct PlacementPlan {
  static constexpr std::size_t kMostAtoms = 32;
  std::size_t count = 0;
  // Pattern atoms in placement order, and each one's parent as a place in that order.
  std::array<std::size_t, kMostAtoms> order{}, parent{};
  std::array<const AtomExpression*, kMostAtoms> atoms{};
  // The pattern bond between the atoms on places k and j < k, null where there is none.
  std::array<std::array<const BondExpression*, kMostAtoms>, kMostAtoms> bonds{};
  // The answers of each place's atom test, and of each pattern bond's test by its place in
  // `bondAnswers`, for the molecule being typed (see RuleTest).
  std::array<KeptAnswers, kMostAtoms> atomAnswers{};
  std::array<std::array<std::size_t, kMostAtoms>, kMostAtoms> bondSlot{};
  std::vector<KeptAnswers> bondAnswers;
  // The elements each place's test can pass at most; a molecule lacking every one of some
  // place's cannot hold the pattern anywhere.
  std::array<Elements, kMostAtoms> elements{};
  // The places bonded to the first, whose atoms are neighbours of the atom tested.
  std::array<std::size_t, kMostAtoms> nearPlaces{};
  std::size_t nearCount = 0;
  // Whether the molecule being typed has them all, and for which molecule that was asked.
  std::uint64_t checkedFor = 0;
  bool possible = true;

  // False when the pattern is too large or not connected from its first atom: the general
  // search answers for it then.
  bool prepare(const SMARTSPattern& pattern) {
    const auto& vertices = pattern.getVertices();
    count = vertices.size();
    if (count < 2 || count > kMostAtoms) return false;
    std::array<std::size_t, kMostAtoms> place{};
    std::array<bool, kMostAtoms> seen{};
    order[0] = 0;
    seen[0] = true;
    std::size_t filled = 1;
    for (std::size_t k = 0; k < filled; ++k)
      for (const auto& [vertex, edge] : pattern.getAdjacency()[order[k]]) {
        if (!vertex || !edge || !pattern.holds(vertex) || edge->containsNoBond()) return false;
        const auto j = static_cast<std::size_t>(vertex->getIndex());
        if (seen[j]) continue;
        seen[j] = true;
        parent[filled] = k;
        order[filled++] = j;
      }
    if (filled != count) return false;
    for (std::size_t k = 0; k < count; ++k) {
      place[order[k]] = k;
      atoms[k] = vertices[order[k]].get();
    }
    for (std::size_t i = 0; i < count; ++i)
      for (const auto& [vertex, edge] : pattern.getAdjacency()[i]) {
        const std::size_t a = place[i], b = place[static_cast<std::size_t>(vertex->getIndex())];
        bonds[std::max(a, b)][std::min(a, b)] = edge.get();
      }
    for (std::size_t k = 0; k < count; ++k) elements[k] = possibleElements(atoms[k]);
    for (std::size_t k = 1; k < count; ++k)
      if (parent[k] == 0) nearPlaces[nearCount++] = k;
    for (std::size_t k = 0; k < count; ++k)
      for (std::size_t j = 0; j < k; ++j)
        if (bonds[k][j]) {
          bondSlot[k][j] = bondAnswers.size();
          bondAnswers.emplace_back();
        }
    return true;
  }
};

// Typing's test of an atom expression: the same answer as AtomExpression::evaluate, with each
// recursive pattern placed from the atom rather than searched for, and the placement of each
// pattern worked out once for the thread.
//
// An atom test depends on the atom and its surroundings only, and a bond test on the bond, so
// while one molecule is typed each answer stays what it was the first time: the placements of
// all the rules on all the atoms ask the same few tests of the same atoms again and again (a
// fused carbon cage, every atom in several rings, most of all). Between startMolecule calls
// each pattern atom's and bond's answer is worked out once per atom or bond and kept.
class RuleTest {
 public:
  // Answers kept from here on are this molecule's, by the positions getIndex() gives its atoms
  // and bonds, and the elements it holds are noted; those of the molecule before are dropped.
  void startMolecule(const Molecule& molecule) {
    ++m_molecule;
    m_atomCount = molecule.getNumberOfAtoms();
    m_bondCount = molecule.getNumberOfBonds();
    m_present = Elements();
    for (std::size_t i = 0; i < m_atomCount; ++i) m_present.add(molecule.getAtom(i)->getElement());
    m_missingHydrogens.assign(m_atomCount, -1);
  }

  bool holds(const AtomExpression& e, Atom* atom) {
    switch (e.getKind()) {
      case AtomExpression::recursive_smarts: {
        if (!e.getLeft()) return false;
        const std::shared_ptr<SMARTSPattern>& pattern = e.getPattern();
        const bool single = !pattern || pattern->getVertices().size() == 1;
        PlacementPlan* plan = single ? nullptr : planOf(pattern);
        // Before the first atom's own test, which may hold nested patterns of its own.
        if (plan && (!possibleHere(*plan) || !neighboursMayHold(*plan, atom))) return false;
        if (!holds(*e.getLeft(), atom)) return false;
        if (single) return true;
        if (!plan) return e.evaluate(atom);
        // Only the places filled so far are read, so the rest is left as it is.
        std::array<Atom*, PlacementPlan::kMostAtoms> placed;
        placed[0] = atom;
        return extend(*plan, placed, 1);
      }
      case AtomExpression::logicalnot:
        return !(e.getLeft() && holds(*e.getLeft(), atom));
      case AtomExpression::high_and:
      case AtomExpression::low_and:
        return e.getLeft() && holds(*e.getLeft(), atom) && e.getRight() &&
               holds(*e.getRight(), atom);
      case AtomExpression::logicalor:
        return (e.getLeft() && holds(*e.getLeft(), atom)) ||
               (e.getRight() && holds(*e.getRight(), atom));
      case AtomExpression::primitive:
        return e.evaluatePrimitive(atom, missingHydrogensOf(atom));
      default:
        return e.evaluate(atom);
    }
  }

 private:
  // The atom's countMissingHydrogens(), kept while the molecule is typed like the answers
  // (-1 where nothing is kept: the test asks the atom).
  int missingHydrogensOf(const Atom* atom) {
    const std::size_t index = atom->getIndex();
    if (m_molecule == 0 || index >= m_atomCount) return -1;
    int& kept = m_missingHydrogens[index];
    if (kept < 0) kept = atom->countMissingHydrogens();
    return kept;
  }

  bool extend(PlacementPlan& plan, std::array<Atom*, PlacementPlan::kMostAtoms>& placed,
              std::size_t k) {
    if (k == plan.count) return true;
    Atom* const from = placed[plan.parent[k]];
    const auto& bonds = plan.bonds[k];
    for (Bond* bond : from->getBonds()) {
      Atom* const x = bond->getFirstAtom() == from ? bond->getSecondAtom() : bond->getFirstAtom();
      // Atoms are taken once; then the atom's own test, kept, before the bonds to every atom
      // placed, since it fails far more often than they do.
      if (std::find(placed.begin(), placed.begin() + static_cast<std::ptrdiff_t>(k), x) !=
              placed.begin() + static_cast<std::ptrdiff_t>(k) ||
          !keptAtomTest(plan.atomAnswers[k], *plan.atoms[k], x))
        continue;
      bool fits = true;
      for (std::size_t j = 0; fits && j < k; ++j) {
        Bond* const between = j == plan.parent[k] ? bond : bondBetween(x, placed[j]);
        fits = bonds[j] ? between != nullptr && keptBondTest(plan.bondAnswers[plan.bondSlot[k][j]],
                                                             *bonds[j], between)
                        : between == nullptr;
      }
      if (!fits) continue;
      placed[k] = x;
      if (extend(plan, placed, k + 1)) return true;
    }
    return false;
  }

  // False when some place of the plan needs an element the molecule being typed lacks.
  bool possibleHere(PlacementPlan& plan) const {
    if (m_molecule == 0) return true;
    if (plan.checkedFor != m_molecule) {
      plan.checkedFor = m_molecule;
      plan.possible = true;
      for (std::size_t k = 1; k < plan.count && plan.possible; ++k)
        plan.possible = plan.elements[k].meets(m_present);
    }
    return plan.possible;
  }

  // False when some place bonded to the first needs an element none of the atom's neighbours
  // has: the placement could stand nothing there.
  static bool neighboursMayHold(const PlacementPlan& plan, const Atom* atom) {
    for (std::size_t n = 0; n < plan.nearCount; ++n) {
      const Elements& wanted = plan.elements[plan.nearPlaces[n]];
      bool found = false;
      for (const Bond* bond : atom->getBonds()) {
        const Atom* x = bond->getFirstAtom() == atom ? bond->getSecondAtom() : bond->getFirstAtom();
        if (wanted.holds(x->getElement())) {
          found = true;
          break;
        }
      }
      if (!found) return false;
    }
    return true;
  }

  // The bond joining x to another atom, or null; what Atom::getBond answers, without a call
  // per bond.
  static Bond* bondBetween(const Atom* x, const Atom* other) {
    for (Bond* bond : x->getBonds())
      if (bond->getFirstAtom() == other || bond->getSecondAtom() == other) return bond;
    return nullptr;
  }

  // The answers of one kept test for the molecule being typed, started on its first use.
  unsigned char* answersOf(KeptAnswers& kept, std::size_t count) const {
    if (kept.molecule != m_molecule) {
      kept.molecule = m_molecule;
      kept.byIndex.assign(count, 0);
    }
    return kept.byIndex.data();
  }

  bool keptAtomTest(KeptAnswers& kept, const AtomExpression& e, Atom* atom) {
    const std::size_t index = atom->getIndex();
    if (m_molecule == 0 || index >= m_atomCount) return holds(e, atom);
    unsigned char known = answersOf(kept, m_atomCount)[index];
    if (known == 0) {
      known = holds(e, atom) ? 2 : 1;
      // Found again after the nested tests, which keep their answers in other plans.
      answersOf(kept, m_atomCount)[index] = known;
    }
    return known == 2;
  }

  bool keptBondTest(KeptAnswers& kept, const BondExpression& e, Bond* bond) {
    const std::size_t index = bond->getIndex();
    if (m_molecule == 0 || index >= m_bondCount) return e.evaluate(bond);
    unsigned char& known = answersOf(kept, m_bondCount)[index];
    if (known == 0) known = e.evaluate(bond) ? 2 : 1;
    return known == 2;
  }

  // Null for a pattern the placement does not serve. A plan is kept while its pattern lives:
  // another pattern at the same address can only come after that one has gone.
  PlacementPlan* planOf(const std::shared_ptr<SMARTSPattern>& pattern) {
    Kept& kept = m_plans[pattern.get()];
    if (kept.pattern.expired()) {
      kept.pattern = pattern;
      kept.plan = std::make_unique<PlacementPlan>();
      if (!pattern->isConnected() || !kept.plan->prepare(*pattern)) kept.plan.reset();
    }
    return kept.plan.get();
  }

  struct Kept {
    std::weak_ptr<SMARTSPattern> pattern;
    std::unique_ptr<PlacementPlan> plan;
  };
  std::unordered_map<const SMARTSPattern*, Kept> m_plans;
  // The molecule being typed, counted from 1 (0: none, nothing kept), and its sizes.
  std::uint64_t m_molecule = 0;
  std::size_t m_atomCount = 0, m_bondCount = 0;
  Elements m_present;
  std::vector<int> m_missingHydrogens;
};

RuleTest& ruleTest() {
  static thread_local RuleTest test;
  return test;
}

// Whether the pattern's only atom expression (the recursive form of the rule) holds on the
// atom.
bool ruleMatches(const TypingRule& rule, Atom* atom) {
  if (!rule.pattern || rule.pattern->getVertices().empty()) return false;
  return ruleTest().holds(*rule.pattern->getVertices().front(), atom);
}

// Whether one ring of exactly `size` atoms holds the atom and all the others.
bool ringOfSizeHolds(Atom* atom, unsigned size, std::initializer_list<Atom*> others) {
  RingList rings;
  if (!isInRingOfSize(atom, size, &rings)) return false;
  for (const RingPtr& ring : rings) {
    bool all = ring->size() == size;
    for (Atom* other : others) all = all && ring->count(other);
    if (all) return true;
  }
  return false;
}

// Whether i and k, both bonded to j, close a four-membered ring through another shared
// neighbour.
bool shareAnotherNeighbour(const Atom* i, const Atom* k, const Atom* j) {
  // Whether any neighbour does, so the bonds are walked as they are, unsorted.
  for (const Bond* bond : i->getBonds()) {
    const Atom* n = bond->getOtherAtom(i);
    if (n != j && n != k && n->getBond(k)) return true;
  }
  return false;
}

// MMFF94's stretch-bend class from the angle class and the classes of its two bonds; a
// combination without a row is class 0.
struct StretchBendRow {
  int angle, bond1, bond2, result;
};

constexpr StretchBendRow kStretchBendClasses[] = {
    {1, 1, 0, 1}, {1, 0, 1, 2}, {2, 1, 1, 3}, {4, 0, 0, 4},  {3, 0, 0, 5},  {5, 1, 0, 6},
    {5, 0, 1, 7}, {6, 1, 1, 8}, {7, 1, 0, 9}, {7, 0, 1, 10}, {8, 1, 1, 11},
};

// An earlier atom that is the terminal atom's twin: bonded alone to the same atom by a bond of
// the same type, and alike in everything a typing test reads of an atom (element, isotope,
// charge, unpaired electrons, multiplicity, hybridization). Exchanging the two is a symmetry
// of the molecule's graph that keeps every atom and bond test, so every rule holds on both or
// on neither: the hydrogens of a methyl group, the oxygens of a nitro group. Null when none is.
Atom* terminalTwin(Atom* atom) {
  if (atom->getBonds().size() != 1) return nullptr;
  const Bond* bond = atom->getBonds().front();
  const Atom* parent = bond->getOtherAtom(atom);
  if (!parent) return nullptr;
  for (const Bond* other : parent->getBonds()) {
    Atom* twin = other->getOtherAtom(parent);
    if (twin == atom || twin->getIndex() > atom->getIndex() || twin->getBonds().size() != 1 ||
        other->getType() != bond->getType() || twin->getElement() != atom->getElement() ||
        twin->getIsotope() != atom->getIsotope() ||
        twin->getFormalCharge() != atom->getFormalCharge() ||
        twin->getUnpairedElectrons() != atom->getUnpairedElectrons() ||
        twin->getMultiplicity() != atom->getMultiplicity() ||
        twin->getHybridization() != atom->getHybridization())
      continue;
    return twin;
  }
  return nullptr;
}

}  // namespace

bool ForceField::assignAtomTypes(const std::shared_ptr<Molecule>& molecule,
                                 std::vector<AtomRecord>& records) {
  if (!molecule) return false;
  // Cleared before the resize, so records left from an earlier molecule start untyped.
  for (AtomRecord& record : records) record.types.clear();
  records.resize(molecule->getNumberOfAtoms());
  ruleTest().startMolecule(*molecule);
  // The rule each atom matched, counted from its element's last; -1 for none.
  std::vector<std::ptrdiff_t> matched(records.size(), -1);
  for (std::size_t i = 0; i < records.size(); ++i) {
    AtomRecord& record = records[i];
    Atom* const atom = molecule->getAtom(i);
    record.atom = atom;
    const auto element = static_cast<std::size_t>(atom->getElement());
    bool typed = false;
    if (element < m_typingRules.size()) {
      const std::vector<TypingRule>& rules = m_typingRules[element];
      if (const Atom* twin = terminalTwin(atom)) {
        // The twin's walk over the same rules ended at the rule this one's would.
        const std::ptrdiff_t rule = matched[twin->getIndex()];
        if (rule >= 0) {
          record.types.push_back(rules.rbegin()[rule].type);
          matched[i] = rule;
          typed = true;
        }
      } else {
        // The later rule of an element is the more specific one, so the walk runs backwards.
        for (auto rule = rules.rbegin(); rule != rules.rend() && !typed; ++rule) {
          if (!ruleMatches(*rule, atom)) continue;
          record.types.push_back(rule->type);
          matched[i] = rule - rules.rbegin();
          typed = true;
        }
      }
    }
    if (!typed) assignWildcardType(record);
  }
  return true;
}

void ForceField::typingNote(int location, bool colon) const {
  if (!m_typingNotes) return;
  m_typingNotes(std::string("Type assignment is inefficient") + (colon ? ":" : ".") + "ForceField" +
                std::to_string(location));
}

int ForceField::cachedBondClass(const std::shared_ptr<BondTerm>& term, int location, bool colon) {
  // The class parameter assignment stored; working it out again is slow, and noted.
  if (term && term->context >= 0) return term->context;
  typingNote(location, colon);
  return getBondTypeIndex(term);
}

int ForceField::getBondTypeIndex(const std::shared_ptr<BondTerm>& term) {
  if (!term || !term->bond) return -2;
  // MMFF94's bond class: 1 for a single bond between conjugated atoms, else 0.
  return isConjugatedSingleBond(term->bond) ? 1 : 0;
}

int ForceField::getAngleTypeIndex(const std::shared_ptr<AngleTerm>& term) {
  if (!term) return -2;
  // MMFF94's angle classes: the sum of the two bond classes (0 to 2), moved to 3, 5 or 6 in a
  // three-membered ring and to 4, 7 or 8 in a four-membered one.
  const int sum =
      cachedBondClass(term->bond1, 1217, true) + cachedBondClass(term->bond2, 1223, false);
  Atom *i, *j, *k;
  if (!term->getAtoms(i, j, k)) return sum;
  if (i->getBond(k)) return sum == 0 ? 3 : sum + 4;
  if (shareAnotherNeighbour(i, k, j)) return sum == 0 ? 4 : sum + 6;
  return sum;
}

int ForceField::getStretchBendTypeIndex(const std::shared_ptr<AngleTerm>& term) {
  if (!term) return 0;
  int angle = term->context;
  if (angle < 0) {
    typingNote(1256, true);
    angle = getAngleTypeIndex(term);
  }
  const int bond1 = cachedBondClass(term->bond1, 1262, true);
  const int bond2 = cachedBondClass(term->bond2, 1268, false);
  for (const StretchBendRow& row : kStretchBendClasses)
    if (row.angle == angle && row.bond1 == bond1 && row.bond2 == bond2) return row.result;
  return 0;
}

int ForceField::getTorsionTypeIndex(const std::shared_ptr<TorsionTerm>& term) {
  if (!term) return 0;
  Atom *i, *j, *k, *l;
  if (!term->getAtoms(i, j, k, l)) return 0;
  // MMFF94's torsion classes, in order of precedence: 4 in a four-membered ring, 1 about a
  // conjugated single bond, 2 with such a bond at an end, 5 in a five-membered ring holding an
  // sp3 carbon.
  if (ringOfSizeHolds(i, 4, {j, k, l})) return 4;
  if (cachedBondClass(term->bond2, 1315, true) == 1) return 1;
  if (cachedBondClass(term->bond1, 1323, true) == 1) return 2;
  if (cachedBondClass(term->bond3, 1330, true) == 1) return 2;
  bool sp3Carbon = false;
  for (Atom* atom : {i, j, k, l})
    sp3Carbon = sp3Carbon || (atom->getElement() == 6 && atom->getHybridization() == kSp3);
  if (sp3Carbon && ringOfSizeHolds(i, 5, {j, k, l})) return 5;
  return 0;
}

}  // namespace conformer::forcefield
