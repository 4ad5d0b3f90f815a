#include "conformer/formats/mdl_stereo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/matrix33.h"
#include "conformer/model/molecule.h"
#include "conformer/model/numeric_utilities.h"
#include "conformer/model/quaternion.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

// The plane through a stereocentre's bond partners; its normal points to positive z where
// it can, so that "up" means towards the viewer of a drawing in the xy plane, as every MDL
// reader takes it.
bool fitPlane(const Atom* centre, Plane& plane) {
  const auto& bonds = centre->getBonds();
  if (bonds.empty()) return false;
  std::vector<const Atom*> atoms;
  Coordinate sum;
  for (const Bond* bond : bonds) {
    const Atom* partner = bond->getOtherAtom(centre);
    atoms.push_back(partner);
    sum += partner->getPosition();
  }
  atoms.push_back(centre);
  const Coordinate middle = sum / static_cast<double>(bonds.size());
  Coordinate values;
  Coordinate vectors[3];
  if (!computePrincipalAxes(atoms, middle, values, vectors)) return false;
  // A flat fit is needed: the two larger spreads must be real, the smallest gives the normal.
  if (values.y < zeroTolerance || values.z < zeroTolerance) return false;
  Coordinate normal = vectors[0];
  if (normal.z < 0.0) normal = -normal;
  plane.set(middle, normal);
  return true;
}

// R or S as the writer annotates it: the perceived value, or the stored one where the
// coordinates leave it undetermined.
chirality_values annotatedChirality(const Atom* atom, chirality_values perceived) {
  const chirality_values c = perceived == UNDEF_CHIRALITY ? atom->getStoredChirality() : perceived;
  return (c == R || c == S) ? c : UNDEF_CHIRALITY;
}

// The stereocentres in atom order, so that output does not depend on where atoms happen to
// lie in memory.
std::vector<std::pair<Atom*, chirality_values>> annotatedCentres(Molecule& molecule) {
  std::vector<std::pair<Atom*, chirality_values>> centres;
  for (const auto& [atom, perceived] : molecule.getChiralities()) {
    const chirality_values c = annotatedChirality(atom, perceived);
    if (c != UNDEF_CHIRALITY) centres.emplace_back(atom, c);
  }
  std::sort(centres.begin(), centres.end(),
            [](const auto& a, const auto& b) { return a.first->getIndex() < b.first->getIndex(); });
  return centres;
}

// +1 or -1: how the neighbours in file order (hydrogens last) relate to their order by
// symmetry class, which the signed volume uses; 0 when classes repeat or fewer than three
// neighbours remain.
int neighbourOrderSign(const Atom* atom, const std::map<Atom*, std::int64_t>& classes,
                       std::size_t atomCount) {
  std::vector<std::pair<std::int64_t, std::int64_t>> records;
  std::set<std::int64_t> seen;
  for (Atom* neighbour : atom->getNeighbours()) {
    const auto it = classes.find(neighbour);
    const std::int64_t symmetryClass = it == classes.end() ? 0 : it->second;
    if (!seen.insert(symmetryClass).second) return 0;
    std::int64_t key = neighbour->getIndex();
    if (neighbour->getElement() == 1) key += static_cast<std::int64_t>(atomCount);
    records.emplace_back(symmetryClass, key);
  }
  if (records.size() < 3) return 0;
  std::sort(records.begin(), records.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  return rangePermutationParity(records.begin(), records.end());
}

// MDL parity 1: seen from the side away from the highest-numbered neighbour (hydrogens count
// highest, an implicit hydrogen or lone pair highest of all), the others run clockwise in
// file order. Over the neighbours in file order the model's signed volume is negative for
// parity 1 with four neighbours; with three it takes the centre as its first point, which
// turns the sign.
bool fileOrderVolumeNegative(int parity, std::size_t neighbours) {
  return neighbours == 3 ? parity != 1 : parity == 1;
}

}  // namespace

bool computePrincipalAxes(const std::vector<const Atom*>& atoms, const Coordinate& centre,
                          Coordinate& eigenvalues, Coordinate (&eigenvectors)[3]) {
  eigenvalues = Coordinate();
  std::vector<Coordinate> positions;
  for (const Atom* atom : atoms) positions.push_back(atom->getPosition());
  Matrix33 scatter;
  if (!scatterMatrix(positions, centre, scatter)) return false;
  Coordinate values;
  Matrix33 vectors;
  getEigenDecomposition(scatter, values, vectors);
  // Equal eigenvalues leave the axes undetermined.
  if (values.x == values.y && values.y == values.z) return false;
  eigenvalues = values;
  for (int k = 0; k < 3; ++k) eigenvectors[k] = {vectors(0, k), vectors(1, k), vectors(2, k)};
  return true;
}

