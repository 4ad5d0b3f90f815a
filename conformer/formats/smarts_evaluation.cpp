// What each SMARTS primitive tests on an atom or a bond, and the pattern-against-molecule
// graphs of the matcher, which the recursive primitive calls back.
#include "conformer/formats/pattern_matching.h"
#include "conformer/formats/smarts_grammar.h"
#include "conformer/formats/smarts_pattern.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/chemical_predicates.h"
#include "conformer/model/electron_counts.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

bool isOrganicElement(int z) {
  return initSmartsTables().organicElements.count(z) > 0;
}

bool isElectronegativeElement(int z) {
  return initSmartsTables().electronegativeElements.count(z) > 0;
}

int countRingBonds(const Atom* atom) {
  int n = 0;
  for (const Bond* b : atom->getBonds())
    if (b->isInRing()) ++n;
  return n;
}

int countRingsHolding(Atom* atom) {
  Chain* chain = atom->getChain();
  if (!chain) return 0;
  // The chain keeps each atom's rings: no walk over every ring of the molecule per atom.
  return static_cast<int>(chain->getRingPlaces(atom).size());
}

// "^1" to "^6" name sp, sp2, sp3 and then the enumeration's codes 1 to 3.
bool hasHybridization(Atom* atom, int v) {
  static const int kCodes[] = {6, 5, 4, 1, 2, 3};
  if (v < 1 || v > 6) return false;
  return atom->getHybridization() == kCodes[v - 1];
}

// The atom's missing hydrogens, asked of it at most once and only where a test reads them;
// given where the caller knows them already.
class MissingHydrogens {
 public:
  MissingHydrogens(const Atom* atom, int known) : m_atom(atom), m_count(known) {}
  int operator()() {
    if (m_count < 0) m_count = m_atom->countMissingHydrogens();
    return m_count;
  }

 private:
  const Atom* m_atom;
  int m_count;
};

bool primitiveHolds(int primitive, int v, Atom* atom, MissingHydrogens missing) {
  using A = AtomExpression;
  const int z = atom->getElement();
  switch (primitive) {
    case A::any_atom:
      // Explicit hydrogens are not matched by '*', so a pattern matches alike with hydrogens
      // added or not.
      return z != 1;
    case A::mass:
      return atom->getIsotope() == v;
    case A::aromatic_atom:
      return atom->isAromatic() && (v < 1 || z == v);
    case A::aliphatic_atom:
      return !atom->isAromatic() && (v <= 0 || z == v);
    case A::atomic_number:
      return z == v;
    case A::hcount:
      // Explicit and implicit hydrogens alike, for the same reason.
      return atom->countHydrogenNeighbours() + missing() == v;
    case A::charge:
      return atom->getFormalCharge() == v;
    case A::connectivity:
      // X counts every connection, implicit hydrogens included; D below counts explicit bonds.
      return static_cast<int>(atom->getBonds().size()) + missing() == v;
    case A::ring_connectivity:
      // -1 stands for the bare letter: any count above 0.
      return v == -1 ? countRingBonds(atom) > 0 : countRingBonds(atom) == v;
    case A::degree:
      return static_cast<int>(atom->getBonds().size()) == v;
    case A::implicit_H_count:
      return v < 0 ? missing() > 0 : missing() == v;
    case A::ring_membership:
      return v == -1 ? countRingsHolding(atom) > 0 : countRingsHolding(atom) == v;
    case A::ring_size:
      return v == -1 ? isRingAtom(atom) : v >= 0 && isInRingOfSize(atom, static_cast<unsigned>(v));
    case A::valence:
      return atom->getValence(false, true) == v;
    case A::hybridization:
      return hasHybridization(atom, v);
    case A::heavy_connectivity:
      return atom->countHeavyNeighbours() == v;
    case A::pi_electrons:
      // A bare 'i': any pi electrons, taken as sp2 or sp.
      if (v < 0) {
        const int code = atom->getHybridization();
        return code == 5 || code == 6;
      }
      return getPiElectrons(atom) == v;
    case A::heavy_element:
      return z > 1;
    case A::heavy_noncarbon:
      return z >= 2 && z != 6;
    case A::organic_of_group:
      return isOrganicElement(z) && (v < 1 || getGroup(z) == v);
    case A::element_of_group:
      return getGroupData(v).count(z) > 0;
    case A::electronegative:
      return isElectronegativeElement(z);
    default:
      // The chirality primitives are read but never hold.
      return false;
  }
}

}  // namespace

