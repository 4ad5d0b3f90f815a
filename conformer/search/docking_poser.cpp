#include "conformer/search/docking_poser.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "conformer/model/atom.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"
#include "conformer/model/ring_flipper.h"
#include "conformer/model/stereo_inverters.h"
#include "conformer/model/torsion_tree.h"

namespace conformer::search {

using namespace conformer::model;

namespace {

void appendAtomPositions(const Molecule* m, std::vector<Coordinate*>& positions) {
  if (!m) return;
  for (const auto& atom : m->getAtoms()) positions.push_back(&atom->getPosition());
}

}  // namespace

DockingPoser::DockingPoser(std::shared_ptr<Molecule> mainSource, bool allAtomsOfMain,
                           std::shared_ptr<Molecule> secondSource,
                           const std::vector<std::shared_ptr<Molecule>>* additionalSources,
                           int maxRingSize, int maxFlipDistance, bool initialPresence,
                           const std::set<Chain*>* rigidChainSet)
    : mainMolecule(std::move(mainSource)),
      secondMolecule(std::move(secondSource)),
      transform(mainMolecule, secondMolecule, additionalSources, maxRingSize, maxFlipDistance,
                initialPresence) {
  auto collect = [&](const Molecule* m) {
    if (!m) return;
    m->getTorsionTrees(torsionTrees);
    m->getStereoInverterTrees(stereoInverterTrees);
    m->getPyramidInverters(pyramidInverters);
    m->getFlippers(flippers, maxRingSize, maxFlipDistance);
  };
  collect(mainMolecule.get());
  collect(secondMolecule.get());
  if (additionalSources) {
    for (const auto& m : *additionalSources)
      if (m) {
        additionalMolecules.push_back(m);
        collect(m.get());
      }
    presence = transform.presence;
  }

  if (rigidChainSet) {
    rigidChains = *rigidChainSet;
  } else {
    auto insertChains = [&](const Molecule* m) {
      if (m)
        for (const auto& chain : m->getChains()) rigidChains.insert(chain.get());
    };
    insertChains(secondMolecule.get());
    for (const auto& m : additionalMolecules) insertChains(m.get());
  }
  // The main molecule's first chain flexes in place; it never moves as a rigid body.
  if (mainMolecule && !mainMolecule->getChains().empty())
    rigidChains.erase(mainMolecule->getChains().front().get());
  rigidCentres.assign(rigidChains.size(), Coordinate());
  transform.rigidTransforms.resize(rigidChains.size());

  // Every atom of the sources is restored, in atom order, so the reference points line up
  // with atom indices whatever the sources; atoms no operator moves are restored to where
  // they already are.
  appendAtomPositions(mainMolecule.get(), movedCoordinates);
  if (!(allAtomsOfMain && mainMolecule)) {
    appendAtomPositions(secondMolecule.get(), movedCoordinates);
    for (const auto& m : additionalMolecules) appendAtomPositions(m.get(), movedCoordinates);
    std::size_t k = 0;
    for (const auto& tree : torsionTrees) {
      if (!rigidChains.count(tree->chain) || k >= rigidCentres.size()) continue;
      Coordinate sum;
      const auto& atoms = tree->chain->getAtoms();
      for (const Atom* atom : atoms) sum += atom->getPosition();
      rigidCentres[k++] = sum / double(atoms.size());  // NaN for a chain without atoms
      rigidChainOrder.push_back(tree->chain);
    }
  }
  referenceCoordinates.reserve(movedCoordinates.size());
  for (const Coordinate* p : movedCoordinates) referenceCoordinates.push_back(*p);

  for (const auto& tree : torsionTrees) m_torsionCount += tree->torsions.size();
  for (const auto& tree : stereoInverterTrees)
    if (tree->root) {
      std::vector<std::shared_ptr<StereoInverter>> nodes;
      tree->root->appendNodes(nodes);
      m_stereoStateCount += nodes.size();
    }
}

void DockingPoser::restoreCoordinates() {
  for (std::size_t i = 0; i < movedCoordinates.size(); ++i)
    if (movedCoordinates[i] != &referenceCoordinates[i])
      *movedCoordinates[i] = referenceCoordinates[i];
}

void DockingPoser::setParallelityThreshold(double angle) {
  // Radians in [0, pi); any other value keeps the old threshold.
  if (angle >= 0.0 && angle < 3.141592653589793) parallelityThreshold = angle;
}

void DockingPoser::pose(ComplexTransform& genes) {
  // The operators read their genes through raw cursors, so a short list must stop here
  // rather than read past its end.
  if (!genes.stereoStates.empty() && genes.stereoStates.size() < m_stereoStateCount)
    throw std::out_of_range("stereo genes do not fit the molecule");
  if ((!genes.torsionAngles.empty() || !genes.rigidTransforms.empty()) &&
      (genes.torsionAngles.size() < m_torsionCount ||
       genes.rigidTransforms.size() < rigidChainOrder.size()))
    throw std::out_of_range("torsion or rigid-body genes do not fit the molecule");

  restoreCoordinates();
  presence = genes.presence;

  // The discrete operators go first and the torsions last, which set their angles on the
  // shape the others left.
  if (!genes.stereoStates.empty()) {
    const int* cursor = genes.stereoStates.data();
    for (const auto& tree : stereoInverterTrees)
      if (tree->root) tree->root->setStates(cursor, nullptr);
  }
  // In the gene's own order, which the search shuffles: applied in sequence, these do not
  // commute.
  if (!genes.pyramidStates.empty())
    for (int c : genes.pyramidOrder)
      if (genes.pyramidStates.at(std::size_t(c)) > 0) pyramidInverters.at(std::size_t(c))->invert();
  if (!genes.flipStates.empty())
    for (int e : genes.flipOrder)
      if (genes.flipStates.at(std::size_t(e)) > 0)
        flippers.at(std::size_t(e))->flip(parallelityThreshold);

  if (!genes.torsionAngles.empty() || !genes.rigidTransforms.empty()) {
    const double* cursor = genes.torsionAngles.data();
    std::size_t k = 0;
    for (const auto& tree : torsionTrees) {
      if (!tree->root) continue;
      if (rigidChains.count(tree->chain) && k < genes.rigidTransforms.size()) {
        // Turn the chain about its reference centre, then move it by the gene's translation.
        Transform placement = genes.rigidTransforms[k];
        const Coordinate& c = k < rigidCentres.size() ? rigidCentres[k] : Coordinate();
        placement.translation = c + placement.translation - placement.q.getRotationMatrix() * c;
        tree->root->setValues(cursor, &placement);
        ++k;
      } else {
        tree->root->setValues(cursor, nullptr);
      }
    }
  }

  // The posed positions in atom order, which the distance between conformers compares.
  genes.referencePoints.resize(movedCoordinates.size());
  for (std::size_t i = 0; i < movedCoordinates.size(); ++i)
    genes.referencePoints[i] = *movedCoordinates[i];
}

}  // namespace conformer::search
