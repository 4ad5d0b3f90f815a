// The energy expression of one molecule under one force field: per-atom records, bonded
// terms, restraints, the charge model and the non-bonded partner lists, with the energy of
// each term kind from the last evaluation.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "conformer/forcefield/atom_record.h"
#include "conformer/forcefield/energy_terms.h"
#include "conformer/forcefield/neighbour_grid.h"
#include "conformer/forcefield/restraints.h"
#include "conformer/model/charger.h"

namespace conformer::model {
class Molecule;
}  // namespace conformer::model

namespace conformer::forcefield {

using namespace conformer::model;

class ForceField;

using ChargerFactory = Charger::Factory;

// What a force field keeps between the evaluations of one observer (MMFF94's pair list).
class ForceFieldCache {
 public:
  virtual ~ForceFieldCache() = default;
};

// kcal/mol, NaN until the force field's matching operation has run.
struct TermEnergies {
  static constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
  double restraint = kUnset;
  double stretch = kUnset;
  double angle = kUnset;
  double stretchBend = kUnset;
  double torsion = kUnset;
  double outOfPlane = kUnset;
  // Within the molecule and with the other observers evaluated together.
  double vdwWithin = kUnset;
  double vdwBetween = kUnset;
  double electrostaticWithin = kUnset;
  double electrostaticBetween = kUnset;
  double total = kUnset;
};

// Always owned through std::shared_ptr (create); it keeps its force field and molecule
// alive. Used by one caller at a time.
class EnergyObserver : public ChargeSites, public std::enable_shared_from_this<EnergyObserver> {
 public:
  // Empty when either pointer is empty. A null factory takes the force field's default
  // charge model.
  static std::shared_ptr<EnergyObserver> create(const std::shared_ptr<ForceField>& forceField,
                                                const std::shared_ptr<Molecule>& molecule,
                                                ChargerFactory chargerFactory = nullptr);
  ~EnergyObserver() override;
  EnergyObserver(const EnergyObserver&) = delete;
  EnergyObserver& operator=(const EnergyObserver&) = delete;

  // Total energy (kcal/mol) at the atoms' current positions; NaN, without counting, when
  // there is no force field. `cached` lets the terms reuse the geometry of the previous
  // evaluation. A NaN from any term reaches the caller. Throws std::bad_weak_ptr when the
  // observer is not owned by a shared pointer.
  double energy(bool cached = false);
  // Clears and fills the records' gradients (kcal/(mol Å)); nothing without a force field.
  void gradient(bool cached = false);
  // energy() and gradient() at one geometry in one call, counted as the two evaluations.
  double energyAndGradient(bool cached = false);
  // The force field's own energy of the current geometry: energy() evaluated with the
  // restraints, which only steer a minimisation, left out of the sum. This is the energy a
  // program re-scoring the structure finds.
  double forceFieldEnergy();
  // `total`, an energy of the last evaluation, without that evaluation's restraint share.
  double withoutRestraints(double total) const;
  void clearGradient();
  // Gives every atom its record's partial charge.
  void copyChargesToAtoms();
  // Rebuilds the restraints: one stereo-bond restraint per central bond with a stored E/Z
  // configuration, on the torsion term whose end atoms have the highest symmetry classes,
  // then one chirality restraint per atom with a stored chirality, by atom index.
  void setupStereoRestraints();
  // Rebuilds the non-bonded partner lists; false when a position is not finite.
  [[nodiscard]] bool buildNeighbourLists(NonbondedPairFilter filter);
  // The neighbour grid's cell edge (Å); a cut-off path sets it to at least its off distance.
  void setGridCellSize(double edge) { m_grid.setCellSize(edge); }
  // Another observer's record becomes a partner of this one's entries near it (see
  // NeighbourGrid::addPartner); false when its position has no cell.
  [[nodiscard]] bool addToNeighbourLists(AtomRecord& record) { return m_grid.addPartner(record); }
  // The molecule's name and each atom's index, name, element and types (last first);
  // nothing for an empty observer or a failed stream.
  static void printAtomTypes(const std::shared_ptr<EnergyObserver>& observer, std::ostream& out);

