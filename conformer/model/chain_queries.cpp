// Derived per-chain data: stereo maps, bond-distance shells, the peptide backbone and the
// summary.
#include <deque>
#include <ostream>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/chemical_predicates.h"
#include "conformer/model/electron_counts.h"
#include "conformer/model/hydrogen_tools.h"
#include "conformer/model/molecule.h"

namespace conformer::model {

const std::map<Atom*, chirality_values>& Chain::getChiralities() {
  if (m_chiralities.empty() && m_molecule) {
    const auto& classes = m_molecule->getSymmetryClasses();
    for (Atom* atom : m_atoms) {
      const chirality_values c = atom->perceiveChirality(classes);
      // Only stereocentres are kept, so an empty map again reads as not yet perceived.
      if (c != NOT_CHIRAL) m_chiralities[atom] = c;
    }
  }
  return m_chiralities;
}

const std::map<Bond*, EZ_configuration>& Chain::getDoubleBondConfigurations() {
  if (m_doubleBondConfigurations.empty() && m_molecule) {
    const auto& classes = m_molecule->getSymmetryClasses();
    for (Bond* bond : m_bonds) {
      const EZ_configuration c = bond->perceiveConfiguration(classes);
      if (c != NOT_STEREOGENIC) m_doubleBondConfigurations[bond] = c;
    }
  }
  return m_doubleBondConfigurations;
}

const std::vector<AtomSet>& Chain::getAtomsAtBondDistance(const Atom* atom, unsigned n) {
  static const std::vector<AtomSet> none;
  if (!contains(atom)) return none;
  // Indexed by chain index; another size means atoms came or went since.
  if (m_shells.size() != m_atoms.size()) m_shells.assign(m_atoms.size(), {});
  // shells[k] holds the atoms k + 1 bonds away.
  std::vector<AtomSet>& shells = m_shells[atom->getChainIndex()];
  if (shells.size() >= n) return shells;
  if (n == 1) {
    shells.push_back(atom->getNeighbourSet());
    return shells;
  }
  // Extend from the last known shell rather than from the atom again.
  AtomSet visited{const_cast<Atom*>(atom)};
  for (const AtomSet& shell : shells) visited.insert(shell.begin(), shell.end());
  std::deque<std::pair<Atom*, unsigned>> queue;
  if (shells.empty()) {
    shells.resize(1);
    for (Atom* neighbour : atom->getNeighbourSet()) {
      shells[0].insert(neighbour);
      visited.insert(neighbour);
      queue.emplace_back(neighbour, 1);
    }
  } else {
    const unsigned last = static_cast<unsigned>(shells.size());
    // Those atoms are `last` bonds away, so their new neighbours go to shells[last].
    for (Atom* a : shells.back()) queue.emplace_back(a, last);
  }
  shells.resize(n);
  while (!queue.empty()) {
    auto [x, k] = queue.front();
    queue.pop_front();
    if (k >= n) continue;
    for (const Bond* bond : x->getBonds()) {
      Atom* y = bond->getOtherAtom(x);
      if (visited.count(y)) continue;
      shells[k].insert(y);
      if (k + 1 < n) {
        queue.emplace_back(y, k + 1);
        visited.insert(y);
      }
    }
  }
  return shells;
}

bool Chain::isBackboneAtom(const Atom* atom) {
  if (!atom) return false;
  Atom* a = const_cast<Atom*>(atom);
  // Until the backbone is perceived, m_backboneHits keeps the atoms already found, so an
  // oxygen asking about its carbonyl carbon need not work it out again.
  if (m_backbonePerceived) return m_backboneAtoms.count(a) != 0;
  if (m_backboneHits.count(a)) return true;
  const int e = atom->getElement();
  if (e != 1 && e != 6 && e != 7 && e != 8) return false;
  // An alpha carbon passes; so do its carbonyl carbon, its sp3 nitrogen and its hydrogens,
  // and then the terminal oxygens of a backbone carbonyl carbon.
  bool passes = isAlphaCarbon(atom);
  for (std::size_t i = 0; !passes && i < atom->getBonds().size(); ++i) {
    const Atom* other = atom->getBonds()[i]->getOtherAtom(atom);
    if (isAlphaCarbon(other)) {
      passes =
          isCarbonylCarbon(atom) || (e == 7 && perceiveHybridization(atom, true) == kSp3) || e == 1;
    }
    if (!passes && atom->getBonds().size() == 1 && isCarbonylCarbon(other) && isBackboneAtom(other))
      passes = isCarbonylOxygen(atom) || isCarboxylicAcidOxygen(atom);
  }
  if (passes) m_backboneHits.insert(a);
  return passes;
}

bool Chain::isBackboneBond(const Bond* bond) {
  return isBackboneAtom(bond->getFirstAtom()) && isBackboneAtom(bond->getSecondAtom());
}

const AtomSet& Chain::getBackboneAtoms() {
  if (!m_backbonePerceived) {
    m_backboneAtoms.clear();
    m_backboneHits.clear();
    if (!m_atoms.empty()) {
      std::vector<bool> seen(m_atoms.size(), false);
      std::deque<Atom*> queue{m_atoms.front()};
      seen[0] = true;
      while (!queue.empty()) {
        Atom* a = queue.front();
        queue.pop_front();
        if (isBackboneAtom(a)) m_backboneAtoms.insert(a);
        for (const Bond* bond : a->getBonds()) {
          Atom* b = bond->getOtherAtom(a);
          if (seen[b->getChainIndex()]) continue;
          seen[b->getChainIndex()] = true;
          queue.push_back(b);
        }
      }
    }
    // The hits served only this walk; from now on the backbone set answers.
    m_backboneHits.clear();
    m_backbonePerceived = true;
  }
  return m_backboneAtoms;
}

void Chain::addHydrogens() {
  // The list grows while it is walked; the new hydrogens fail the element test.
  for (std::size_t i = 0; i < m_atoms.size(); ++i)
    if (m_atoms[i]->getElement() > 1) addMissingHydrogens(m_atoms[i], -1.0);
}

std::ostream& operator<<(std::ostream& out, Chain& chain) {
  const unsigned rotatable = chain.getNumberOfRotatableBonds();
  const std::size_t systems = chain.getRingSystems().size();
  out << "  Name: " << chain.getName() << std::endl;
  out << "Charge: " << chain.getFormalCharge() << std::endl;
  out << "  Mass: " << chain.getMass() << std::endl;
  out << "Contains " << chain.getAtoms().size() << " atoms and " << chain.getBonds().size()
      << " bonds." << std::endl;
  out << "Contains " << systems << " ring system(s) and " << rotatable << " rotatable bond(s)."
      << std::endl;
  out << "Atoms:" << std::endl;
  return out;
}

}  // namespace conformer::model
