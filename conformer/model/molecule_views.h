// Views of a molecule as a plain atom list: its heavy atoms or its ring atoms, for
// comparing conformers and matching symmetric atoms.
#pragma once

#include <vector>

#include "conformer/model/handle_order.h"

namespace conformer::model {

class Atom;
class Molecule;

// The list is built on the first call that finds it empty and never refreshed: a view
// serves one comparison of a molecule that does not change meanwhile. A view does not own
// its molecule.
class MatchMolWrapper {
 public:
  virtual ~MatchMolWrapper();
  virtual const std::vector<Atom*>& getAtoms() = 0;
};

// Atoms other than dummies and plain hydrogens (one bond, no charge, no isotope).
class HeavyAtomMolecule : public MatchMolWrapper {
 public:
  explicit HeavyAtomMolecule(Molecule* molecule) : m_molecule(molecule) {}
  const std::vector<Atom*>& getAtoms() override;

 private:
  Molecule* m_molecule;
  std::vector<Atom*> m_atoms;
};

// The ring atoms.
class RingAtomMolecule : public MatchMolWrapper {
 public:
  explicit RingAtomMolecule(Molecule* molecule) : m_molecule(molecule) {}
  const std::vector<Atom*>& getAtoms() override;

 private:
  Molecule* m_molecule;
  std::vector<Atom*> m_atoms;
};

}  // namespace conformer::model
