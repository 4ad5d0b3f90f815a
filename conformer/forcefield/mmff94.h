// The MMFF94 force field on the generic force-field core, its aromaticity model and its
// charge model.
#pragma once

#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "conformer/forcefield/force_field.h"
#include "conformer/model/aromaticity_model.h"
#include "conformer/model/handle_order.h"

namespace conformer::model {
class Atom;
}  // namespace conformer::model

namespace conformer::forcefield {

using namespace conformer::model;

// Aromatic only 5- and 6-rings whose pi count reaches 6, counting a double bond that leaves
// the ring for a 6-electron ring of more than four atoms, and never a ring with a triple
// bond, an exocyclic double bond to a terminal atom, or an atom of more than three bonds.
class MMFF94AromaticityModel : public AromaticityModel {
 public:
  bool isAromatic(const AtomSet& ring) const override;
  std::vector<bool> findAromaticRings(const RingList& rings) const override;
  std::string getName() const override;
};

// Pi electrons of a ring: 2 per double bond between ring atoms, and in a 5-ring 2 per
// lone-pair donor (three-bonded N or P of valence 3; two-bonded O, S, or N of valence 2).
int countRingPiElectrons(const AtomSet& ring);

// Energies in kcal/mol, lengths in Å, angles in radians, charges in e. Stored parameters are
// used as they stand: the unit factors of the energy forms are folded into them.
class MMFF94 : public ForceField {
 public:
  // Null for a stream that is not good; otherwise the force field filled from the stream,
  // whatever the reader reported (its messages go to `messages`).
  static std::shared_ptr<ForceField> create(std::istream& in);
  static std::shared_ptr<ForceField> create(std::istream& in, const ParameterMessageSink& messages);
  // Null when the file cannot be opened.
  static std::shared_ptr<ForceField> create(const std::string& fileName);

  // Receives the messages of the wild-card type and of the empirical rules' fallbacks, one
  // line each without its line end; none are written without one.
  void setMessageSink(ParameterMessageSink sink) { m_messages = std::move(sink); }

  // Final: the pair walks take the switching settings' own functions inline.
  double vdwSwitch(double r) const final { return ForceField::vdwSwitch(r); }
  double vdwSwitchDerivative(double r) const final { return ForceField::vdwSwitchDerivative(r); }
  double electrostaticSwitch(double r) const final { return ForceField::electrostaticSwitch(r); }
  double electrostaticSwitchDerivative(double r) const final {
    return ForceField::electrostaticSwitchDerivative(r);
  }
  bool hasAnalyticalGradient() const override { return true; }
  void assignWildcardType(AtomRecord& record) override;
  int getBondTypeIndex(const std::shared_ptr<BondTerm>& term) override;
  int getTorsionTypeIndex(const std::shared_ptr<TorsionTerm>& term) override;
  std::shared_ptr<ForceField> clone() const override;
  ChargerFactory getDefaultChargerFactory() const override;

  double getEnergy(EnergyObserverList& observers, bool cached) override;
  void computeGradient(EnergyObserverList& observers, bool cached) override;
  // Each term's geometry is measured once for both; `cached` is not used.
  double getEnergyAndGradient(EnergyObserverList& observers, bool cached) override;
  double getStretchEnergy(EnergyObserverList& observers, bool cached) override;
  void addStretchGradient(EnergyObserverList& observers, bool cached) override;
  double getAngleEnergy(EnergyObserverList& observers, bool cached) override;
  void addAngleGradient(EnergyObserverList& observers, bool cached) override;
  double getStretchBendEnergy(EnergyObserverList& observers, bool cached) override;
  void addStretchBendGradient(EnergyObserverList& observers, bool cached) override;
  double getTorsionEnergy(EnergyObserverList& observers, bool cached) override;
  void addTorsionGradient(EnergyObserverList& observers, bool cached) override;
  double getOutOfPlaneEnergy(EnergyObserverList& observers, bool cached) override;
  void addOutOfPlaneGradient(EnergyObserverList& observers, bool cached) override;
  double getImproperTorsionEnergy(EnergyObserverList& observers, bool cached) override;
  void addImproperTorsionGradient(EnergyObserverList& observers, bool cached) override;
  double getVdWEnergy(EnergyObserverList& observers, bool cached) override;
  double getNonbondedPairEnergy(NeighbourGrid& grid) override;
  void addVdWGradient(EnergyObserverList& observers, bool cached) override;
  double getElectrostaticEnergy(EnergyObserverList& observers, bool cached) override;
  void addElectrostaticGradient(EnergyObserverList& observers, bool cached) override;

