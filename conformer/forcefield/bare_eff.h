// BareEFF: a force field of the atoms' partial charges' Coulomb energy alone, typed and
// parameterised by a parameter file titled "BareEFF".
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "conformer/forcefield/force_field.h"

namespace conformer::forcefield {

// Energies in kcal/mol, lengths in Å, charges in e. With no bonded and no repulsive term,
// minimising under it pulls opposite charges together: it is meant for single-point
// energies. Its [nonbonded] rows carry the nine charge-model values (MCMENEG, MCMHARD,
// EEMENEG, EEMHARD, SFKEEMENEG, SFKEEMHARD, eEEMENEG, eEEMHARD, eEEMCREP); its own charge
// model is EEM.
class BareEFF : public ForceField {
 public:
  // kcal Å/(mol e^2): 1389.3554351003313 kJ Å/(mol e^2) over 4.184, so that its energies
  // add up with every other one the program reports.
  static constexpr double kCoulombConstant = 1389.3554351003313 / 4.184;

  BareEFF();
  // Null for a stream in a failed state; otherwise the force field filled from the stream,
  // whatever the reader reported (its messages go to `messages`).
  static std::shared_ptr<ForceField> create(std::istream& in);
  static std::shared_ptr<ForceField> create(std::istream& in, const ParameterMessageSink& messages);

  // Receives the wild-card type's messages, one line each without its line end.
  void setMessageSink(ParameterMessageSink sink) { m_messages = std::move(sink); }

  // Types an atom that no rule matched "*", making the type when the file has none.
  void assignWildcardType(AtomRecord& record) override;
  // The same types, rules and values; settings the file does not carry at their defaults.
  std::shared_ptr<ForceField> clone() const override;
  ChargerFactory getDefaultChargerFactory() const override;

  // The electrostatic energy plus the restraints' (so stereo restraints hold under it too).
  double getEnergy(EnergyObserverList& observers, bool cached) override;
  // Clears the records' gradients first, then adds the electrostatic and restraint gradients.
  void computeGradient(EnergyObserverList& observers, bool cached) override;
  double getStretchEnergy(EnergyObserverList&, bool) override { return 0.0; }
  void addStretchGradient(EnergyObserverList&, bool) override {}
  double getAngleEnergy(EnergyObserverList&, bool) override { return 0.0; }
  void addAngleGradient(EnergyObserverList&, bool) override {}
  double getStretchBendEnergy(EnergyObserverList&, bool) override { return 0.0; }
  void addStretchBendGradient(EnergyObserverList&, bool) override {}
  double getTorsionEnergy(EnergyObserverList&, bool) override { return 0.0; }
  void addTorsionGradient(EnergyObserverList&, bool) override {}
  double getOutOfPlaneEnergy(EnergyObserverList&, bool) override { return 0.0; }
  void addOutOfPlaneGradient(EnergyObserverList&, bool) override {}
  double getImproperTorsionEnergy(EnergyObserverList&, bool) override { return 0.0; }
  void addImproperTorsionGradient(EnergyObserverList&, bool) override {}
  double getVdWEnergy(EnergyObserverList&, bool) override { return 0.0; }
  double getNonbondedPairEnergy(NeighbourGrid&) override { return 0.0; }
  void addVdWGradient(EnergyObserverList&, bool) override {}
  // k qa qb / (r + buffer) over every pair but 1-2 and 1-3, 1-4 pairs at 0.75; with
  // switching, over the neighbour lists within the off-distance.
  double getElectrostaticEnergy(EnergyObserverList& observers, bool cached) override;
  void addElectrostaticGradient(EnergyObserverList& observers, bool cached) override;

  // No parameters to attach: every term counts as handled.
  int assignStretchParameters(std::vector<std::shared_ptr<BondTerm>>& terms) override;
  int assignAngleParameters(std::vector<std::shared_ptr<AngleTerm>>& terms) override;
  int assignTorsionParameters(std::vector<std::shared_ptr<TorsionTerm>>& terms) override;
  int assignStretchBendParameters(std::vector<std::shared_ptr<StretchBendTerm>>& terms) override;
  int assignOutOfPlaneParameters(std::vector<std::shared_ptr<OutOfPlaneTerm>>& terms) override;
  bool usesStretchBend() const override { return false; }
  bool usesOutOfPlane() const override { return false; }
  bool usesImproperTorsions() const override { return false; }
  bool includesDummyAtoms() const override { return false; }

  double getMcmElectronegativity(const AtomTypePtr& type) const override;
  bool setMcmElectronegativity(const AtomTypePtr& type, double value) override;
  double getMcmHardness(const AtomTypePtr& type) const override;
  bool setMcmHardness(const AtomTypePtr& type, double value) override;
  double getEemElectronegativity(const AtomTypePtr& type) const override;
  bool setEemElectronegativity(const AtomTypePtr& type, double value) override;
  double getEemHardness(const AtomTypePtr& type) const override;
  bool setEemHardness(const AtomTypePtr& type, double value) override;
  double getEeemElectronegativity(const AtomTypePtr& type) const override;
  bool setEeemElectronegativity(const AtomTypePtr& type, double value) override;
  double getEeemHardness(const AtomTypePtr& type) const override;
  bool setEeemHardness(const AtomTypePtr& type, double value) override;
  double getEeemCrep(const AtomTypePtr& type) const override;
  bool setEeemCrep(const AtomTypePtr& type, double value) override;
  double getSfkeemElectronegativity(const AtomTypePtr& type) const override;
  bool setSfkeemElectronegativity(const AtomTypePtr& type, double value) override;
  double getSfkeemHardness(const AtomTypePtr& type) const override;
  bool setSfkeemHardness(const AtomTypePtr& type, double value) override;

  // True for atoms of different chains; false for bonded atoms and 1-3 pairs.
  static bool nonbondedPairFilter(const AtomRecord* a, const AtomRecord* b);
  NonbondedPairFilter getNonbondedPairFilter() const override;
  // Nothing calls it.
  double getExtraEnergy(EnergyObserverList& observers, bool cached);

  // The Coulomb denominator is squared when set; only the constructor sets it.
  bool distanceDependentDielectric = false;
  // Å added to every Coulomb distance.
  double electrostaticBuffer = 0.05;
  double dielectricConstant = 1.0;

 private:
  double coulomb(EnergyObserverList& observers, bool gradient);
  void message(const std::string& text) const;

  ParameterMessageSink m_messages;
};

}  // namespace conformer::forcefield
