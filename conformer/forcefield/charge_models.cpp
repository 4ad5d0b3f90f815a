#include "conformer/forcefield/charge_models.h"

#include <cassert>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/model/eem_charger.h"
#include "conformer/model/sfkeem_charger.h"

namespace conformer::model {

// The models live below the energy objects and see them only as charge sites; their
// factories are defined here, where an energy object is one.
std::shared_ptr<Charger> EEMCharger::create(
    const std::shared_ptr<conformer::forcefield::EnergyObserver>& observer) {
  if (!observer) return {};
  return std::shared_ptr<Charger>(new EEMCharger(std::weak_ptr<ChargeSites>(observer)),
                                  EEMCharger::deleter());
}

std::shared_ptr<Charger> SFKEEMCharger::create(
    const std::shared_ptr<conformer::forcefield::EnergyObserver>& observer) {
  if (!observer) return {};
  return std::shared_ptr<Charger>(new SFKEEMCharger(std::weak_ptr<ChargeSites>(observer)),
                                  SFKEEMCharger::deleter());
}

}  // namespace conformer::model

namespace conformer::forcefield {

using namespace conformer::model;

void installChargeModels() {
  [[maybe_unused]] static const bool installed =
      Charger::installFactory("EEM", &EEMCharger::create) &&
      Charger::installFactory("SFKEEM", &SFKEEMCharger::create);
  assert(installed);
}

}  // namespace conformer::forcefield