  int assignStretchParameters(std::vector<std::shared_ptr<BondTerm>>& terms) override;
  int assignAngleParameters(std::vector<std::shared_ptr<AngleTerm>>& terms) override;
  int assignTorsionParameters(std::vector<std::shared_ptr<TorsionTerm>>& terms) override;
  int assignStretchBendParameters(std::vector<std::shared_ptr<StretchBendTerm>>& terms) override;
  int assignOutOfPlaneParameters(std::vector<std::shared_ptr<OutOfPlaneTerm>>& terms) override;
  bool usesStretchBend() const override { return true; }
  bool usesOutOfPlane() const override { return true; }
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
  std::shared_ptr<AromaticityModel> createAromaticityModel() const override;

  // The Coulomb denominator is squared when set.
  bool distanceDependentDielectric = false;
  double donorAcceptorRadiusScale = 0.8;
  double donorAcceptorWellScale = 0.5;
  // Factor of gamma^2 in the exponential of the radius combination rule.
  double radiusCombinationExponent = -12.0;
  // Å added to every Coulomb distance.
  double electrostaticBuffer = 0.05;
  double dielectricConstant = 1.0;

  // The element tables of the empirical rules, by element number; 0 where an element has
  // no value (the radius and electronegativity then come from the element data).
  static double getRuleCovalentRadius(int element);
  static double getRuleElectronegativity(int element);

  // The MMFF94 charge model: formal charges shared out by the types' rules, adjusted by
  // the FCADJ factors, plus the bond charge increments of the stretch records.
  class MMFF94Charger;

 protected:
  MMFF94();
  // getEnergyAndGradient's single pass over the terms, with or without the electrostatic
  // term: the energy and the gradient as getEnergy and computeGradient give them, less that
  // term's share when it is left out.
  double energyAndGradientPass(EnergyObserverList& observers, bool electrostatics);
  // Writes one message line (without its line end).
  void message(const std::string& text) const;

 private:
  // The switched or plain pair energies of both non-bonded kinds, with the gradient when
  // `gradient` is set; the sums go to the observers' energy fields.
  double nonbondedEnergy(EnergyObserverList& observers, bool electrostatic, bool gradient);
  struct NonbondedTotals {
    double vdw = 0.0;
    double electrostatic = 0.0;
  };
  // Whether the sums of these kinds can walk the observers' pair lists (no cut-off, and
  // MMFF94's own exclusions).
  bool usesPairList(bool vdw, bool electrostatic);
  // Whether one walk over the neighbour lists can serve both kinds under a cut-off: one
  // molecule, MMFF94's own exclusions, and lists that the Coulomb sum would keep.
  bool sharesNeighbourLists(const EnergyObserverList& observers);
  // The sums of the kinds asked for in one walk over the pairs when the pair lists serve,
  // else the separate sums; the energy fields and the gradients end as the separate sums
  // would leave them.
  NonbondedTotals nonbondedSums(EnergyObserverList& observers, bool vdw, bool electrostatic,
                                bool gradient);

  ParameterMessageSink m_messages;
  // The parameters whose empirical fallback has been reported: each is reported once.
  std::set<std::string> m_reportedFallbacks;
};

}  // namespace conformer::forcefield