bool AtomExpression::evaluate(Atom* atom) const {
  if (!atom) return false;
  switch (m_kind) {
    case primitive:
      return evaluatePrimitive(atom, -1);
    case recursive_smarts: {
      if (!m_left || !m_left->evaluate(atom)) return false;
      // A one-atom pattern is settled by its first atom's test alone.
      if (!m_pattern || m_pattern->getVertices().size() == 1) return true;
      // One matcher per nesting level of recursive patterns, kept for the thread's next
      // evaluation: typing tests every rule on every atom, and a fresh matcher each time
      // spent more on its own storage than on the search. The start pair's mapping is kept
      // with it for the same reason.
      struct Level {
        PatternMatcher matcher;
        PatternMatcher::Mapping initial;
      };
      static thread_local std::vector<std::unique_ptr<Level>> matchers;
      static thread_local std::size_t level = 0;
      if (matchers.size() <= level) matchers.push_back(std::make_unique<Level>());
      PatternMatcher& matcher = matchers[level]->matcher;
      PatternMatcher::Mapping& initial = matchers[level]->initial;
      struct Nesting {
        std::size_t& level;
        explicit Nesting(std::size_t& l) : level(l) { ++level; }
        ~Nesting() { --level; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
      } nesting(level);
      initial.first.assign(1, m_pattern->getVertices().front());
      initial.second.assign(1, atom);
      // A connected pattern need only be searched around the start atom, each of its atoms
      // no farther out than it stands from the pattern's first.
      const bool found =
          m_pattern->isConnected()
              ? matcher.existsFrom(m_pattern, atom->getMolecule(), initial)
              : !matcher.matchFrom(m_pattern, atom->getMolecule(), initial, false).first.empty();
      // Emptied, not freed: the storage stays, the pattern's vertex and the atom do not.
      initial.first.clear();
      initial.second.clear();
      return found;
    }
    case logicalnot:
      return !(m_left && m_left->evaluate(atom));
    case high_and:
    case low_and:
      return m_left && m_left->evaluate(atom) && m_right && m_right->evaluate(atom);
    case logicalor:
      return (m_left && m_left->evaluate(atom)) || (m_right && m_right->evaluate(atom));
    default:
      return false;
  }
}

bool AtomExpression::evaluatePrimitive(Atom* atom, int missingHydrogens) const {
  if (!atom || m_kind != primitive) return evaluate(atom);
  // A role other than 1 (none) ties the primitive to atoms of that reaction role.
  if (m_role != 1 && (!atom->getChain() || atom->getChain()->getReactionRole() != m_role))
    return false;
  return primitiveHolds(m_primitive, m_values[2], atom, MissingHydrogens(atom, missingHydrogens));
}

bool BondExpression::evaluate(Bond* bond) const {
  switch (m_kind) {
    case primitive:
      // No bond between the atoms: only a disconnection holds.
      if (!bond) return m_primitive == disconnection;
      if (m_role != 1 && (!bond->getChain() || bond->getChain()->getReactionRole() != m_role))
        return false;
      switch (m_primitive) {
        case any_bond:
          return true;
        case singlebond:
          // An aromatic bond stored as single is no single bond here.
          return bond->getType() == SINGLEBOND && !bond->isAromatic();
        case doublebond:
          return bond->getType() == DOUBLEBOND;
        case triplebond:
          return bond->getType() == TRIPLEBOND;
        case arombond:
          return bond->getType() == AROMBOND || bond->isAromatic();
        case any_ring_bond:
          return bond->isInRing();
        case disconnection:
          return true;
        default:
          // Directional bonds are read but never hold.
          return false;
      }
    case high_and:
    case low_and:
      return m_left && m_left->evaluate(bond) && m_right && m_right->evaluate(bond);
    case logicalnot:
      return !(m_left && m_left->evaluate(bond));
    case logicalor:
      return (m_left && m_left->evaluate(bond)) || (m_right && m_right->evaluate(bond));
    default:
      return false;
  }
}

void PatternGraphs::set(const FirstGraph& pattern, Molecule* molecule) {
  m_pattern = pattern;
  m_molecule = molecule;
  m_atoms = molecule ? &molecule->getAtoms() : nullptr;
}

void PatternGraphs::release() {
  m_pattern.reset();
  m_molecule = nullptr;
  m_atoms = nullptr;
}

bool PatternGraphs::vertexTest(std::size_t i, std::size_t x) const {
  return m_pattern->getVertices()[i]->evaluate(secondVertex(x));
}

PatternGraphs::FirstEdge PatternGraphs::firstEdge(std::size_t i, std::size_t j) const {
  const SMARTSPattern::EdgeMap& edges = m_pattern->getAdjacency()[i];
  const auto found = edges.find(m_pattern->getVertices()[j]);
  return found == edges.end() ? nullptr : found->second.get();
}

PatternGraphs::SecondEdge PatternGraphs::secondEdge(std::size_t x, std::size_t y) const {
  return secondVertex(x)->getBond(secondVertex(y));
}

int PatternGraphs::firstIndex(const FirstVertex& v) const {
  return m_pattern && m_pattern->holds(v) ? v->getIndex() : -1;
}

int PatternGraphs::secondIndex(Atom* atom) const {
  if (!atom || atom->getMolecule() != m_molecule || atom->getIndex() >= secondCount() ||
      secondVertex(atom->getIndex()) != atom)
    return -1;
  return static_cast<int>(atom->getIndex());
}

void PatternGraphs::secondNeighbours(std::size_t x, std::vector<std::size_t>& out) const {
  // In bond order: the search that asks wants the set, not an order.
  const Atom* atom = secondVertex(x);
  for (const Bond* bond : atom->getBonds()) out.push_back(bond->getOtherAtom(atom)->getIndex());
}

void PatternGraphs::firstNeighbours(std::size_t i, std::vector<std::size_t>& out) const {
  for (const auto& [vertex, edge] : m_pattern->getAdjacency()[i]) {
    (void)edge;
    if (vertex && m_pattern->holds(vertex))
      out.push_back(static_cast<std::size_t>(vertex->getIndex()));
  }
}

}  // namespace conformer::formats
