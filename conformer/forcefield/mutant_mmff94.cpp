// The reduced MMFF94 of the genetic search's final optimisation.
#include "conformer/forcefield/mutant_mmff94.h"

#include <sstream>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/energy_terms.h"

namespace conformer::forcefield {

using namespace conformer::model;

std::shared_ptr<MutantMMFF94> MutantMMFF94::create() {
  return std::shared_ptr<MutantMMFF94>(new MutantMMFF94);
}

std::shared_ptr<MutantMMFF94> MutantMMFF94::create(MMFF94& source) {
  auto mutant = create();
  // A copy read back from the written parameters; what the text does not hold is carried
  // over by hand below.
  std::stringstream text;
  source.writeParameters(text);
  static_cast<void>(readParameters(text, mutant));
  mutant->getVdWSwitching() = source.getVdWSwitching();
  mutant->getElectrostaticSwitching() = source.getElectrostaticSwitching();
  mutant->distanceDependentDielectric = source.distanceDependentDielectric;
  mutant->donorAcceptorRadiusScale = source.donorAcceptorRadiusScale;
  mutant->donorAcceptorWellScale = source.donorAcceptorWellScale;
  mutant->radiusCombinationExponent = source.radiusCombinationExponent;
  mutant->electrostaticBuffer = source.electrostaticBuffer;
  mutant->dielectricConstant = source.dielectricConstant;
  return mutant;
}

void MutantMMFF94::addObserver(const std::shared_ptr<EnergyObserver>& observer,
                               const Set<Bond*>& treeBonds) {
  if (!observer) return;
  const auto& terms = observer->getTorsionTerms();
  // The energy keeps every torsion; the gradient's list leaves out those about the tree's
  // bonds.
  savedTorsionTerms.push_back(terms);
  std::vector<std::shared_ptr<TorsionTerm>> kept;
  for (const auto& term : terms)
    if (term && term->bond2 && !treeBonds.count(term->bond2->bond)) kept.push_back(term);
  gradientTorsionTerms.push_back(std::move(kept));
}

double MutantMMFF94::getEnergy(EnergyObserverList& observers, bool cached) {
  double e = getStretchEnergy(observers, cached);
  e += getAngleEnergy(observers, cached);
  e += getStretchBendEnergy(observers, true);
  e += getTorsionEnergy(observers, cached);
  e += getOutOfPlaneEnergy(observers, cached);
  // Of the non-bonded terms only VdW: no electrostatics.
  e += getVdWEnergy(observers, cached);
  return e + getRestraintEnergy(observers, cached);
}

void MutantMMFF94::computeGradient(EnergyObserverList& observers, bool cached) {
  for (const auto& o : observers)
    if (o) o->clearGradient();
  addStretchGradient(observers, cached);
  addAngleGradient(observers, cached);
  addStretchBendGradient(observers, cached);
  addTorsionGradient(observers, cached);
  addOutOfPlaneGradient(observers, cached);
  addVdWGradient(observers, cached);
  addRestraintGradient(observers, cached);
}

double MutantMMFF94::getEnergyAndGradient(EnergyObserverList& observers, bool cached) {
  for (std::size_t i = 0; i < observers.size() && i < gradientTorsionTerms.size(); ++i)
    if (observers[i] && gradientTorsionTerms[i] != observers[i]->getTorsionTerms())
      return ForceField::getEnergyAndGradient(observers, cached);
  return energyAndGradientPass(observers, false);
}

void MutantMMFF94::addTorsionGradient(EnergyObserverList& observers, bool cached) {
  // Lists shorter than the observer vector leave the later observers with their own
  // complete lists rather than reading past the end.
  std::vector<std::vector<std::shared_ptr<TorsionTerm>>> own(observers.size());
  for (std::size_t i = 0; i < observers.size(); ++i) {
    if (!observers[i]) continue;
    own[i] = observers[i]->getTorsionTerms();
    if (i < gradientTorsionTerms.size()) observers[i]->getTorsionTerms() = gradientTorsionTerms[i];
  }
  // The base class walks the observers' own lists, so the reduced ones stand in for the call.
  MMFF94::addTorsionGradient(observers, cached);
  for (std::size_t i = 0; i < observers.size(); ++i) {
    if (!observers[i]) continue;
    observers[i]->getTorsionTerms() = i < savedTorsionTerms.size() ? savedTorsionTerms[i] : own[i];
  }
}

}  // namespace conformer::forcefield
