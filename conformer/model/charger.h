// The partial-charge model base, and the registry that finds a charge model by name.
#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "conformer/model/coordinate.h"
#include "conformer/model/warning_sink.h"

namespace conformer::forcefield {
class EnergyObserver;
}  // namespace conformer::forcefield

namespace conformer::model {

class Molecule;

// The atom-type values the electronegativity-equalisation models read.
enum class ChargeParameter {
  EemElectronegativity,
  EemHardness,
  SfkeemElectronegativity,
  SfkeemHardness,
};

// What a charge model reads and writes of the force-field energy object it is bound to:
// the observed molecule and one charge site per atom record, in record order. The energy
// object implements it; the model only ever holds it weakly.
class ChargeSites {
 public:
  virtual ~ChargeSites() = default;
  virtual const Molecule* getChargedMolecule() const = 0;
  virtual std::size_t getNumberOfChargeSites() const = 0;
  // Elementary charges.
  virtual double getSiteCharge(std::size_t site) const = 0;
  virtual void setSiteCharge(std::size_t site, double charge) = 0;
  // Å.
  virtual Coordinate getSitePosition(std::size_t site) const = 0;
  // Whether a force field stands behind the sites to give their atom types' parameters.
  virtual bool hasChargeParameters() const { return false; }
  // The site's atom-type value as the force field stores it; NaN when it has none.
  virtual double getSiteParameter(std::size_t /*site*/, ChargeParameter /*parameter*/) const {
    return std::numeric_limits<double>::quiet_NaN();
  }
  // The name and number of the site's atom type, for messages and per-type sums; empty and
  // -1 without one.
  virtual std::string getSiteTypeName(std::size_t /*site*/) const { return {}; }
  virtual int getSiteTypeNumber(std::size_t /*site*/) const { return -1; }
};

// An abstract partial-charge model bound to one energy object, which owns it. Concrete
// models are made by their registry factory and held through std::shared_ptr.
class Charger {
 public:
  // Makes a model bound to the energy object; an empty handle gives an empty pointer.
  using Factory =
      std::shared_ptr<Charger> (*)(const std::shared_ptr<conformer::forcefield::EnergyObserver>&);
  struct ModelEntry {
    std::string (*name)();
    std::string (*reference)();
    // Null for a model that this build does not contain: asking for it must be refused.
    Factory factory;
  };
  using Registry = std::map<std::string, ModelEntry>;

  explicit Charger(std::weak_ptr<ChargeSites> observer);
  virtual ~Charger();
  Charger(const Charger&) = delete;
  Charger& operator=(const Charger&) = delete;

  // Assigns the charges, then the dipole about the molecule's centre of mass (Debye). With
  // the energy object gone the dipole stays zero and not valid.
  virtual void compute();
  virtual std::string getName() const = 0;
  virtual std::string getReference() const = 0;
  virtual void prepare() = 0;
  // Writes a charge to every site and marks the charges valid.
  virtual void assignCharges() = 0;
  virtual void invalidate();
  // Computes first when the dipole is not valid.
  virtual const Coordinate& getDipoleMoment();
  virtual void parametersChanged();
  virtual bool setupParameters() = 0;

  void setChargesValid() { m_chargesValid = true; }
  bool chargesValid() const { return m_chargesValid; }
  bool dipoleValid() const { return m_dipoleValid; }
  // Zeroes every site's charge; nothing when the energy object is gone.
  void resetCharges();
  // Receives what the model has to tell (a parameter missing, equations it cannot solve),
  // one message a call without the final line end; without a sink nothing is told.
  void setMessageSink(WarningSink sink) { m_messages = std::move(sink); }

  // Keyed by model name: "EEM", "MMFF94" and "SFKEEM", filled once per process.
  static const Registry& getChargeModels();
  // Gives a listed model its factory; libraries that hold a model but sit above this one
  // install theirs when they are first set up. False for a name the registry does not list.
  // Install before other threads ask the registry: the entry is written in place.
  static bool installFactory(const std::string& name, Factory factory);
  // One line per model: name, ": \t", reference.
  static const std::string& getChargeModelList();

 protected:
  std::shared_ptr<ChargeSites> lockObserver() const { return m_observer.lock(); }
  void invalidateDipole() { m_dipoleValid = false; }
  void message(const std::string& text) const {
    if (m_messages) m_messages(text);
  }

 private:
  std::weak_ptr<ChargeSites> m_observer;
  Coordinate m_dipole;
  bool m_dipoleValid = false;
  bool m_chargesValid = false;
  WarningSink m_messages;
};

}  // namespace conformer::model
