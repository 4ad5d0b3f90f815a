#include "conformer/formats/stereo_checks.h"

#include <map>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"

namespace molecule {

namespace {

bool isSpecified(chirality_values c) {
  return c != UNKNOWN_CHIRALITY && c != UNDEF_CHIRALITY;
}

}  // namespace

bool checkStereochemistry(Molecule* molecule, std::vector<Atom*>* wrongAtoms,
                          std::vector<Bond*>* wrongBonds) {
  std::vector<Atom*> localAtoms;
  std::vector<Bond*> localBonds;
  std::vector<Atom*>& atoms = wrongAtoms ? *wrongAtoms : localAtoms;
  std::vector<Bond*>& bonds = wrongBonds ? *wrongBonds : localBonds;
  atoms.clear();
  bonds.clear();
  if (!molecule) return false;
  for (const auto& chain : molecule->getChains()) chain->clearStereoConfiguration();
  for (const auto& [bond, perceived] : molecule->getDoubleBondConfigurations())
    if (bond->getConfiguration() != UNDEF_DOUBLEBOND && bond->getConfiguration() != perceived)
      bonds.push_back(bond);
  for (const auto& [atom, perceived] : molecule->getChiralities())
    if (isSpecified(atom->getStoredChirality()) && atom->getStoredChirality() != perceived)
      atoms.push_back(atom);
  return atoms.empty() && bonds.empty();
}

void storeStereochemistry(Molecule* molecule) {
  if (!molecule) return;
  const auto chiralities = molecule->getChiralities();
  const auto configurations = molecule->getDoubleBondConfigurations();
  for (const auto& [atom, perceived] : chiralities)
    if (perceived != UNDEF_CHIRALITY) atom->setChirality(perceived);
  for (const auto& [bond, perceived] : configurations)
    if (perceived != UNDEF_DOUBLEBOND) bond->setConfiguration(perceived);
}

void clearStereochemistry(Molecule* molecule) {
  if (!molecule) return;
  const auto chiralities = molecule->getChiralities();
  const auto configurations = molecule->getDoubleBondConfigurations();
  for (const auto& [atom, perceived] : chiralities) atom->setChirality(UNDEF_CHIRALITY);
  for (const auto& [bond, perceived] : configurations) bond->setConfiguration(UNDEF_DOUBLEBOND);
}

}  // namespace molecule
