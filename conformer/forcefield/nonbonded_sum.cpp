// The pair sums of the non-bonded terms within and between the molecules evaluated together,
// over every pair or, with a cut-off, over the neighbour lists.
#include <cmath>
#include <limits>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/force_field.h"
#include "conformer/forcefield/nonbonded_sum.h"
#include "conformer/model/atom.h"
#include "conformer/model/charger.h"

namespace conformer::forcefield {

bool isOneFourPair(const AtomRecord& a, const AtomRecord& b) {
  // In one chain and exactly three bonds apart (shells[2]).
  if (a.atom->getChain() != b.atom->getChain()) return false;
  const auto& shells = a.atom->getAtomsAtBondDistance(3);
  return shells.size() >= 3 && shells[2].count(b.atom) > 0;
}

void bufferedCoulomb(const AtomRecord& a, const AtomRecord& b, double r, bool sameObserver,
                     double constant, double buffer, bool squared, double& e, double& de) {
  // Only a pair within one observer can be 1-4.
  bufferedCoulomb(a.partialCharge, b.partialCharge, sameObserver && isOneFourPair(a, b), r,
                  constant, buffer, squared, e, de);
}

double ForceField::sumNonbondedPairs(EnergyObserverList& observers, bool electrostatic,
                                     bool gradient, const PairEnergy& pairEnergy) {
  return sumNonbondedPairsWith(observers, electrostatic, gradient, pairEnergy);
}

}  // namespace conformer::forcefield