void assignChiralitiesFromWedges(Molecule& molecule, const WedgeList& wedges) {
  const std::map<Atom*, std::int64_t> classes = molecule.getSymmetryClasses();
  for (const auto& [centreIndex, partners] : wedges) {
    Atom* centre = molecule.getAtom(centreIndex);
    // A centre the coordinates already settle (a 3D file) keeps what they say.
    if (std::fabs(centre->computeSignedVolume(classes)) > zeroTolerance) continue;
    Plane plane;
    if (!fitPlane(centre, plane)) continue;
    std::vector<std::pair<Atom*, Coordinate>> moved;
    for (const WedgePartner& partner : partners) {
      Atom* atom = molecule.getAtom(partner.atom);
      moved.emplace_back(atom, atom->getPosition());
      // Each wedged partner is lifted one Å off the drawing's plane, up or down, for the volume.
      atom->getPosition() += partner.up ? plane.normal : -plane.normal;
    }
    const double v = centre->computeSignedVolume(classes);
    centre->setChirality(std::fabs(v) <= zeroTolerance ? UNDEF_CHIRALITY : v < 0.0 ? R : S);
    // In reverse, so that an atom listed twice ends where it began.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) it->first->setPosition(it->second);
  }
}

void assignChiralitiesFromParities(Molecule& molecule, const ParityMap& parities) {
  std::map<Atom*, std::int64_t> classes;
  molecule.computeSymmetryClasses(classes);
  const std::size_t atomCount = molecule.getNumberOfAtoms();
  for (const auto& [atomIndex, parity] : parities) {
    Atom* atom = molecule.getAtom(atomIndex);
    const int sign = neighbourOrderSign(atom, classes, atomCount);
    if (sign == 0) continue;
    // R is a negative volume over the neighbours in class order; the sign relates the two
    // orders.
    const bool negative = fileOrderVolumeNegative(parity, atom->getBonds().size());
    atom->setChirality(negative == (sign == 1) ? R : S);
  }
}

ParityMap computeStereoParities(Molecule& molecule) {
  // The neighbours are ranked as the reader ranks them, hydrogens included: leaving the
  // hydrogen out here while the reader counts it would mirror every centre whose hydrogen
  // has the lowest symmetry class.
  ParityMap parities;
  const auto centres = annotatedCentres(molecule);
  const std::map<Atom*, std::int64_t>& classes = molecule.getSymmetryClasses();
  const std::size_t atomCount = molecule.getNumberOfAtoms();
  for (const auto& [atom, c] : centres) {
    const int sign = neighbourOrderSign(atom, classes, atomCount);
    if (sign == 0) continue;
    const bool negative = (c == R) == (sign == 1);
    const bool parityOne = fileOrderVolumeNegative(1, atom->getBonds().size()) == negative;
    parities[atom->getIndex()] = parityOne ? 1 : 2;
  }
  return parities;
}

WedgeChoice chooseWedgeBonds(Molecule& molecule, const WarningSink& warn) {
  WedgeChoice chosen;
  const auto centres = annotatedCentres(molecule);
  const std::map<Atom*, chirality_values>& chiralities = molecule.getChiralities();
  const std::map<Atom*, std::int64_t> classes = molecule.getSymmetryClasses();
  for (const auto& [centre, c] : centres) {
    std::vector<std::pair<int, Bond*>> candidates;
    for (Bond* bond : centre->getBonds()) {
      if (bond->getType() != SINGLEBOND || chosen.count(bond->getIndex()) != 0) continue;
      Atom* partner = bond->getOtherAtom(centre);
      // Lowest score first: a partner that is no stereocentre itself, outside rings, and of a
      // heavier element is wedged before the others.
      int score = (chiralities.count(partner) != 0 ? 1200 : 200) - partner->getElement();
      if (bond->isInRing()) score += 500;
      candidates.emplace_back(score, bond);
    }
    if (candidates.empty()) {
      if (warn)
        warn("Unable to select a wedge bond for stereocenter " +
             std::to_string(centre->getIndex()));
      continue;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Plane plane;
    if (!fitPlane(centre, plane)) continue;
    for (const auto& [score, bond] : candidates) {
      Atom* partner = bond->getOtherAtom(centre);
      const Coordinate original = partner->getPosition();
      partner->getPosition() += plane.normal;
      const double v = centre->computeSignedVolume(classes);
      partner->setPosition(original);
      if (std::fabs(v) < zeroTolerance) continue;
      chosen[bond->getIndex()] = {centre->getIndex(), (v >= 0.0) == (c == R)};
      break;
    }
  }
  return chosen;
}

}  // namespace conformer::formats
