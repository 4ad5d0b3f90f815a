#include "conformer/model/charger.h"

#include "conformer/model/codes.h"
#include "conformer/model/molecule.h"

namespace conformer::model {

namespace {

// The models themselves are built with the force field's energy objects, and that library
// installs each factory it holds; until then an entry carries none, so a request for it is
// refused instead of answered with charges that were never computed.
std::string eemName() {
  return "EEM";
}
std::string eemReference() {
  return "Bultinck, P.; Langenaeker, W.; Lahorte, P.; De Proft, F.; Geerlings, P.; "
         "Waroquier, M.; Tollenaere, J. P. J. Phys. Chem. A 2002, 106, 7887-7894, "
         "doi:10.1021/jp0205463; Bultinck, P.; Langenaeker, W.; Lahorte, P.; De Proft, F.; "
         "Geerlings, P.; Van Alsenoy, C.; Tollenaere, J. P. J. Phys. Chem. A 2002, 106, "
         "7895-7901, doi:10.1021/jp020547v";
}
std::string mmff94Name() {
  return "MMFF94";
}
std::string mmff94Reference() {
  return "Halgren, T. A. J. Comput. Chem. 1996, 17, 490-519";
}
std::string sfkeemName() {
  return "SFKEEM";
}
std::string sfkeemReference() {
  return "Chaves, J.; Barroso, J. M.; Bultinck, P.; Carbo-Dorca, R. J. Chem. Inf. Model. 2006, "
         "46, 1657-1665, doi:10.1021/ci050505e; Bultinck, P.; Vanholme, R.; Popelier, P. L. A.; "
         "De Proft, F.; Geerlings, P. J. Phys. Chem. A 2004, 108, 10359-10366, "
         "doi:10.1021/jp046928l";
}

}  // namespace

Charger::Charger(std::weak_ptr<ChargeSites> observer) : m_observer(std::move(observer)) {}

Charger::~Charger() = default;

void Charger::compute() {
  assignCharges();
  m_dipole = Coordinate();
  const std::shared_ptr<ChargeSites> observer = m_observer.lock();
  if (!observer) return;
  if (const Molecule* molecule = observer->getChargedMolecule()) {
    const Coordinate centre = molecule->getCenterOfMass();
    // About the centre of mass, so the molecule's position does not enter; summed in e·Å and
    // turned into D below.
    for (std::size_t i = 0; i < observer->getNumberOfChargeSites(); ++i)
      m_dipole += observer->getSiteCharge(i) * (observer->getSitePosition(i) - centre);
  }
  m_dipoleValid = true;
  m_dipole *= kDebyePerElectronAngstrom;
}

void Charger::invalidate() {
  m_chargesValid = false;
}

const Coordinate& Charger::getDipoleMoment() {
  if (!m_dipoleValid) compute();
  return m_dipole;
}

void Charger::parametersChanged() {}

void Charger::resetCharges() {
  const std::shared_ptr<ChargeSites> observer = m_observer.lock();
  if (!observer) return;
  for (std::size_t i = 0; i < observer->getNumberOfChargeSites(); ++i)
    observer->setSiteCharge(i, 0.0);
}

namespace {

Charger::Registry& chargeModels() {
  // A function-level static is initialised exactly once even when first calls race.
  static Charger::Registry registry = [] {
    using ModelEntry = Charger::ModelEntry;
    Charger::Registry r;
    for (const ModelEntry& e : {ModelEntry{eemName, eemReference, nullptr},
                                ModelEntry{mmff94Name, mmff94Reference, nullptr},
                                ModelEntry{sfkeemName, sfkeemReference, nullptr}})
      r.emplace(e.name(), e);
    return r;
  }();
  return registry;
}

}  // namespace

const Charger::Registry& Charger::getChargeModels() {
  return chargeModels();
}

bool Charger::installFactory(const std::string& name, Factory factory) {
  const auto found = chargeModels().find(name);
  if (found == chargeModels().end()) return false;
  found->second.factory = factory;
  return true;
}

const std::string& Charger::getChargeModelList() {
  static const std::string list = [] {
    std::string text;
    for (const auto& [key, entry] : getChargeModels())
      text += key + ": \t" + entry.reference() + "\n";
    return text;
  }();
  return list;
}

}  // namespace conformer::model
