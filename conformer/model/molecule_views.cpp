#include "conformer/model/molecule_views.h"

#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"

namespace conformer::model {

MatchMolWrapper::~MatchMolWrapper() = default;

const std::vector<Atom*>& HeavyAtomMolecule::getAtoms() {
  if (!m_atoms.empty()) return m_atoms;
  // About half of a typical organic molecule's atoms are hydrogens.
  m_atoms.reserve(m_molecule->getNumberOfAtoms() / 2);
  for (const auto& atom : m_molecule->getAtoms()) {
    const int e = atom->getElement();
    // Hydrogens that carry something of their own (charge, isotope, no bond or several) stay in
    // the view; dummy atoms never do.
    const bool plainHydrogen = e == 1 && atom->getFormalCharge() == 0 && atom->getIsotope() == -1 &&
                               atom->getBonds().size() == 1;
    if (e > 0 && !plainHydrogen) m_atoms.push_back(atom.get());
  }
  return m_atoms;
}

const std::vector<Atom*>& RingAtomMolecule::getAtoms() {
  if (!m_atoms.empty()) return m_atoms;
  for (const auto& atom : m_molecule->getAtoms())
    if (atom->isInRing()) m_atoms.push_back(atom.get());
  return m_atoms;
}

}  // namespace conformer::model
