#include "conformer/forcefield/bare_eff.h"

#include <sstream>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/geometric_monitors.h"
#include "conformer/model/atom.h"
#include "conformer/model/chain.h"
#include "conformer/model/eem_charger.h"
#include "conformer/model/electron_counts.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

// The positions of the charge-model values in a type's [nonbonded] list.
enum ChargeColumn : std::size_t {
  kMcmElectronegativity,
  kMcmHardness,
  kEemElectronegativity,
  kEemHardness,
  kSfkeemElectronegativity,
  kSfkeemHardness,
  kEeemElectronegativity,
  kEeemHardness,
  kEeemCrep,
};

}  // namespace

BareEFF::BareEFF() {
  // The energy observer builds its terms through the geometric monitors.
  setMonitorFactories();
  m_title = "BareEFF";
  m_reference =
      "Coulomb energy of electronegativity-equalised charges: Bultinck, P.; Langenaeker, W.; "
      "Lahorte, P.; De Proft, F.; Geerlings, P.; Waroquier, M.; Tollenaere, J. P. J. Phys. Chem. "
      "A 2002, 106, 7887-7894";
  m_description =
      "Parameters for the Bare Electrostatics molecular force field that models only coulombic "
      "interactions.";
  m_headers.property = "type";
  m_headers.rules = "BareEFF rules!";
  m_headers.equivalence = "type\ttype1\ttype2\ttype3\ttype4";
  m_headers.stretch = "No bond stretch data.";
  m_headers.angle = "No angle bend data.";
  m_headers.stb = "No stretch-bend data.";
  m_headers.torsion = "No torsion data.";
  m_headers.oop = "No out-of-plane data.";
  m_headers.nonbonded =
      "type\tMCMENEG\tMCMHARD\tEEMENEG\tEEMHARD\tSFKEEMENEG\tSFKEEMHARD\teEEMENEG\teEEMHARD"
      "\teEEMCREP";
  m_headers.solvation = "No solvation data.";
  m_headers.bci = "No bond charge increment data.";
  // One value per column of the [nonbonded] header, in ChargeColumn order.
  m_valueCounts.nonbonded = 9;
  // rules, nonbonded
  m_requiredSections = {1, 12};
}

std::shared_ptr<ForceField> BareEFF::create(std::istream& in) {
  return create(in, ParameterMessageSink());
}

std::shared_ptr<ForceField> BareEFF::create(std::istream& in,
                                            const ParameterMessageSink& messages) {
  // A stream that failed before the first line gives no force field at all.
  if (in.fail() || in.bad()) return {};
  auto forceField = std::make_shared<BareEFF>();
  // Problems in the text went to the sink line by line; what could be read is kept.
  static_cast<void>(readParameters(in, forceField, messages));
  return forceField;
}

std::shared_ptr<ForceField> BareEFF::clone() const {
  // The copy is read back from the written parameters, so it is built as a loaded file is.
  std::stringstream text;
  writeParameters(text);
  auto copy = create(text);
  // The sink is not part of the text, so it is carried over by hand.
  if (auto* bare = dynamic_cast<BareEFF*>(copy.get())) bare->m_messages = m_messages;
  return copy;
}

void BareEFF::message(const std::string& text) const {
  if (m_messages) m_messages(text);
}

void BareEFF::assignWildcardType(AtomRecord& record) {
  AtomTypePtr wildcard = findAtomType("*");
  if (!wildcard) {
    message(getTitle() +
            ": Missing wild-card atom type '*' in the parameter file! Type generated on-the-fly.");
    wildcard = addAtomType("*", 0, "");
    if (!wildcard) return;
  }
  record.types.push_back(wildcard);
  const Atom* atom = record.atom;
  if (!atom) return;
  const Molecule* owner = atom->getMolecule();
  // A blank line sets this report apart from the messages before it.
  message("");
  message(getTitle() + ": Could not assign type for atom '" +
          (owner ? owner->getName() : std::string()) + ":" + atom->getName() + "'.");
  message(std::string("The atom is a") + (atom->isAromatic() ? "n " : " non") + "aromatic " +
          getElementSymbol(atom->getElement()) +
          ", charge = " + std::to_string(atom->getFormalCharge()));
  message("with " + std::to_string(getPiElectrons(atom)) + " pi electrons, " +
          std::to_string(atom->getBonds().size()) + " bonds, and " +
          std::to_string(atom->countMissingHydrogens()) + " implicit hydrogens.");
}

ChargerFactory BareEFF::getDefaultChargerFactory() const {
  // EEM, the charge model of the paper named in the reference.
  return &EEMCharger::create;
}

double BareEFF::getEnergy(EnergyObserverList& observers, bool cached) {
  for (const auto& o : observers) {
    if (!o) continue;
    TermEnergies& e = o->getEnergies();
    // Only electrostatics and restraints exist here; the other terms read zero, not stale values.
    e.stretch = e.angle = e.stretchBend = e.torsion = e.outOfPlane = 0.0;
    e.vdwWithin = e.vdwBetween = 0.0;
  }
  return getElectrostaticEnergy(observers, cached) + getRestraintEnergy(observers, cached);
}

