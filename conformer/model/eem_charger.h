// The electronegativity-equalisation (EEM) charge model: per connected component, charges
// that bring every atom to one electronegativity under the bare Coulomb coupling while the
// component keeps its formal charge.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "conformer/model/charge_equalization.h"
#include "conformer/model/charger.h"

namespace conformer::model {

class EEMCharger : public Charger {
 public:
  struct deleter {
    void operator()(EEMCharger* p) const { delete p; }
  };
  // The registry's factory: empty for an empty observer. Defined with the energy objects,
  // which the model sees only as charge sites.
  static std::shared_ptr<Charger> create(
      const std::shared_ptr<conformer::forcefield::EnergyObserver>& observer);

  explicit EEMCharger(std::weak_ptr<ChargeSites> sites);

  std::string getName() const override { return "EEM"; }
  std::string getReference() const override;
  void prepare() override {}
  // A missing parameter, a component over the size limit, or a singular system (atoms on top
  // of each other) leave every charge 0 and the charges not valid.
  void assignCharges() override;
  // The parameters are read again at the next assignment; the components stay.
  void parametersChanged() override;
  // Tells each atom whose type lacks a parameter, naming atom, type and molecule.
  bool setupParameters() override;

 private:
  void buildEquations();
  bool loadParameters();
  ChargeEqualization::Tell tell() const;

  bool m_needsSetup = true;
  // Per component: 2 x hardness of each site, and electronegativity of each site followed by
  // the component's formal charge.
  std::vector<std::vector<double>> m_diagonals;
  std::vector<std::vector<double>> m_rightHandSides;
  ChargeEqualization m_equations{"EEM"};
};

}  // namespace conformer::model
