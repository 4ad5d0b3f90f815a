// The partial-charge model base, and the registry that finds a charge model by name.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "conformer/model/coordinate.h"

namespace molecule {

class EnergyObserver;
class Molecule;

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
};

// An abstract partial-charge model bound to one energy object, which owns it. Concrete
// models are made by their registry factory and held through std::shared_ptr.
class Charger {
 public:
  // Makes a model bound to the energy object; an empty handle gives an empty pointer.
  using Factory = std::shared_ptr<Charger> (*)(const std::shared_ptr<EnergyObserver>&);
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

 private:
  std::weak_ptr<ChargeSites> m_observer;
  Coordinate m_dipole;
  bool m_dipoleValid = false;
  bool m_chargesValid = false;
};

}  // namespace molecule
