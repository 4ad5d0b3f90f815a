// MMFF94's charge model and the charge-sharing patterns it tries first.
#pragma once

#include <memory>
#include <string>

#include "conformer/forcefield/mmff94.h"
#include "conformer/model/charger.h"

namespace conformer::forcefield {

using namespace conformer::model;

class EnergyObserver;

// True with the share of the formal charge that the first matching sharing pattern gives
// the atom (guanidinium 1/3, amidinium-like 1/2, pyridinium-like 1).
bool matchChargeSharingPattern(Atom* atom, double& share);

class MMFF94::MMFF94Charger : public Charger {
 public:
  // Null for a null observer.
  static std::shared_ptr<Charger> create(const std::shared_ptr<EnergyObserver>& observer);

  std::string getName() const override { return "MMFF94"; }
  std::string getReference() const override;
  // Writes each record's formal charge.
  void prepare() override;
  // Once valid the charges stay so: they depend only on bonds and types.
  void assignCharges() override;
  void invalidate() override {}
  bool setupParameters() override { return true; }

 private:
  explicit MMFF94Charger(std::weak_ptr<ChargeSites> observer) : Charger(std::move(observer)) {}
};

}  // namespace conformer::forcefield