  // The atom positions as x, y, z per record, and back (Å); setCoordinates reads
  // 3 * getNumberOfRecords() values.
  void getCoordinates(std::vector<double>& coordinates) const;
  void setCoordinates(const double* coordinates);
  // The records' gradients in the same layout.
  void getGradient(std::vector<double>& gradient) const;

  const std::shared_ptr<Molecule>& getMolecule() const { return m_molecule; }
  const std::shared_ptr<ForceField>& getForceField() const { return m_forceField; }
  // An empty force field makes energy NaN; the caller may swap in another and back.
  void setForceField(const std::shared_ptr<ForceField>& forceField) { m_forceField = forceField; }
  const std::shared_ptr<Charger>& getChargeModel() const { return m_chargeModel; }
  std::vector<AtomRecord>& getRecords() { return m_records; }
  const std::vector<AtomRecord>& getRecords() const { return m_records; }
  std::size_t getNumberOfRecords() const { return m_records.size(); }
  // Indexed by bond index; an entry is empty for a bond without a term.
  std::vector<BondTermPtr>& getStretchTerms() { return m_stretchTerms; }
  std::vector<AngleTermPtr>& getAngleTerms() { return m_angleTerms; }
  std::vector<TorsionTermPtr>& getTorsionTerms() { return m_torsionTerms; }
  std::vector<TorsionTermPtr>& getImproperTorsionTerms() { return m_improperTorsionTerms; }
  std::vector<OutOfPlaneTermPtr>& getOutOfPlaneTerms() { return m_outOfPlaneTerms; }
  std::vector<StretchBendTermPtr>& getStretchBendTerms() { return m_stretchBendTerms; }
  std::vector<RestraintTermPtr>& getRestraints() { return m_restraints; }
  NeighbourGrid& getNeighbourGrid() { return m_grid; }
  // Written by the force field's energy operations.
  TermEnergies& getEnergies() { return m_energies; }
  const TermEnergies& getEnergies() const { return m_energies; }
  // Owned here for the force field, which alone reads and replaces it.
  std::unique_ptr<ForceFieldCache>& getForceFieldCache() { return m_forceFieldCache; }
  // Calls of energy and gradient that reached a force field.
  int getEvaluationCount() const { return m_evaluationCount; }
  // The energy minimiser starts each Cartesian run from 0.
  void resetEvaluationCount() { m_evaluationCount = 0; }

  // The charge model's view.
  const Molecule* getChargedMolecule() const override { return m_molecule.get(); }
  std::size_t getNumberOfChargeSites() const override { return m_records.size(); }
  double getSiteCharge(std::size_t site) const override;
  void setSiteCharge(std::size_t site, double charge) override;
  Coordinate getSitePosition(std::size_t site) const override;
  bool hasChargeParameters() const override { return m_forceField != nullptr; }
  double getSiteParameter(std::size_t site, ChargeParameter parameter) const override;
  std::string getSiteTypeName(std::size_t site) const override;
  int getSiteTypeNumber(std::size_t site) const override;

 private:
  EnergyObserver(std::shared_ptr<ForceField> forceField, std::shared_ptr<Molecule> molecule);

  std::shared_ptr<Molecule> m_molecule;
  std::shared_ptr<ForceField> m_forceField;
  std::shared_ptr<Charger> m_chargeModel;
  std::vector<AtomRecord> m_records;
  std::vector<BondTermPtr> m_stretchTerms;
  std::vector<AngleTermPtr> m_angleTerms;
  std::vector<TorsionTermPtr> m_torsionTerms;
  std::vector<TorsionTermPtr> m_improperTorsionTerms;
  std::vector<OutOfPlaneTermPtr> m_outOfPlaneTerms;
  std::vector<StretchBendTermPtr> m_stretchBendTerms;
  std::vector<RestraintTermPtr> m_restraints;
  NeighbourGrid m_grid;
  TermEnergies m_energies;
  std::unique_ptr<ForceFieldCache> m_forceFieldCache;
  int m_evaluationCount = 0;
};

using EnergyObserverPtr = std::shared_ptr<EnergyObserver>;
using EnergyObservers = std::vector<EnergyObserverPtr>;

}  // namespace conformer::forcefield
