// Totals, geometry, dipole, molecule-wide lists and the summary of a molecule.
#include <limits>
#include <ostream>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/canonical_smiles.h"
#include "conformer/model/chain.h"
#include "conformer/model/hooks.h"
#include "conformer/model/molecule.h"
#include "conformer/model/not_installed_error.h"
#include "conformer/model/stereo_inverters.h"
#include "conformer/model/torsion_tree.h"

namespace conformer::model {

double Molecule::getMass() const {
  double mass = 0.0;
  for (const auto& a : m_atoms) mass += a->getMass();
  return mass;
}

int Molecule::getFormalCharge() const {
  int charge = 0;
  for (const auto& a : m_atoms) charge += a->getFormalCharge();
  return charge;
}

int Molecule::getMultiplicity() const {
  // A multiplicity stored from a file wins over the one summed from the atoms.
  if (m_multiplicity != 0) return m_multiplicity;
  // Each open-shell atom adds its unpaired spins (multiplicity - 1); high spin overall.
  int multiplicity = 1;
  for (const auto& a : m_atoms)
    if (a->getUnpairedElectrons() != 0) multiplicity += static_cast<int>(a->getMultiplicity()) - 1;
  return multiplicity;
}

bool Molecule::isReaction() const {
  bool product = false, reactant = false;
  for (const auto& c : m_chains) {
    // Roles 2 and 4: reactant and product; agents alone make no reaction.
    product = product || c->getReactionRole() == 4;
    reactant = reactant || c->getReactionRole() == 2;
  }
  return product && reactant;
}

unsigned Molecule::getNumberOfRotatableBonds() const {
  unsigned n = 0;
  for (const auto& c : m_chains) n += c->getNumberOfRotatableBonds();
  return n;
}

unsigned Molecule::getNumberOfHeavyAtoms() const {
  unsigned n = 0;
  // Neither hydrogens nor dummies (element 0) count as heavy.
  for (const auto& a : m_atoms) n += a->getElement() > 1;
  return n;
}

unsigned Molecule::getNumberOfHeavyAtomBonds() const {
  unsigned n = 0;
  for (const auto& b : m_bonds) n += b->isHeavyAtomBond();
  return n;
}

unsigned Molecule::getNumberOfRingAtoms() const {
  unsigned n = 0;
  for (const auto& a : m_atoms) n += a->isInRing();
  return n;
}

unsigned Molecule::getNumberOfRingBonds() const {
  unsigned n = 0;
  for (const auto& b : m_bonds) n += b->isInRing();
  return n;
}

int Molecule::getNumberOfRingClosures() const {
  // Cyclomatic number: bonds - atoms + connected components.
  return static_cast<int>(m_bonds.size()) - static_cast<int>(m_atoms.size()) +
         static_cast<int>(m_chains.size());
}

void Molecule::getHeavyAtoms(std::vector<Atom*>& atoms) const {
  atoms.clear();
  for (const auto& a : m_atoms)
    if (a->getElement() > 1) atoms.push_back(a.get());
}

void Molecule::getCenterOfMass(double& x, double& y, double& z) const {
  const Coordinate c = getCenterOfMass();
  x = c.x;
  y = c.y;
  z = c.z;
}

Coordinate Molecule::getCenterOfMass() const {
  Coordinate sum;
  double total = 0.0;
  for (const auto& a : m_atoms) {
    sum += a->getPosition() * a->getMass();
    total += a->getMass();
  }
  // No mass at all (no atoms, or dummies only): the origin, rather than a division by zero.
  return total == 0.0 ? sum : sum / total;
}

Coordinate Molecule::getCentroid() const {
  Coordinate sum;
  for (const auto& a : m_atoms) sum += a->getPosition();
  // An empty molecule has no centroid; NaN says so rather than a plausible origin.
  if (m_atoms.empty()) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, nan};
  }
  return sum * (1.0 / static_cast<double>(m_atoms.size()));
}

void Molecule::translate(const Coordinate& shift) {
  for (auto& a : m_atoms) a->getPosition() += shift;
}

void Molecule::transform(const Matrix33& m) {
  for (auto& a : m_atoms) {
    const Coordinate& p = a->getPosition();
    // Row vector times matrix: m's rows are the images of the axes.
    a->setPosition({p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0),
                    p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1),
                    p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2)});
  }
}

void Molecule::moveCentroidTo(const Coordinate& target) {
  translate(target - getCentroid());
}

