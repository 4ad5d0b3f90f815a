#include "conformer/search/conf_genome.h"

#include <algorithm>
#include <numeric>

#include "conformer/model/molecule.h"
#include "conformer/model/ring_flipper.h"
#include "conformer/model/stereo_inverters.h"

namespace conformer::search {

using namespace conformer::model;

ComplexTransform::ComplexTransform(
    const std::shared_ptr<Molecule>& mainMolecule, const std::shared_ptr<Molecule>& secondMolecule,
    const std::vector<std::shared_ptr<Molecule>>* additionalMolecules, int maxRingSize,
    int maxFlipDistance, bool initialPresence) {
  std::vector<std::shared_ptr<StereoInverter>> stereo;
  std::vector<std::shared_ptr<PyramidInverter>> pyramids;
  std::vector<std::shared_ptr<Flipper>> flippers;
  auto gather = [&](const Molecule* m) {
    if (!m) return;
    m->getTorsionAngles(torsionAngles);
    m->getStereoInverters(stereo);
    m->getPyramidInverters(pyramids);
    m->getFlippers(flippers, maxRingSize, maxFlipDistance);
  };
  // Genes are gathered from the main molecule, then the second and the additional ones; a
  // genome's layout follows that order.
  gather(mainMolecule.get());
  gather(secondMolecule.get());
  if (additionalMolecules) {
    for (const auto& m : *additionalMolecules) gather(m.get());
    presence.assign(additionalMolecules->size(), initialPresence ? 1 : 0);
  }
  // A locked inverter is state 0, which no mutation flips; a free one starts at -1.
  for (const auto& s : stereo) stereoStates.push_back(s->isLocked() ? 0 : -1);
  for (const auto& p : pyramids) pyramidStates.push_back(p->isLocked() ? 0 : -1);
  pyramidOrder.resize(pyramids.size());
  std::iota(pyramidOrder.begin(), pyramidOrder.end(), 0);
  flipStates.assign(flippers.size(), -1);
  flipOrder.resize(flippers.size());
  std::iota(flipOrder.begin(), flipOrder.end(), 0);
}

int ComplexTransform::countDegreesOfFreedom() const {
  auto nonzero = [](const std::vector<int>& v) {
    return int(std::count_if(v.begin(), v.end(), [](int s) { return s != 0; }));
  };
  // Torsions and ring flips always count; the other genes only where not held at 0.
  return int(torsionAngles.size() + flipStates.size()) + nonzero(pyramidStates) +
         nonzero(stereoStates) + nonzero(presence);
}

ConfGenome::Pointer ConfGenome::create(const ComplexTransform& transform) {
  return Pointer(new ConfGenome(transform), deleter{});
}

ConfGenome::Pointer ConfGenome::clone(const Pointer& genome) {
  if (!genome) return nullptr;
  return Pointer(new ConfGenome(*genome), deleter{});
}

}  // namespace conformer::search
