#include "conformer/forcefield/energy_observer.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>

#include "conformer/forcefield/force_field.h"
#include "conformer/model/aromaticity_model.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"
#include "conformer/model/monitors.h"

namespace conformer::forcefield {

using namespace conformer::model;

EnergyObserver::EnergyObserver(std::shared_ptr<ForceField> forceField,
                               std::shared_ptr<Molecule> molecule)
    : m_molecule(std::move(molecule)), m_forceField(std::move(forceField)) {}

EnergyObserver::~EnergyObserver() {
  // Terms hold plain pointers into the records, so they go first.
  m_grid.clear();
  m_restraints.clear();
  m_stretchBendTerms.clear();
  m_outOfPlaneTerms.clear();
  m_improperTorsionTerms.clear();
  m_torsionTerms.clear();
  m_angleTerms.clear();
  m_stretchTerms.clear();
}

std::shared_ptr<EnergyObserver> EnergyObserver::create(
    const std::shared_ptr<ForceField>& forceField, const std::shared_ptr<Molecule>& molecule,
    ChargerFactory chargerFactory) {
  if (!forceField || !molecule) return {};
  // Not make_shared: the constructor is private.
  std::shared_ptr<EnergyObserver> observer(new EnergyObserver(forceField, molecule));
  const ChargerFactory factory =
      chargerFactory ? chargerFactory : forceField->getDefaultChargerFactory();
  // Made after the observer, whose sites the charge model reads.
  if (factory) observer->m_chargeModel = factory(observer);
  return observer;
}

namespace {

// The force field works on a list of observers; an observer alone is a list of one. The
// minimisers evaluate thousands of times per conformer, so the list is kept from one call to
// the next (emptied after each, keeping no observer alive); a call made while another uses it
// takes a list of its own.
template <class Evaluation>
auto asListOfOne(const std::shared_ptr<EnergyObserver>& observer, Evaluation evaluate) {
  thread_local EnergyObserverList kept;
  thread_local bool inUse = false;
  if (inUse) {
    EnergyObserverList own{observer};
    return evaluate(own);
  }
  inUse = true;
  kept.assign(1, observer);
  struct Release {
    ~Release() {
      kept.clear();
      inUse = false;
    }
  } release;
  return evaluate(kept);
}

}  // namespace

double EnergyObserver::energy(bool cached) {
  if (!m_forceField) return TermEnergies::kUnset;
  ++m_evaluationCount;
  m_energies.total = asListOfOne(shared_from_this(), [&](EnergyObserverList& self) {
    return m_forceField->getEnergy(self, cached);
  });
  return m_energies.total;
}

void EnergyObserver::gradient(bool cached) {
  if (!m_forceField) return;
  ++m_evaluationCount;
  asListOfOne(shared_from_this(),
              [&](EnergyObserverList& self) { m_forceField->computeGradient(self, cached); });
}

double EnergyObserver::energyAndGradient(bool cached) {
  if (!m_forceField) return TermEnergies::kUnset;
  // One energy and one gradient evaluation.
  m_evaluationCount += 2;
  m_energies.total = asListOfOne(shared_from_this(), [&](EnergyObserverList& self) {
    return m_forceField->getEnergyAndGradient(self, cached);
  });
  return m_energies.total;
}

double EnergyObserver::forceFieldEnergy() {
  // The restraints sit out the evaluation: adding their share and taking it off again would
  // round the force field's sum in its last digits.
  struct SetAside {
    std::vector<RestraintTermPtr>& restraints;
    std::vector<RestraintTermPtr> kept;
    explicit SetAside(std::vector<RestraintTermPtr>& r) : restraints(r) { kept.swap(restraints); }
    ~SetAside() { kept.swap(restraints); }
  };
  double plain;
  {
    const SetAside aside(m_restraints);
    plain = energy();
  }
  // On record the evaluation stays one with the restraints, their share at this geometry
  // beside the total that holds it, as withoutRestraints reads them.
  if (std::isfinite(m_energies.restraint) && !m_restraints.empty()) {
    double share = 0.0;
    for (const auto& restraint : m_restraints) share += restraint->getEnergy();
    m_energies.restraint = share;
    m_energies.total = plain + share;
  }
  return plain;
}

double EnergyObserver::withoutRestraints(double total) const {
  // A force field that keeps no restraint share leaves it unset: nothing to take away.
  const double restraint = m_energies.restraint;
  return std::isfinite(restraint) ? total - restraint : total;
}

void EnergyObserver::clearGradient() {
  for (AtomRecord& record : m_records) record.gradient = Coordinate();
}

void EnergyObserver::copyChargesToAtoms() {
  for (const AtomRecord& record : m_records) record.copyChargeToAtom();
}

void EnergyObserver::setupStereoRestraints() {
  m_restraints.clear();
  const auto& classes = m_molecule->getSymmetryClasses();
  const auto& configurations = m_molecule->getDoubleBondConfigurations();
  const auto classOf = [&classes](Atom* atom) {
    const auto found = classes.find(atom);
    // An atom the perception gave no class counts as class 0.
    return found == classes.end() ? std::int64_t{0} : found->second;
  };
  const auto centralBond = [](const TorsionTerm& term) -> Bond* {
    Atom *a, *b, *c, *d;
    if (!term.getAtoms(a, b, c, d) || !b || !c) return nullptr;
    return b->getBond(c);
  };
  // A double bond with a stored configuration gets one restraint. Its torsions are taken as a
  // run of neighbours in the list; of the run, the one whose end atoms rank highest by
  // symmetry class (the later on a tie) carries it.
  for (std::size_t i = 0; i < m_torsionTerms.size();) {
    Bond* const bond = m_torsionTerms[i] ? centralBond(*m_torsionTerms[i]) : nullptr;
    if (!bond || !configurations.count(bond)) {
      ++i;
      continue;
    }
    std::size_t best = i;
    std::size_t next = i + 1;
    for (; next < m_torsionTerms.size() && m_torsionTerms[next] &&
           centralBond(*m_torsionTerms[next]) == bond;
         ++next) {
      const TorsionTerm& candidate = *m_torsionTerms[next];
      const TorsionTerm& chosen = *m_torsionTerms[best];
      if (classOf(candidate.atomA->atom) >= classOf(chosen.atomA->atom) &&
          classOf(candidate.atomD->atom) >= classOf(chosen.atomD->atom))
        best = next;
    }
    if (auto restraint = StereoBondRestraint::create(m_torsionTerms[best]))
      m_restraints.push_back(std::move(restraint));
    i = next;
  }
  // The map is ordered by pointer; the restraints go by atom index.
  std::vector<Atom*> centres;
  for (const auto& [atom, chirality] : m_molecule->getChiralities()) centres.push_back(atom);
  std::sort(centres.begin(), centres.end(),
            [](const Atom* a, const Atom* b) { return a->getIndex() < b->getIndex(); });
  for (Atom* centre : centres)
    if (auto restraint = ChiralityRestraint::create(centre, m_records.data()))
      m_restraints.push_back(std::move(restraint));
}

bool EnergyObserver::buildNeighbourLists(NonbondedPairFilter filter) {
  return m_grid.build(m_records, filter);
}

void EnergyObserver::printAtomTypes(const std::shared_ptr<EnergyObserver>& observer,
                                    std::ostream& out) {
  // Nothing is written to a stream that has already failed.
  if (!observer || out.fail()) return;
  out << '\n' << observer->m_molecule->getName() << "\natom types:\nAtom index\tAtom\ttype(s)\n";
  for (const AtomRecord& record : observer->m_records) {
    const Atom* atom = record.atom;
    // Atom numbers 1-based, as a user counts them; the type in force comes first.
    out << atom->getIndex() + 1 << '\t' << atom->getName() << ':'
        << getElementSymbol(atom->getElement());
    for (auto type = record.types.rbegin(); type != record.types.rend(); ++type)
      out << '\t' << (*type)->name << " (" << (*type)->number << ')';
    out << '\n';
  }
  out << std::endl;
}

namespace {

template <class Vector>
void flatten(const std::vector<AtomRecord>& records, std::vector<double>& out, Vector vectorOf) {
  // x, y, z per atom, in record order, which is the atoms' 0-based order.
  out.resize(3 * records.size());
  std::size_t i = 0;
  for (const AtomRecord& record : records) {
    const Coordinate& v = vectorOf(record);
    out[i++] = v.x;
    out[i++] = v.y;
    out[i++] = v.z;
  }
}

}  // namespace

void EnergyObserver::getCoordinates(std::vector<double>& coordinates) const {
  flatten(m_records, coordinates,
          [](const AtomRecord& r) -> const Coordinate& { return r.getCoordinate(); });
}

void EnergyObserver::setCoordinates(const double* coordinates) {
  for (const AtomRecord& record : m_records) {
    // Writes straight into the atoms: the records keep no copy of the positions.
    record.getCoordinate() = Coordinate(coordinates[0], coordinates[1], coordinates[2]);
    coordinates += 3;
  }
}

void EnergyObserver::getGradient(std::vector<double>& gradient) const {
  flatten(m_records, gradient, [](const AtomRecord& r) -> const Coordinate& { return r.gradient; });
}

double EnergyObserver::getSiteCharge(std::size_t site) const {
  return m_records.at(site).partialCharge;
}

void EnergyObserver::setSiteCharge(std::size_t site, double charge) {
  m_records.at(site).partialCharge = charge;
}

Coordinate EnergyObserver::getSitePosition(std::size_t site) const {
  return m_records.at(site).getCoordinate();
}

double EnergyObserver::getSiteParameter(std::size_t site, ChargeParameter parameter) const {
  const AtomTypePtr& type = m_records.at(site).getType();
  // No type or no force field: no parameter, and NaN rather than a number that looks real.
  if (!m_forceField || !type) return std::numeric_limits<double>::quiet_NaN();
  switch (parameter) {
    case ChargeParameter::EemElectronegativity:
      return m_forceField->getEemElectronegativity(type);
    case ChargeParameter::EemHardness:
      return m_forceField->getEemHardness(type);
    case ChargeParameter::SfkeemElectronegativity:
      return m_forceField->getSfkeemElectronegativity(type);
    case ChargeParameter::SfkeemHardness:
      return m_forceField->getSfkeemHardness(type);
  }
  return std::numeric_limits<double>::quiet_NaN();
}

std::string EnergyObserver::getSiteTypeName(std::size_t site) const {
  const AtomTypePtr& type = m_records.at(site).getType();
  return type ? type->name : std::string();
}

int EnergyObserver::getSiteTypeNumber(std::size_t site) const {
  return m_records.at(site).getTypeNumber();
}

namespace {

bool isDummy(const Atom* atom) {
  return atom->getElement() == 0;
}

}  // namespace

std::shared_ptr<EnergyObserver> ForceField::createEnergyObserver(
    const std::shared_ptr<Molecule>& molecule, ChargerFactory chargerFactory,
    StereoRestraints restraints) {
  if (!molecule) return {};
  const std::shared_ptr<AromaticityModel> ownModel = molecule->getAromaticityModel();
  // The types hang on aromaticity, which each force field perceives its own way; the molecule
  // lends its model slot for the set-up.
  molecule->setAromaticityModel(createAromaticityModel());
  // The molecule gets its own model back however the set-up ends.
  struct Restore {
    Molecule& molecule;
    const std::shared_ptr<AromaticityModel>& model;
    ~Restore() { molecule.setAromaticityModel(model); }
  } restore{*molecule, ownModel};

  const auto observer = EnergyObserver::create(shared_from_this(), molecule, chargerFactory);
  std::vector<AtomRecord>& records = observer->getRecords();
  assignAtomTypes(molecule, records);
  const bool dummies = includesDummyAtoms();
  // Records are indexed by the atom's 0-based index in the molecule.
  const auto recordOf = [&records](const Atom* atom) { return &records[atom->getIndex()]; };

  auto& stretch = observer->getStretchTerms();
  // One slot per bond, at the bond's index, left empty for a bond without a term, so termOf
  // finds a bond's term directly.
  stretch.assign(molecule->getNumberOfBonds(), nullptr);
  for (const auto& bond : molecule->getBonds()) {
    Atom* const a = bond->getFirstAtom();
    Atom* const b = bond->getSecondAtom();
    // Dummy atoms (element 0) take part only where the force field includes them.
    if (!dummies && (isDummy(a) || isDummy(b))) continue;
    if (auto term = BondTerm::create(bond.get(), recordOf(a), recordOf(b)))
      stretch[bond->getIndex()] = std::move(term);
  }
  assignStretchParameters(stretch);
  const auto termOf = [&stretch](const Atom* a, const Atom* b) -> BondTermPtr {
    const Bond* bond = a && b ? a->getBond(b) : nullptr;
    return bond ? stretch[bond->getIndex()] : nullptr;
  };
  const auto anyDummy = [dummies](const auto& atoms) {
    if (dummies) return false;
    // A missing atom is treated like a dummy: the term is left out.
    for (const Atom* atom : atoms)
      if (!atom || isDummy(atom)) return true;
    return false;
  };

  auto& angles = observer->getAngleTerms();
  for (const auto& monitor : molecule->getAngleMonitors()) {
    if (!monitor) continue;
    const auto& atoms = monitor->getAtoms();
    if (anyDummy(atoms)) continue;
    // A bend is built on its two bonds' terms, about the centre atoms[1].
    if (auto term =
            AngleTerm::create(monitor, termOf(atoms[0], atoms[1]), termOf(atoms[1], atoms[2])))
      angles.push_back(std::move(term));
  }
  assignAngleParameters(angles);

  auto& torsions = observer->getTorsionTerms();
  for (const auto& monitor : molecule->getTorsionMonitors()) {
    if (!monitor) continue;
    const auto& atoms = monitor->getAtoms();
    if (anyDummy(atoms)) continue;
    if (auto term = TorsionTerm::create(monitor, termOf(atoms[0], atoms[1]),
                                        termOf(atoms[1], atoms[2]), termOf(atoms[2], atoms[3])))
      torsions.push_back(std::move(term));
  }
  assignTorsionParameters(torsions);

  if (usesOutOfPlane()) {
    auto& outOfPlane = observer->getOutOfPlaneTerms();
    for (const auto& monitor : molecule->getOutOfPlaneMonitors()) {
      if (!monitor) continue;
      const auto& atoms = monitor->getAtoms();
      if (anyDummy(atoms)) continue;
      // The centre is the monitor's second atom, bonded to each of the other three.
      if (auto term =
              OutOfPlaneTerm::create(monitor, termOf(atoms[0], atoms[1]),
                                     termOf(atoms[1], atoms[2]), termOf(atoms[1], atoms[3])))
        outOfPlane.push_back(std::move(term));
    }
    assignOutOfPlaneParameters(outOfPlane);
  }
  static_cast<void>(usesImproperTorsions());
  if (usesStretchBend()) {
    auto& stretchBend = observer->getStretchBendTerms();
    // Built on the finished bends, whose orientation they take.
    for (const auto& angle : angles)
      if (auto term = StretchBendTerm::create(angle)) stretchBend.push_back(std::move(term));
    assignStretchBendParameters(stretchBend);
  }
  // Last, because the stereo restraints are chosen among the torsion terms.
  if (restraints == StereoRestraints::Set) observer->setupStereoRestraints();
  return observer;
}

}  // namespace conformer::forcefield
