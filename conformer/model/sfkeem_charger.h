// The split-charge-free kernel EEM (SFKEEM) charge model: electronegativity equalisation per
// connected component with a smooth coupling, 2 sqrt(eta_i eta_j) / cosh(sigma r), that
// stays finite for atoms on one spot and fades with distance.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "conformer/model/charge_equalization.h"
#include "conformer/model/charger.h"

namespace conformer::model {

class SFKEEMCharger : public Charger {
 public:
  struct deleter {
    void operator()(SFKEEMCharger* p) const { delete p; }
  };
  // The registry's factory: empty for an empty observer. Defined with the energy objects.
  static std::shared_ptr<Charger> create(
      const std::shared_ptr<conformer::forcefield::EnergyObserver>& observer);

  explicit SFKEEMCharger(std::weak_ptr<ChargeSites> sites);

  std::string getName() const override { return "SFKEEM"; }
  std::string getReference() const override;
  void prepare() override {}
  // A missing or negative hardness, a missing electronegativity, a component over the size
  // limit or a singular system leave every charge 0 and the charges not valid.
  void assignCharges() override;
  void parametersChanged() override;
  // Tells each atom whose type lacks a parameter; a negative hardness passes here and fails
  // at the assignment.
  bool setupParameters() override;

  // The kernel's decay in inverse bohr; it takes effect at the next assignment that runs
  // while the charges are not valid.
  void setSigma(double inverseBohr) { m_sigma = inverseBohr / ChargeEqualization::kBohrRadius; }
  // Per Å.
  double getSigma() const { return m_sigma; }
  // Subtracts from v, at each atom's type number, the kernel potential H q that the atoms'
  // own partial charges (not the model's) produce at it. v must cover every type number;
  // writes no charge and leaves the validity as it is.
  void subtractKernelPotentials(std::vector<double>& v);

 private:
  void buildEquations();
  bool loadParameters();
  ChargeEqualization::Tell tell() const;
  // Row j of component c's packed prefactors: 2 eta_j, then 2 sqrt(eta_j eta_k) for k < j.
  double prefactor(std::size_t c, std::size_t i, std::size_t j) const;

  bool m_needsSetup = true;
  double m_sigma = 0.65 / ChargeEqualization::kBohrRadius;
  std::vector<std::vector<double>> m_prefactors;
  std::vector<std::vector<double>> m_rightHandSides;
  ChargeEqualization m_equations{"SFKEEM"};
};

}  // namespace conformer::model