void Molecule::computeDipoleMoment() {
  m_dipole = {};
  // About the centre of mass, so a charged molecule's moment does not hang on the origin
  // (for a neutral one the choice does not matter). Charges in e, positions in Å, moment in D.
  const Coordinate centre = getCenterOfMass();
  for (const auto& a : m_atoms) m_dipole += (a->getPosition() - centre) * a->getPartialCharge();
  m_dipole *= kDebyePerElectronAngstrom;
  m_dipoleValid = true;
}

const Coordinate& Molecule::getDipoleMoment() {
  if (!m_dipoleValid) computeDipoleMoment();
  return m_dipole;
}

const RingList& Molecule::getAromaticRings() {
  // An empty list is taken as not yet perceived; a molecule with no aromatic ring asks its
  // chains again each time, and they keep their own results.
  if (m_aromaticRings.empty())
    for (auto& c : m_chains) {
      const RingList& rings = c->perceiveAromaticity();
      m_aromaticRings.insert(m_aromaticRings.end(), rings.begin(), rings.end());
    }
  return m_aromaticRings;
}

const std::map<Atom*, chirality_values>& Molecule::getChiralities() {
  // As with the aromatic rings, an empty map is read as not yet gathered.
  if (m_chiralities.empty())
    for (auto& c : m_chains)
      m_chiralities.insert(c->getChiralities().begin(), c->getChiralities().end());
  return m_chiralities;
}

const std::map<Bond*, EZ_configuration>& Molecule::getDoubleBondConfigurations() {
  if (m_doubleBondConfigurations.empty())
    for (auto& c : m_chains) {
      const auto& configurations = c->getDoubleBondConfigurations();
      m_doubleBondConfigurations.insert(configurations.begin(), configurations.end());
    }
  return m_doubleBondConfigurations;
}

void Molecule::getStereoInverterTrees(
    std::vector<std::shared_ptr<StereoInverterTree>>& trees) const {
  for (const auto& chain : m_chains)
    if (auto tree = chain->getStereoInverterTree()) trees.push_back(tree);
}

void Molecule::getStereoInverters(std::vector<std::shared_ptr<StereoInverter>>& inverters) const {
  for (const auto& chain : m_chains)
    if (auto tree = chain->getStereoInverterTree(); tree && tree->root)
      tree->root->appendNodes(inverters);
}

void Molecule::getPyramidInverters(std::vector<std::shared_ptr<PyramidInverter>>& inverters) const {
  for (const auto& chain : m_chains) {
    const auto& own = chain->getPyramidInverters();
    inverters.insert(inverters.end(), own.begin(), own.end());
  }
}

void Molecule::getTorsionAngles(std::vector<double>& angles) const {
  // Chain by chain in the order setTorsionAngles() reads them back.
  for (const auto& chain : m_chains)
    if (auto tree = chain->getTorsionTree(); tree && tree->root) tree->root->getValues(angles);
}

void Molecule::setTorsionAngles(const double* values, const Transform* start) {
  // One cursor runs through all chains, so each tree takes its values after the last one's.
  const double* cursor = values;
  for (const auto& chain : m_chains)
    if (auto tree = chain->getTorsionTree(); tree && tree->root)
      tree->root->setValues(cursor, start);
}

void Molecule::setTorsionAngles(const std::vector<double>& values) {
  // A list of the wrong length would leave trees half set; such a call changes nothing.
  if (values.size() == getNumberOfRotatableBonds()) setTorsionAngles(values.data());
}

void Molecule::getTorsionBonds(Set<Bond*>& bonds) const {
  for (const auto& chain : m_chains) chain->getTorsionBonds(bonds);
}

void Molecule::getTorsionTrees(std::vector<std::shared_ptr<TorsionTree>>& trees) const {
  for (const auto& chain : m_chains)
    if (auto tree = chain->getTorsionTree()) trees.push_back(tree);
}

void Molecule::getTorsions(std::vector<std::shared_ptr<Torsion>>& torsions) const {
  for (const auto& chain : m_chains)
    if (auto tree = chain->getTorsionTree())
      torsions.insert(torsions.end(), tree->torsions.begin(), tree->torsions.end());
}

void Molecule::getFlippers(std::vector<std::shared_ptr<Flipper>>& flippers, int maxRingSize,
                           int maxFlipDistance) const {
  for (const auto& chain : m_chains) {
    const auto& own = chain->getFlippers(maxRingSize, maxFlipDistance);
    flippers.insert(flippers.end(), own.begin(), own.end());
  }
}

