#include "conformer/forcefield/force_field.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>

#include "conformer/forcefield/charge_models.h"
#include "conformer/forcefield/energy_observer.h"
#include "conformer/formats/smarts_pattern.h"
#include "conformer/model/aromaticity_model.h"

namespace conformer::forcefield {

using namespace conformer::model;
using namespace conformer::formats;

namespace {

std::string describeMissing(const std::string& title, const std::string& kind,
                            const std::vector<MissingParameterError::TermAtom>& atoms,
                            const std::function<int(int)>& number) {
  std::string list;
  for (const auto& a : atoms)
    list += (list.empty() ? "" : ", ") + std::to_string(number(a.index)) + " (" + a.element +
            ", type " + a.type + ")";
  return title + " has no " + kind + " parameters for atoms " + list + ", and no rule gives them";
}

}  // namespace

MissingParameterError::MissingParameterError(std::string title, std::string kind,
                                             std::vector<TermAtom> atoms)
    : std::runtime_error(describeMissing(title, kind, atoms, [](int index) { return index + 1; })),
      m_title(std::move(title)),
      m_kind(std::move(kind)),
      m_atoms(std::move(atoms)) {}

std::string MissingParameterError::text(const std::function<int(int)>& number) const {
  return describeMissing(m_title, m_kind, m_atoms, number);
}

namespace {

// The getters hand out references, so a missing type needs a lasting empty pointer.
const AtomTypePtr kNoType;

template <class Value>
Value findIn(const KeyedTable<Value>& table, ParameterKey key) {
  const Value* found = table.find(key);
  return found ? *found : Value();
}

}  // namespace

ForceField::ForceField() {
  // The registry sits below this library, so the models built on its energy objects are
  // handed over before any force field can make one.
  installChargeModels();
}
ForceField::~ForceField() = default;

double ForceField::vdwSwitch(double r) const {
  return m_vdwSwitching.factor(r);
}
double ForceField::vdwSwitchDerivative(double r) const {
  return m_vdwSwitching.derivative(r);
}
double ForceField::electrostaticSwitch(double r) const {
  return m_electrostaticSwitching.factor(r);
}
double ForceField::electrostaticSwitchDerivative(double r) const {
  return m_electrostaticSwitching.derivative(r);
}

double ForceField::getEnergyAndGradient(EnergyObserverList& observers, bool cached) {
  const double energy = getEnergy(observers, cached);
  computeGradient(observers, cached);
  return energy;
}

double ForceField::getRestraintEnergy(EnergyObserverList& observers, bool /*cached*/) {
  double total = 0.0;
  for (const auto& observer : observers) {
    // Each observer keeps its own share, so its molecule's force-field energy can be told
    // apart from the restraints that only steer it.
    double& own = observer->getEnergies().restraint;
    own = 0.0;
    for (const auto& restraint : observer->getRestraints()) {
      const double e = restraint->getEnergy();
      own += e;
      total += e;
    }
  }
  return total;
}

void ForceField::addRestraintGradient(EnergyObserverList& observers, bool /*cached*/) {
  for (const auto& observer : observers)
    for (const auto& restraint : observer->getRestraints()) restraint->addGradient();
}

double ForceField::getNonbondedValue(const AtomTypePtr& type, std::size_t position) {
  // NaN for a value the type does not carry; a zero would pass for a real parameter.
  if (!type || type->nonbondedValues.size() <= position)
    return std::numeric_limits<double>::quiet_NaN();
  return type->nonbondedValues[position];
}

bool ForceField::setNonbondedValue(const AtomTypePtr& type, std::size_t position, double value) {
  if (!type) return false;
  // Grows the row as needed; positions skipped on the way read as zero.
  if (type->nonbondedValues.size() <= position) type->nonbondedValues.resize(position + 1, 0.0);
  type->nonbondedValues[position] = value;
  return true;
}

std::shared_ptr<AromaticityModel> ForceField::createAromaticityModel() const {
  return std::make_shared<AromaticityModel>();
}

// The parameter file's section ids; 2 and 11 name no section.
const char* ForceField::getSectionName(int id) {
  switch (id) {
    case 1:
      return "rules";
    case 3:
      return "stretch";
    case 4:
      return "angle";
    case 5:
      return "stb";
    case 6:
      return "oop";
    case 7:
      return "torsion";
    case 8:
      return "impropertorsion";
    case 9:
      return "vdw";
    case 10:
      return "solvation";
    case 12:
      return "nonbonded";
    case 13:
      return "equivalence";
    case 14:
      return "property";
    case 15:
      return "bci";
    default:
      return "<erroneous section index>";
  }
}

const AtomTypePtr& ForceField::getAtomType(int number) const {
  if (number < 0 || static_cast<std::size_t>(number) >= m_typeList.size()) return kNoType;
  return m_typeList[static_cast<std::size_t>(number)];
}

const AtomTypePtr& ForceField::findAtomType(const std::string& symbol) const {
  const auto it = m_typeTable.find(symbol);
  return it == m_typeTable.end() ? kNoType : it->second;
}

const AtomTypePtr& ForceField::findAtomType(const std::shared_ptr<SMARTSPattern>& pattern) const {
  return pattern ? findAtomType(pattern->getSmarts()) : kNoType;
}

bool ForceField::addEquivalence(const AtomTypePtr& type, const AtomTypePtr& equivalent) {
  if (!type || !equivalent) return false;
  // Equivalences are kept per type number, the row index.
  const auto index = static_cast<std::size_t>(type->number);
  if (m_equivalences.size() <= index) m_equivalences.resize(index + 1);
  m_equivalences[index].push_back(equivalent);
  return true;
}

std::int64_t ForceField::getKeyRadix() const {
  // One past the type count: once frozen, it leaves room for the wild card typing may add.
  return m_keyRadix > 0 ? m_keyRadix : static_cast<std::int64_t>(m_typeList.size()) + 1;
}

// Type numbers at or beyond the radix would make two keys meet, so they get no key at all.
namespace {

bool numbersOf(std::int64_t radix, std::initializer_list<const AtomTypePtr*> types,
               std::int64_t* numbers) {
  for (const AtomTypePtr* type : types) {
    if (!*type || (*type)->number < 0 || (*type)->number >= radix) return false;
    *numbers++ = (*type)->number;
  }
  return true;
}

// Centre first, then the outer types in either order.
ParameterKey outerFoldedKey(std::int64_t radix, const std::int64_t* n, int contexts, int context) {
  return ((n[1] * radix + std::min(n[0], n[2])) * radix + std::max(n[0], n[2])) * contexts +
         context;
}

}  // namespace

ParameterKey ForceField::getBondKey(int context, const AtomTypePtr& a, const AtomTypePtr& b) const {
  const std::int64_t radix = getKeyRadix();
  std::int64_t n[2];
  if (context < 0 || context > 4 || !numbersOf(radix, {&a, &b}, n)) return -1;
  // The pair in ascending order, so A-B and B-A share a key.
  return (std::min(n[0], n[1]) * radix + std::max(n[0], n[1])) * 5 + context;
}

ParameterKey ForceField::getAngleKey(int context, const AtomTypePtr& i, const AtomTypePtr& j,
                                     const AtomTypePtr& k) const {
  const std::int64_t radix = getKeyRadix();
  std::int64_t n[3];
  if (context < 0 || context > 8 || !numbersOf(radix, {&i, &j, &k}, n)) return -1;
  return outerFoldedKey(radix, n, 9, context);
}

ParameterKey ForceField::getStretchBendKey(int context, const AtomTypePtr& i, const AtomTypePtr& j,
                                           const AtomTypePtr& k) const {
  const std::int64_t radix = getKeyRadix();
  std::int64_t n[3];
  if (context < 0 || context > 11 || !numbersOf(radix, {&i, &j, &k}, n)) return -1;
  return outerFoldedKey(radix, n, 12, context);
}

ParameterKey ForceField::getTorsionKey(int context, const AtomTypePtr& a, const AtomTypePtr& b,
                                       const AtomTypePtr& c, const AtomTypePtr& d) const {
  const std::int64_t radix = getKeyRadix();
  std::int64_t n[4];
  if (!numbersOf(radix, {&a, &b, &c, &d}, n)) return -1;
  // Turn the dihedral round to the orientation of the torsion rows, so either reading of it
  // gives one key.
  if (!(n[1] < n[2] || (n[1] == n[2] && n[0] <= n[3]))) {
    std::swap(n[0], n[3]);
    std::swap(n[1], n[2]);
  }
  return (((n[1] * radix + n[2]) * radix + n[0]) * radix + n[3]) * 6 + context;
}

ParameterKey ForceField::getOutOfPlaneKey(const AtomTypePtr& i, const AtomTypePtr& j,
                                          const AtomTypePtr& k, const AtomTypePtr& l) const {
  const std::int64_t radix = getKeyRadix();
  std::int64_t n[4];
  if (!numbersOf(radix, {&i, &j, &k, &l}, n)) return -1;
  // The three neighbours sorted, so any order of them round the centre finds one row.
  std::array<std::int64_t, 3> outer{n[0], n[2], n[3]};
  std::sort(outer.begin(), outer.end());
  return ((n[1] * radix + outer[0]) * radix + outer[1]) * radix + outer[2];
}

AtomTypePtr ForceField::addAtomType(const std::string& symbol, int element,
                                    const std::string& description) {
  const auto number = static_cast<std::int64_t>(m_typeList.size());
  // A set radix caps the type numbers a key can hold; without one, kMaxAtomTypes does.
  const bool full = m_keyRadix > 0 ? number >= m_keyRadix : number >= kMaxAtomTypes;
  if (full || m_typeTable.count(symbol)) return {};
  AtomTypePtr type = AtomType::create(shared_from_this(), static_cast<int>(number));
  type->name = symbol;
  type->element = element;
  type->description = description;
  type->propertyValues.assign(static_cast<std::size_t>(std::max(0, m_valueCounts.property)), 0.0);
  type->nonbondedValues.assign(static_cast<std::size_t>(std::max(0, m_valueCounts.nonbonded)), 0.0);
  type->solvationValues.assign(static_cast<std::size_t>(std::max(0, m_valueCounts.solvation)), 0.0);
  m_typeList.push_back(type);
  m_typeTable[symbol] = type;
  // Typing rules are kept per element number, so the list must reach this type's element.
  const auto groups = static_cast<std::size_t>(std::max(0, element)) + 1;
  if (m_typingRules.size() < groups) m_typingRules.resize(groups);
  return type;
}

namespace {

template <class Map, class Record>
void fileUnderKeys(Map& map, const Record& record) {
  if (!record) return;
  // A wild-card record is filed under every class it stands for.
  for (const ParameterKey key : record->getKeys()) map.assign(key, record);
}

}  // namespace

void ForceField::fileBondType(const std::shared_ptr<BondType>& record) {
  fileUnderKeys(m_stretchParameters, record);
}
void ForceField::fileAngleType(const std::shared_ptr<AngleType>& record) {
  fileUnderKeys(m_angleParameters, record);
}
void ForceField::fileStretchBendType(const std::shared_ptr<StretchBendType>& record) {
  fileUnderKeys(m_stretchBendParameters, record);
}
void ForceField::fileTorsionType(const std::shared_ptr<TorsionType>& record) {
  fileUnderKeys(m_torsionParameters, record);
}
void ForceField::fileImproperTorsionType(const std::shared_ptr<TorsionType>& record) {
  fileUnderKeys(m_improperTorsionParameters, record);
}
void ForceField::fileOutOfPlaneType(const std::shared_ptr<OutOfPlaneType>& record) {
  if (record && record->getKey() >= 0) m_outOfPlaneParameters.assign(record->getKey(), record);
}

bool ForceField::fileBondChargeIncrement(const BondChargeIncrement& increment) {
  if (!increment.type1 || !increment.type2) return false;
  // A wild-card increment under the invalid key -1 would never be found, so it is filed as
  // each context a bond term asks for.
  if (increment.context == -1) {
    bool filed = true;
    for (int context : {0, 1}) {
      BondChargeIncrement one = increment;
      one.context = context;
      filed = fileBondChargeIncrement(one) && filed;
    }
    return filed;
  }
  BondChargeIncrement stored = increment;
  // Smaller type first, the order getBondKey folds the pair to.
  if (stored.type2->number < stored.type1->number) std::swap(stored.type1, stored.type2);
  const ParameterKey key = getBondKey(stored.context, stored.type1, stored.type2);
  if (key < 0) return false;
  // emplace keeps the first increment filed under a key; a later duplicate reports false.
  return m_bondChargeIncrements.add(key, std::move(stored));
}

std::shared_ptr<BondType> ForceField::findBondType(ParameterKey key) const {
  return findIn(m_stretchParameters, key);
}
std::shared_ptr<AngleType> ForceField::findAngleType(ParameterKey key) const {
  return findIn(m_angleParameters, key);
}
std::shared_ptr<StretchBendType> ForceField::findStretchBendType(ParameterKey key) const {
  return findIn(m_stretchBendParameters, key);
}
std::shared_ptr<TorsionType> ForceField::findTorsionType(ParameterKey key) const {
  return findIn(m_torsionParameters, key);
}
std::shared_ptr<TorsionType> ForceField::findImproperTorsionType(ParameterKey key) const {
  return findIn(m_improperTorsionParameters, key);
}
std::shared_ptr<OutOfPlaneType> ForceField::findOutOfPlaneType(ParameterKey key) const {
  return findIn(m_outOfPlaneParameters, key);
}

const BondChargeIncrement* ForceField::findBondChargeIncrement(ParameterKey key) const {
  return m_bondChargeIncrements.find(key);
}

const std::vector<double>* ForceField::findVdWValues(int a, int b) const {
  // A VdW pair row is kept under the smaller type number.
  const int low = std::min(a, b);
  const int high = std::max(a, b);
  if (low < 0 || static_cast<std::size_t>(low) >= m_vdwValues.size()) return nullptr;
  const auto& row = m_vdwValues[static_cast<std::size_t>(low)];
  const auto it = row.find(high);
  return it == row.end() ? nullptr : &it->second;
}

}  // namespace conformer::forcefield
