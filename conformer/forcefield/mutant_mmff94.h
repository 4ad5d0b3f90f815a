// MMFF94 without electrostatics, and without the torsion gradient about the bonds of the
// torsion trees: the force field the genetic search's final optimisation uses.
#pragma once

#include <memory>
#include <vector>

#include "conformer/forcefield/mmff94.h"
#include "conformer/model/handle_order.h"
#include "conformer/model/ring_set.h"

namespace conformer::model {
class Bond;
}  // namespace conformer::model

namespace conformer::forcefield {

using namespace conformer::model;

class MutantMMFF94 : public MMFF94 {
 public:
  // An empty force field; fill it through `create(source)` instead to take over a force
  // field's parameters.
  static std::shared_ptr<MutantMMFF94> create();
  // The parameters, switching settings and MMFF94 constants of `source`, with empty lists.
  static std::shared_ptr<MutantMMFF94> create(MMFF94& source);

  // Enters the observer as the next one of the evaluations: its complete torsion list, and
  // the terms of the gradient, those whose central bond is not among `treeBonds` (the
  // central bonds of the molecule's torsion trees, Molecule::getTorsionBonds).
  void addObserver(const std::shared_ptr<EnergyObserver>& observer, const Set<Bond*>& treeBonds);

  // The MMFF94 total without the electrostatic energy.
  double getEnergy(EnergyObserverList& observers, bool cached) override;
  // The MMFF94 gradient without electrostatics, with the reduced torsion lists.
  void computeGradient(EnergyObserverList& observers, bool cached) override;
  // MMFF94's single pass without the electrostatics while every observer's torsion gradient
  // takes its complete list; else getEnergy and computeGradient, since one pass cannot sum
  // the energy over one list and the gradient over another.
  double getEnergyAndGradient(EnergyObserverList& observers, bool cached) override;
  // The torsion gradient over each observer's entry of `gradientTorsionTerms`; an observer
  // beyond the lists keeps its own full list. Each observer leaves with its complete list.
  void addTorsionGradient(EnergyObserverList& observers, bool cached) override;

  // By observer position.
  std::vector<std::vector<std::shared_ptr<TorsionTerm>>> gradientTorsionTerms;
  std::vector<std::vector<std::shared_ptr<TorsionTerm>>> savedTorsionTerms;

 private:
  MutantMMFF94() = default;
};

}  // namespace conformer::forcefield
