#include "conformer/formats/stereo_checks.h"

#include <map>
#include <set>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"
#include "conformer/model/stereo_inverters.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

bool isSpecified(chirality_values c) {
  return c != UNKNOWN_CHIRALITY && c != UNDEF_CHIRALITY;
}

// Reflects every atom through the plane that holds `centre`, the molecule's centroid and the
// centre's first neighbour, keeping the centroid in place.
void mirror(Molecule& molecule, const Atom& centre) {
  const Coordinate m = molecule.getCentroid();
  const Coordinate c = centre.getPosition();
  const std::vector<Atom*> neighbours = centre.getNeighbours();
  if (neighbours.empty()) return;
  const Coordinate d = neighbours[0]->getPosition() - c;
  Coordinate n = cross(m - c, d);
  // A centroid on the line through the centre and that neighbour leaves no plane; the
  // plane of the centre and its first two neighbours inverts the molecule just as well.
  if (n.squaredLength() == 0.0 && neighbours.size() > 1)
    n = cross(neighbours[1]->getPosition() - c, d);
  n.normalize();
  for (const auto& atom : molecule.getAtoms()) {
    Coordinate& x = atom->getPosition();
    x -= 2.0 * (dot(n, x) - dot(n, c)) * n;
  }
  molecule.moveCentroidTo(m);
}

}  // namespace

void correctStereochemistry(Molecule* molecule) {
  if (!molecule) return;
  // Perceive afresh from the present geometry, not from what a cache kept.
  for (const auto& chain : molecule->getChains()) chain->clearStereoConfiguration();
  const std::map<Bond*, EZ_configuration> configurations = molecule->getDoubleBondConfigurations();
  std::map<Atom*, chirality_values> fixed = molecule->getChiralities();
  if (configurations.empty() && fixed.empty()) return;

  std::vector<std::shared_ptr<StereoInverter>> inverters;
  std::vector<std::shared_ptr<PyramidInverter>> pyramids;
  molecule->getStereoInverters(inverters);
  molecule->getPyramidInverters(pyramids);
  // What remains are the centres no inverter can change.
  for (const auto& inverter : inverters) fixed.erase(inverter->getCenterAtom());
  for (const auto& pyramid : pyramids) fixed.erase(pyramid->getCenterAtom());

  // The centres that no inverter can change decide whether the whole molecule is mirrored.
  std::set<Chain*> toClear;
  const Atom* lowest = nullptr;
  int specified = 0;
  int wrong = 0;
  for (const auto& [atom, perceived] : fixed) {
    if (!lowest || atom->getIndex() < lowest->getIndex()) lowest = atom;
    if (!isSpecified(atom->getStoredChirality())) continue;
    ++specified;
    wrong += perceived != atom->getStoredChirality();
  }
  // Mirroring flips every one of these centres at once, so one test decides for all.
  if (lowest && (wrong == 1 || (wrong == specified && specified >= 1))) {
    mirror(*molecule, *lowest);
    for (const auto& chain : molecule->getChains()) toClear.insert(chain.get());
  }

  std::vector<int> states(inverters.size(), 0);
  std::vector<StereoInverter*> unlocked;
  for (std::size_t k = 0; k < inverters.size(); ++k) {
    StereoInverter& inverter = *inverters[k];
    if (Atom* centre = inverter.getCenterAtom()) {
      const chirality_values stored = centre->getStoredChirality();
      if (isSpecified(stored) && molecule->getChirality(centre) != stored) {
        states[k] = 1;
        toClear.insert(centre->getChain());
      }
    } else if (Bond* bond = inverter.getDoubleBond()) {
      const EZ_configuration stored = bond->getConfiguration();
      const auto perceived = configurations.find(bond);
      if ((stored == E || stored == Z) && perceived != configurations.end() &&
          perceived->second != stored) {
        states[k] = 1;
        toClear.insert(bond->getChain());
      }
    }
    // A locked inverter is opened for the one move it must make, then locked again below.
    if (states[k] && inverter.isLocked()) {
      unlocked.push_back(&inverter);
      inverter.setLocked(false);
      inverter.setMovedAtomCount(0);
    }
  }
  // One cursor runs through the states of all trees, in the order they were listed.
  std::vector<std::shared_ptr<StereoInverterTree>> trees;
  molecule->getStereoInverterTrees(trees);
  const int* cursor = states.data();
  for (const auto& tree : trees)
    if (tree->root) tree->root->setStates(cursor, nullptr);
  for (StereoInverter* inverter : unlocked) {
    // The move is done: the transform starts again from identity.
    inverter->getTransform() = Transform();
    inverter->setMovedAtomCount(0);
    inverter->setLocked(true);
  }

  // A pyramid inversion can change the perception of its neighbours, hence the passes.
  for (int pass = 0; pass < 6 && !pyramids.empty(); ++pass) {
    bool inverted = false;
    for (const auto& pyramid : pyramids) {
      Atom* centre = pyramid->getCenterAtom();
      const chirality_values stored = centre->getStoredChirality();
      if (!isSpecified(stored)) continue;
      const chirality_values perceived = molecule->getChirality(centre);
      if (perceived == NOT_CHIRAL || perceived == stored) continue;
      const bool locked = pyramid->isLocked();
      pyramid->setLocked(false);
      pyramid->invert();
      pyramid->setLocked(locked);
      if (locked) pyramid->getTransform() = Transform();
      centre->getChain()->clearStereoConfiguration();
      inverted = true;
    }
    if (!inverted) break;
  }
  for (Chain* chain : toClear) chain->clearStereoConfiguration();
}

bool checkStereochemistry(Molecule* molecule, std::vector<Atom*>* wrongAtoms,
                          std::vector<Bond*>* wrongBonds) {
  std::vector<Atom*> localAtoms;
  std::vector<Bond*> localBonds;
  std::vector<Atom*>& atoms = wrongAtoms ? *wrongAtoms : localAtoms;
  std::vector<Bond*>& bonds = wrongBonds ? *wrongBonds : localBonds;
  atoms.clear();
  bonds.clear();
  if (!molecule) return false;
  // Perceive afresh from the present geometry.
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

}  // namespace conformer::formats
