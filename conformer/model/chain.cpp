#include "conformer/model/chain.h"

#include <ostream>
#include <stdexcept>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"

namespace conformer::model {

Chain::Chain(Molecule* owner, int index) : m_index(index), m_molecule(owner) {}

Chain::~Chain() = default;

void Chain::setReactionRole(int role) {
  m_reactionRole = role;
  // 1 is ReactionRole::None; any other role marks the molecule as a reaction.
  if (role != 1 && m_molecule) m_molecule->m_hasReactionRoles = true;
}

bool Chain::contains(const Atom* atom) const {
  return atom && atom->getChain() == this;
}
bool Chain::contains(const Bond* bond) const {
  return bond && bond->getChain() == this;
}

int Chain::getFormalCharge() const {
  int sum = 0;
  for (const Atom* a : m_atoms) sum += a->getFormalCharge();
  return sum;
}

double Chain::getMass() const {
  double sum = 0.0;
  for (const Atom* a : m_atoms) sum += a->getMass();
  return sum;
}

unsigned Chain::getNumberOfHeavyAtoms() const {
  unsigned n = 0;
  // Element 0 (a dummy) counts as no heavy atom, like hydrogen.
  for (const Atom* a : m_atoms) n += a->getElement() > 1;
  return n;
}

unsigned Chain::getNumberOfHeavyAtomBonds() const {
  unsigned n = 0;
  for (const Bond* b : m_bonds) n += b->isHeavyAtomBond();
  return n;
}

int Chain::getNumberOfRings() const {
  // A chain is connected, so this is its cyclomatic number.
  return static_cast<int>(m_bonds.size()) - static_cast<int>(m_atoms.size()) + 1;
}

void Chain::getHydrogens(std::vector<Atom*>& hydrogens) const {
  hydrogens.clear();
  for (Atom* a : m_atoms)
    if (a->getElement() == 1) hydrogens.push_back(a);
}

// Everything perceived from the bonds; rings and the rest are perceived again when next asked.
void Chain::dropDerivedStructures() {
  m_ringsPerceived = false;
  m_backbonePerceived = false;
  m_torsionTree.reset();
  m_stereoInverterTree.reset();
  m_pyramidInverters.clear();
  m_flippers.clear();
  m_aromaticRings.clear();
  m_aromaticAtomSet.clear();
  m_torsionMonitors.clear();
  m_angleMonitors.clear();
  m_outOfPlaneMonitors.clear();
  m_chiralities.clear();
  m_doubleBondConfigurations.clear();
  m_shells.clear();
}

void Chain::clearDerivedData() {
  dropDerivedStructures();
  // The molecule's lists are gathered from the chains, so they go too.
  if (m_molecule) m_molecule->clearCaches();
}

void Chain::clearStereoConfiguration() {
  m_chiralities.clear();
  m_doubleBondConfigurations.clear();
  if (m_molecule) m_molecule->clearStereoConfiguration();
}

// Highest symmetry class first; ties keep the atoms' previous order.
bool classRecordLess(const ClassRecord& a, const ClassRecord& b) {
  if (a.symmetryClass != b.symmetryClass) return a.symmetryClass > b.symmetryClass;
  return a.index < b.index;
}

// Chains are ordered by their first atom, so after a reorder of the atoms they follow it.
bool chainLess(const Chain* a, const Chain* b) {
  return a->getAtoms().at(0)->getIndex() < b->getAtoms().at(0)->getIndex();
}

bool checkRing(const AtomSet& ring, const WarningSink& warn) {
  bool ok = true;
  for (Atom* atom : ring) {
    int inside = 0;
    for (const Bond* bond : atom->getBonds()) inside += ring.count(bond->getOtherAtom(atom)) != 0;
    // In a closed ring every atom has two ring neighbours at least.
    if (inside >= 2) continue;
    ok = false;
    if (!warn) continue;
    std::string text = "Incorrect ring, atom " + getElementSymbol(atom->getElement()) +
                       std::to_string(atom->getIndex()) + " has " + std::to_string(inside) +
                       " neighbours in the ring.\nThe ring is";
    for (Atom* member : ring)
      text += " " + getElementSymbol(member->getElement()) + std::to_string(member->getIndex());
    warn(text);
  }
  return ok;
}

}  // namespace conformer::model
