// Turns a genome's genes back into atom coordinates of the molecules it was built for.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <vector>

#include "conformer/search/conf_genome.h"

namespace conformer::model {
class Chain;
class Flipper;
class PyramidInverter;
struct StereoInverterTree;
struct TorsionTree;
}  // namespace conformer::model

namespace conformer::search {

using namespace conformer::model;

// Not thread-safe: decoding writes the molecules' coordinates. The operator lists are
// index-aligned with the gene lists of every transform built for the same sources.
class DockingPoser {
 public:
  // Chains of the second and additional molecules are rigid bodies placed by the genes (or
  // exactly `rigidChainSet` when given); the main molecule's first chain never is.
  // `maxRingSize`/`maxFlipDistance` limit the ring flips (-1: none).
  DockingPoser(std::shared_ptr<Molecule> mainMolecule, bool allAtomsOfMain,
               std::shared_ptr<Molecule> secondMolecule,
               const std::vector<std::shared_ptr<Molecule>>* additionalMolecules, int maxRingSize,
               int maxFlipDistance, bool initialPresence, const std::set<Chain*>* rigidChainSet);

  // Back to the reference geometry, then stereo states, pyramid inversions in their order,
  // ring flips in their order, torsions with the rigid placements; the resulting positions
  // of the moved atoms go to the genes' referencePoints. A gene list that does not fit the
  // operators throws std::out_of_range.
  void pose(ComplexTransform& genes);
  void restoreCoordinates();
  // Radians; ignored unless 0 <= angle < pi.
  void setParallelityThreshold(double angle);

  // The genes of the input geometry, one identity rigid transform per rigid chain.
  const ComplexTransform& getTransform() const { return transform; }
  const std::vector<Coordinate*>& getMovedCoordinates() const { return movedCoordinates; }
  const std::vector<Coordinate>& getReferenceCoordinates() const { return referenceCoordinates; }
  // The reference centre of each rigid chain, in the order of the rigid-body genes: the
  // decoder turns a chain about it before the gene's translation.
  const std::vector<Coordinate>& getRigidCentres() const { return rigidCentres; }
  double getParallelityThreshold() const { return parallelityThreshold; }
  const std::vector<int>& getPresence() const { return presence; }

 private:
  std::shared_ptr<Molecule> mainMolecule;
  std::shared_ptr<Molecule> secondMolecule;
  std::vector<std::shared_ptr<Molecule>> additionalMolecules;
  std::vector<Coordinate*> movedCoordinates;
  std::set<Chain*> rigidChains;
  std::vector<Chain*> rigidChainOrder;
  std::vector<Coordinate> referenceCoordinates;
  std::vector<std::shared_ptr<TorsionTree>> torsionTrees;
  std::vector<Coordinate> rigidCentres;
  std::vector<std::shared_ptr<PyramidInverter>> pyramidInverters;
  std::vector<std::shared_ptr<StereoInverterTree>> stereoInverterTrees;
  std::vector<std::shared_ptr<Flipper>> flippers;
  double parallelityThreshold = 0.5235987755982988;
  ComplexTransform transform;
  std::vector<int> presence;
  std::size_t m_torsionCount = 0;
  std::size_t m_stereoStateCount = 0;
};

}  // namespace conformer::search
