#include <array>
#include <string>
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

// A rule's pattern placed on the molecule from the atom being typed, one pattern atom at a
// time in breadth-first order from the first, each on a neighbour of where its parent in that
// order stands: every pattern bond has to stand on a bond, so no other atom can hold it. The
// placement asks what the general search asks: atoms taken once, each pattern atom's test,
// and for every pair placed a bond exactly where the pattern has one, passing its test. Only
// the atoms near the typed one are visited, and nothing is allocated.
class RulePlacement {
 public:
  static constexpr std::size_t kMostAtoms = 32;

  // False when the pattern is too large or not connected from its first atom; the general
  // search answers then.
  bool prepare(const SMARTSPattern& pattern) {
    const auto& vertices = pattern.getVertices();
    m_pattern = &pattern;
    m_count = vertices.size();
    if (m_count < 2 || m_count > kMostAtoms) return false;
    std::array<bool, kMostAtoms> seen{};
    m_order[0] = 0;
    seen[0] = true;
    std::size_t filled = 1;
    for (std::size_t k = 0; k < filled; ++k)
      for (const auto& [vertex, edge] : pattern.getAdjacency()[m_order[k]]) {
        if (!vertex || !edge || !pattern.holds(vertex)) return false;
        const auto j = static_cast<std::size_t>(vertex->getIndex());
        if (seen[j]) continue;
        seen[j] = true;
        m_parent[filled] = k;
        m_order[filled++] = j;
      }
    return filled == m_count;
  }

  // Whether the pattern stands on the molecule with its first atom on `atom`, whose own test
  // has passed.
  bool placeFrom(Atom* atom) {
    m_placed[0] = atom;
    return extend(1);
  }

 private:
  bool extend(std::size_t k) {
    if (k == m_count) return true;
    const auto& vertices = m_pattern->getVertices();
    const std::size_t v = m_order[k];
    const auto& edges = m_pattern->getAdjacency()[v];
    Atom* const from = m_placed[m_parent[k]];
    for (Bond* bond : from->getBonds()) {
      Atom* const x = bond->getOtherAtom(from);
      bool fits = true;
      for (std::size_t j = 0; fits && j < k; ++j) {
        if (m_placed[j] == x) {
          fits = false;
          break;
        }
        const auto edge = edges.find(vertices[m_order[j]]);
        Bond* const between = j == m_parent[k] ? bond : x->getBond(m_placed[j]);
        fits = edge == edges.end() ? between == nullptr
                                   : between != nullptr && edge->second->evaluate(between);
      }
      if (!fits || !vertices[v]->evaluate(x)) continue;
      m_placed[k] = x;
      if (extend(k + 1)) return true;
    }
    return false;
  }

  const SMARTSPattern* m_pattern = nullptr;
  std::size_t m_count = 0;
  // Pattern atoms in placement order, each one's parent as a place in that order, and the
  // molecule atom on each place.
  std::array<std::size_t, kMostAtoms> m_order{}, m_parent{};
  std::array<Atom*, kMostAtoms> m_placed{};
};

// Whether the pattern's only atom expression (the recursive form of the rule) holds on the
// atom.
bool ruleMatches(const TypingRule& rule, Atom* atom) {
  if (!rule.pattern || rule.pattern->getVertices().empty()) return false;
  const AtomExpression& top = *rule.pattern->getVertices().front();
  const std::shared_ptr<SMARTSPattern>& pattern = top.getPattern();
  RulePlacement placement;
  // The placement serves a connected pattern whose first atom is the one being typed.
  if (top.getKind() != AtomExpression::recursive_smarts || !pattern || !top.getLeft() ||
      pattern->getVertices().front() != top.getLeft() || !pattern->isConnected() ||
      !placement.prepare(*pattern))
    return top.evaluate(atom);
  return top.getLeft()->evaluate(atom) && placement.placeFrom(atom);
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
  for (const Atom* n : i->getNeighbours())
    if (n != j && n != k && n->getBond(k)) return true;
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

}  // namespace

bool ForceField::assignAtomTypes(const std::shared_ptr<Molecule>& molecule,
                                 std::vector<AtomRecord>& records) {
  if (!molecule) return false;
  // Cleared before the resize, so records left from an earlier molecule start untyped.
  for (AtomRecord& record : records) record.types.clear();
  records.resize(molecule->getNumberOfAtoms());
  for (std::size_t i = 0; i < records.size(); ++i) {
    AtomRecord& record = records[i];
    Atom* const atom = molecule->getAtom(i);
    record.atom = atom;
    const auto element = static_cast<std::size_t>(atom->getElement());
    bool typed = false;
    if (element < m_typingRules.size()) {
      const std::vector<TypingRule>& rules = m_typingRules[element];
      // The later rule of an element is the more specific one, so the walk runs backwards.
      for (auto rule = rules.rbegin(); rule != rules.rend() && !typed; ++rule) {
        if (!ruleMatches(*rule, atom)) continue;
        record.types.push_back(rule->type);
        typed = true;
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
