// Charge sites over a molecule's atoms with per-element charge-model parameters, standing in
// for the force field's energy object in the charge models' tests.
#pragma once

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "conformer/model/atom.h"
#include "conformer/model/charger.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"

namespace conformer::model::testing {

class ParameterSites : public ChargeSites {
 public:
  // Electronegativity and hardness by element; the type of an atom is its element's symbol.
  using Parameters = std::map<int, std::pair<double, double>>;

  ParameterSites(std::shared_ptr<Molecule> m, Parameters parameters, bool sfkeem = false)
      : m_molecule(std::move(m)), m_parameters(std::move(parameters)), m_sfkeem(sfkeem) {}

  const Molecule* getChargedMolecule() const override { return m_molecule.get(); }
  std::size_t getNumberOfChargeSites() const override { return m_molecule->getNumberOfAtoms(); }
  double getSiteCharge(std::size_t i) const override { return m_charges.at(i); }
  void setSiteCharge(std::size_t i, double q) override {
    m_charges.resize(getNumberOfChargeSites(), 0.0);
    m_charges.at(i) = q;
    ++writes;
  }
  Coordinate getSitePosition(std::size_t i) const override {
    return m_molecule->getAtom(i)->getPosition();
  }
  bool hasChargeParameters() const override { return withForceField; }
  double getSiteParameter(std::size_t i, ChargeParameter p) const override {
    const auto found = m_parameters.find(m_molecule->getAtom(i)->getElement());
    const bool wanted = m_sfkeem == (p == ChargeParameter::SfkeemElectronegativity ||
                                     p == ChargeParameter::SfkeemHardness);
    if (found == m_parameters.end() || !wanted) return std::numeric_limits<double>::quiet_NaN();
    const bool hardness = p == ChargeParameter::EemHardness || p == ChargeParameter::SfkeemHardness;
    return hardness ? found->second.second : found->second.first;
  }
  std::string getSiteTypeName(std::size_t i) const override {
    return getElementSymbol(m_molecule->getAtom(i)->getElement());
  }
  int getSiteTypeNumber(std::size_t i) const override {
    return m_molecule->getAtom(i)->getElement();
  }

  // Starts every site at `q`, so a reset to 0 shows.
  void fill(double q) { m_charges.assign(getNumberOfChargeSites(), q); }
  const std::vector<double>& charges() const { return m_charges; }

  bool withForceField = true;
  int writes = 0;

 private:
  std::shared_ptr<Molecule> m_molecule;
  Parameters m_parameters;
  bool m_sfkeem;
  std::vector<double> m_charges;
};

// Collects a charge model's messages, each with the line end the console adds.
struct MessageLog {
  std::string text;
  WarningSink sink() {
    return [this](const std::string& m) { text += m + "\n"; };
  }
};

// A charge model of kind M bound to sites over a molecule named "probe", its charges
// starting at 0.5 and its messages logged.
template <class M>
struct BoundModel {
  std::shared_ptr<Molecule> molecule;
  std::shared_ptr<ParameterSites> sites;
  std::unique_ptr<M> model;
  MessageLog log;
};

template <class M>
std::unique_ptr<BoundModel<M>> bindModel(std::shared_ptr<Molecule> m,
                                         const ParameterSites::Parameters& parameters,
                                         bool sfkeem) {
  auto b = std::make_unique<BoundModel<M>>();
  b->molecule = std::move(m);
  b->molecule->setName("probe");
  b->sites = std::make_shared<ParameterSites>(b->molecule, parameters, sfkeem);
  b->sites->fill(0.5);
  b->model = std::make_unique<M>(b->sites);
  b->model->setMessageSink(b->log.sink());
  return b;
}

}  // namespace conformer::model::testing
