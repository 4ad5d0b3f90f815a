// What a chain builds through other libraries: the conformer search's torsion tree,
// inverters and ring flippers, and the force field's geometry monitors, in the chain's order.
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/hooks.h"
#include "conformer/model/monitors.h"
#include "conformer/model/not_installed_error.h"
#include "conformer/model/ring_flipper.h"
#include "conformer/model/stereo_inverters.h"
#include "conformer/model/torsion_tree.h"

namespace conformer::model {

bool isRotatableBond(const Bond* bond) {
  // Single, with other neighbours at both ends, and in no ring: turning it moves something.
  return bond && bond->getType() == SINGLEBOND && bond->getFirstAtom()->getBonds().size() >= 2 &&
         bond->getSecondAtom()->getBonds().size() >= 2 && !bond->isInRing();
}

std::shared_ptr<TorsionTree> Chain::getTorsionTree() {
  if (!m_torsionTree) {
    const TorsionTreeBuilder& build = hooks().torsionTree;
    if (!build)
      throw NotInstalledError(
          "The torsion tree is not available: the conformer search has not installed its "
          "builder");
    m_torsionTree = build(*this);
  }
  return m_torsionTree;
}

unsigned Chain::getNumberOfRotatableBonds() {
  if (hooks().torsionTree) {
    const auto tree = getTorsionTree();
    return tree ? static_cast<unsigned>(tree->torsions.size()) : 0u;
  }
  // The tree makes one torsion of each of these bonds, so the count needs no tree.
  unsigned n = 0;
  for (const Bond* bond : m_bonds) n += isRotatableBond(bond);
  return n;
}

void Chain::getTorsionBonds(Set<Bond*>& bonds) {
  const auto tree = getTorsionTree();
  if (!tree) return;
  for (const auto& torsion : tree->torsions)
    if (Bond* bond = torsion->getCentralBond()) bonds.insert(bond);
}

const std::vector<std::shared_ptr<Flipper>>& Chain::getFlippers(int maxRingSize,
                                                                int maxFlipDistance) {
  if (m_flippers.empty()) {
    const RingFlipperBuilder& build = hooks().ringFlippers;
    if (!build)
      throw NotInstalledError(
          "Ring flippers are not available: the conformer search has not installed their "
          "builder");
    std::vector<std::shared_ptr<Flipper>> built;
    build(*this, built, maxRingSize, maxFlipDistance);
    m_flippers = std::move(built);
  }
  return m_flippers;
}

std::shared_ptr<StereoInverterTree> Chain::getStereoInverterTree() {
  if (!m_stereoInverterTree && hooks().inverters.buildStereoInverterTree)
    m_stereoInverterTree = hooks().inverters.buildStereoInverterTree(*this);
  return m_stereoInverterTree;
}

const std::vector<std::shared_ptr<PyramidInverter>>& Chain::getPyramidInverters() {
  if (m_pyramidInverters.empty() && hooks().inverters.buildPyramidInverters)
    hooks().inverters.buildPyramidInverters(*this, m_pyramidInverters);
  return m_pyramidInverters;
}

// The lists are filled whole or not at all, so a factory that fails leaves no partial list
// that would pass for a built one.
const std::vector<std::shared_ptr<TorsionMonitor>>& Chain::getTorsionMonitors() {
  if (!m_torsionMonitors.empty()) return m_torsionMonitors;
  std::vector<std::shared_ptr<TorsionMonitor>> built;
  std::vector<Atom*> nearSide, farSide;
  for (Bond* bond : m_bonds) {
    Atom* b = bond->getFirstAtom();
    Atom* c = bond->getSecondAtom();
    // A terminal end gives no torsion.
    if (b->getBonds().size() == 1 || c->getBonds().size() == 1) continue;
    b->getNeighbours(nearSide);
    c->getNeighbours(farSide);
    // Nothing keeps a and d apart: a three-membered ring names one atom at both ends.
    for (Atom* a : nearSide) {
      if (a == c) continue;
      for (Atom* d : farSide)
        if (d != b) built.push_back(TorsionMonitor::create(a, b, c, d));
    }
  }
  m_torsionMonitors = std::move(built);
  return m_torsionMonitors;
}

const std::vector<std::shared_ptr<AngleMonitor>>& Chain::getAngleMonitors() {
  if (!m_angleMonitors.empty()) return m_angleMonitors;
  std::vector<std::shared_ptr<AngleMonitor>> built;
  std::vector<Atom*> neighbours;
  for (Atom* atom : m_atoms) {
    atom->getNeighbours(neighbours);
    for (std::size_t i = 0; i < neighbours.size(); ++i)
      for (std::size_t j = i + 1; j < neighbours.size(); ++j)
        built.push_back(AngleMonitor::create(neighbours[i], atom, neighbours[j]));
  }
  m_angleMonitors = std::move(built);
  return m_angleMonitors;
}

const std::vector<std::shared_ptr<OutOfPlaneMonitor>>& Chain::getOutOfPlaneMonitors() {
  if (!m_outOfPlaneMonitors.empty()) return m_outOfPlaneMonitors;
  std::vector<std::shared_ptr<OutOfPlaneMonitor>> built;
  std::vector<Atom*> n;
  for (Atom* atom : m_atoms) {
    // Three neighbours: a centre that may be planar, whose pyramid is watched. One neighbour
    // comes of each bond, so the others are not even listed.
    if (atom->getBonds().size() != 3) continue;
    atom->getNeighbours(n);
    built.push_back(OutOfPlaneMonitor::create(n[0], atom, n[1], n[2]));
  }
  m_outOfPlaneMonitors = std::move(built);
  return m_outOfPlaneMonitors;
}

}  // namespace conformer::model