namespace {

// Fills an empty molecule-wide cache from every chain, whole or not at all.
template <class List, class ChainList>
const List& gathered(List& cache, const std::vector<std::unique_ptr<Chain>>& chains,
                     ChainList (Chain::*list)()) {
  // Empty means not yet gathered; a molecule without any such monitor gathers again each time.
  if (!cache.empty()) return cache;
  List all;
  for (const auto& chain : chains) {
    const auto& own = ((*chain).*list)();
    all.insert(all.end(), own.begin(), own.end());
  }
  cache = std::move(all);
  return cache;
}

}  // namespace

const std::vector<std::shared_ptr<TorsionMonitor>>& Molecule::getTorsionMonitors() {
  return gathered(m_torsionMonitors, m_chains, &Chain::getTorsionMonitors);
}

const std::vector<std::shared_ptr<AngleMonitor>>& Molecule::getAngleMonitors() {
  return gathered(m_angleMonitors, m_chains, &Chain::getAngleMonitors);
}

const std::vector<std::shared_ptr<OutOfPlaneMonitor>>& Molecule::getOutOfPlaneMonitors() {
  return gathered(m_outOfPlaneMonitors, m_chains, &Chain::getOutOfPlaneMonitors);
}

const std::string& Molecule::getSmiles() {
  if (m_canonicalSmiles.empty()) {
    // The writer lives above the model and comes in through the hooks, so the store links none.
    const SmilesWriter& write = hooks().smiles;
    if (!write)
      throw NotInstalledError("Canonical SMILES are not available: no SMILES writer is installed");
    m_canonicalSmiles = write(this);
  }
  return m_canonicalSmiles;
}

AtomSet Molecule::getBackboneAtoms() const {
  AtomSet atoms;
  for (const auto& chain : m_chains) {
    const AtomSet& own = chain->getBackboneAtoms();
    atoms.insert(own.begin(), own.end());
  }
  return atoms;
}

RingList Molecule::getRings() const {
  RingList rings;
  for (const auto& c : m_chains) {
    const RingList& chainRings = c->getRings();
    rings.insert(rings.end(), chainRings.begin(), chainRings.end());
  }
  return rings;
}

RingList Molecule::getRingSystems() const {
  RingList systems;
  for (const auto& c : m_chains) {
    const RingList& chainSystems = c->getRingSystems();
    systems.insert(systems.end(), chainSystems.begin(), chainSystems.end());
  }
  return systems;
}

std::vector<std::vector<int>> Molecule::getAdjacencyMatrix() const {
  // 0-based atom indices on both axes, filled symmetrically.
  std::vector<std::vector<int>> matrix(m_atoms.size(), std::vector<int>(m_atoms.size(), 0));
  for (const auto& b : m_bonds) {
    const unsigned i = b->getFirstAtom()->getIndex(), j = b->getSecondAtom()->getIndex();
    matrix[i][j] = matrix[j][i] = 1;
  }
  return matrix;
}

chirality_values Molecule::getChirality(const Atom* atom) {
  // The symmetry classes tell apart neighbours that differ only further out.
  return atom->perceiveChirality(getSymmetryClasses());
}

void Molecule::addHydrogens() {
  // Hydrogens join their atom's chain, so the chain count stays; it is read anew anyway.
  for (std::size_t c = 0; c < m_chains.size(); ++c) m_chains[c]->addHydrogens();
}

bool isBackboneBond(const Bond* bond) {
  return bond && bond->getChain()->isBackboneBond(bond);
}

std::ostream& operator<<(std::ostream& out, const Molecule& m) {
  const Coordinate centre = m.getCenterOfMass();
  out << "  Name: " << m.getName() << std::endl;
  out << "Charge: " << m.getFormalCharge() << std::endl;
  out << "  Mass: " << m.getMass() << std::endl;
  // "Chains" are the connected parts here, not the chains of a protein file.
  out << "Contains " << m.getChains().size() << " chains, " << m.getNumberOfAtoms() << " atoms and "
      << m.getNumberOfBonds() << " bonds" << std::endl;
  out << "Contains " << m.getRingSystems().size() << " ring system(s) and "
      << m.getNumberOfRotatableBonds() << " rotatable bond(s)." << std::endl;
  out << "Center of mass is @{" << centre.x << ", " << centre.y << ", " << centre.z << "}"
      << std::endl;
  return out;
}

}  // namespace conformer::model