void BareEFF::computeGradient(EnergyObserverList& observers, bool cached) {
  // The adds below accumulate into each record, so the previous gradient is cleared first.
  for (const auto& o : observers)
    if (o) o->clearGradient();
  addElectrostaticGradient(observers, cached);
  addRestraintGradient(observers, cached);
}

double BareEFF::coulomb(EnergyObserverList& observers, bool gradient) {
  // kcal Å/(mol e²), scaled by the dielectric; charges in e and distances in Å give kcal/mol.
  const double constant = kCoulombConstant / dielectricConstant;
  // The buffer added to r, 0.05 Å unless set, keeps a close pair's energy finite, as in MMFF94.
  return sumNonbondedPairs(observers, true, gradient,
                           [this, constant](const AtomRecord& a, const AtomRecord& b, double r,
                                            bool same, double& e, double& de) {
                             bufferedCoulomb(a, b, r, same, constant, electrostaticBuffer,
                                             distanceDependentDielectric, e, de);
                           });
}

// Nothing is cached here: each call sums the pairs anew.
double BareEFF::getElectrostaticEnergy(EnergyObserverList& observers, bool) {
  return coulomb(observers, false);
}

void BareEFF::addElectrostaticGradient(EnergyObserverList& observers, bool) {
  static_cast<void>(coulomb(observers, true));
}

// No bonded energy: every term counts as handled and carries no parameters.
int BareEFF::assignStretchParameters(std::vector<std::shared_ptr<BondTerm>>& terms) {
  return static_cast<int>(terms.size());
}
int BareEFF::assignAngleParameters(std::vector<std::shared_ptr<AngleTerm>>& terms) {
  return static_cast<int>(terms.size());
}
int BareEFF::assignTorsionParameters(std::vector<std::shared_ptr<TorsionTerm>>& terms) {
  return static_cast<int>(terms.size());
}
int BareEFF::assignStretchBendParameters(std::vector<std::shared_ptr<StretchBendTerm>>& terms) {
  return static_cast<int>(terms.size());
}
int BareEFF::assignOutOfPlaneParameters(std::vector<std::shared_ptr<OutOfPlaneTerm>>& terms) {
  return static_cast<int>(terms.size());
}

double BareEFF::getMcmElectronegativity(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kMcmElectronegativity);
}
bool BareEFF::setMcmElectronegativity(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kMcmElectronegativity, v);
}
double BareEFF::getMcmHardness(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kMcmHardness);
}
bool BareEFF::setMcmHardness(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kMcmHardness, v);
}
double BareEFF::getEemElectronegativity(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kEemElectronegativity);
}
bool BareEFF::setEemElectronegativity(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kEemElectronegativity, v);
}
double BareEFF::getEemHardness(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kEemHardness);
}
bool BareEFF::setEemHardness(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kEemHardness, v);
}
double BareEFF::getEeemElectronegativity(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kEeemElectronegativity);
}
bool BareEFF::setEeemElectronegativity(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kEeemElectronegativity, v);
}
double BareEFF::getEeemHardness(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kEeemHardness);
}
bool BareEFF::setEeemHardness(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kEeemHardness, v);
}
double BareEFF::getEeemCrep(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kEeemCrep);
}
bool BareEFF::setEeemCrep(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kEeemCrep, v);
}
double BareEFF::getSfkeemElectronegativity(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kSfkeemElectronegativity);
}
bool BareEFF::setSfkeemElectronegativity(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kSfkeemElectronegativity, v);
}
double BareEFF::getSfkeemHardness(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kSfkeemHardness);
}
bool BareEFF::setSfkeemHardness(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kSfkeemHardness, v);
}

bool BareEFF::nonbondedPairFilter(const AtomRecord* a, const AtomRecord* b) {
  // Atoms of different chains always interact; within a chain, 1-2 and 1-3 pairs are left
  // out (shells[1] holds the atoms two bonds away).
  if (a->atom->getChain() != b->atom->getChain()) return true;
  // A bonded pair is a 1-2 pair.
  if (a->atom->getBond(b->atom)) return false;
  const auto& shells = a->atom->getAtomsAtBondDistance(2);
  // An atom with no atoms two bonds away has no 1-3 pairs to leave out.
  return shells.size() < 2 || shells[1].count(b->atom) == 0;
}

NonbondedPairFilter BareEFF::getNonbondedPairFilter() const {
  return &BareEFF::nonbondedPairFilter;
}

double BareEFF::getExtraEnergy(EnergyObserverList&, bool) {
  // This force field has no terms besides the electrostatics and the restraints.
  return 0.0;
}

}  // namespace conformer::forcefield
