#include "conformer/forcefield/parameter_records.h"

#include <utility>

#include "conformer/forcefield/force_field.h"

namespace conformer::forcefield {

namespace {

// A record's contexts: its own, or for the wild card (-1) every context of its section in
// ascending order. Filled once, by the first call that finds the force field alive.
template <class KeyOf>
const std::vector<ParameterKey>& fillKeys(std::vector<ParameterKey>& keys,
                                          const std::weak_ptr<ForceField>& owner, int context,
                                          int contextCount, KeyOf keyOf) {
  const auto forceField = owner.lock();
  if (!forceField || !keys.empty()) return keys;
  if (context >= 0) {
    keys.push_back(keyOf(*forceField, context));
  } else {
    for (int c = 0; c < contextCount; ++c) keys.push_back(keyOf(*forceField, c));
  }
  return keys;
}

template <class Record>
std::shared_ptr<Record> makeThreeTypeRecord(const std::shared_ptr<ForceField>& owner, int context,
                                            const AtomTypePtr& i, const AtomTypePtr& j,
                                            const AtomTypePtr& k) {
  if (!owner || !i || !j || !k) return {};
  std::shared_ptr<Record> record(new Record, typename Record::deleter());
  record->owner = owner;
  record->context = context;
  record->type1 = i;
  record->type2 = j;
  record->type3 = k;
  return record;
}

}  // namespace

std::shared_ptr<AtomType> AtomType::create(const std::shared_ptr<ForceField>& owner, int number) {
  if (!owner || number < 0) return {};
  std::shared_ptr<AtomType> type(new AtomType, deleter());
  type->owner = owner;
  type->number = number;
  return type;
}

std::shared_ptr<BondType> BondType::create(const std::shared_ptr<ForceField>& owner, int context,
                                           const AtomTypePtr& a, const AtomTypePtr& b) {
  if (!owner || !a || !b) return {};
  std::shared_ptr<BondType> record(new BondType, deleter());
  record->owner = owner;
  record->context = context;
  record->type1 = a;
  record->type2 = b;
  // Keyed with the smaller type number first, so A-B and B-A find the same row.
  if (b->number < a->number) std::swap(record->type1, record->type2);
  return record;
}

// The counts are MMFF94's classes: two for bonds, nine for angles, twelve for stretch-bends
// and six for torsions; a wild-card record stands for every class of its section.
const std::vector<ParameterKey>& BondType::getKeys() {
  return fillKeys(keys, owner, context, 2,
                  [this](const ForceField& f, int c) { return f.getBondKey(c, type1, type2); });
}

std::shared_ptr<AngleType> AngleType::create(const std::shared_ptr<ForceField>& owner, int context,
                                             const AtomTypePtr& i, const AtomTypePtr& j,
                                             const AtomTypePtr& k) {
  return makeThreeTypeRecord<AngleType>(owner, context, i, j, k);
}

const std::vector<ParameterKey>& AngleType::getKeys() {
  return fillKeys(keys, owner, context, 9, [this](const ForceField& f, int c) {
    return f.getAngleKey(c, type1, type2, type3);
  });
}

std::shared_ptr<StretchBendType> StretchBendType::create(const std::shared_ptr<ForceField>& owner,
                                                         int context, const AtomTypePtr& i,
                                                         const AtomTypePtr& j,
                                                         const AtomTypePtr& k) {
  return makeThreeTypeRecord<StretchBendType>(owner, context, i, j, k);
}

const std::vector<ParameterKey>& StretchBendType::getKeys() {
  return fillKeys(keys, owner, context, 12, [this](const ForceField& f, int c) {
    return f.getStretchBendKey(c, type1, type2, type3);
  });
}

std::shared_ptr<TorsionType> TorsionType::create(const std::shared_ptr<ForceField>& owner,
                                                 int context, const AtomTypePtr& a,
                                                 const AtomTypePtr& b, const AtomTypePtr& c,
                                                 const AtomTypePtr& d) {
  if (!owner || !a || !b || !c || !d) return {};
  std::shared_ptr<TorsionType> record(new TorsionType, deleter());
  record->owner = owner;
  record->context = context;
  // The orientation of the torsion rows (and of TorsionTerm), so a dihedral read either way
  // finds one row.
  const bool inOrder = b->number < c->number || (b->number == c->number && a->number <= d->number);
  record->type1 = inOrder ? a : d;
  record->type2 = inOrder ? b : c;
  record->type3 = inOrder ? c : b;
  record->type4 = inOrder ? d : a;
  return record;
}

const std::vector<ParameterKey>& TorsionType::getKeys() {
  return fillKeys(keys, owner, context, 6, [this](const ForceField& f, int c) {
    return f.getTorsionKey(c, type1, type2, type3, type4);
  });
}

std::shared_ptr<OutOfPlaneType> OutOfPlaneType::create(const std::shared_ptr<ForceField>& owner,
                                                       const AtomTypePtr& i, const AtomTypePtr& j,
                                                       const AtomTypePtr& k, const AtomTypePtr& l) {
  if (!owner || !i || !j || !k || !l) return {};
  std::shared_ptr<OutOfPlaneType> record(new OutOfPlaneType, deleter());
  record->owner = owner;
  record->type1 = i;
  record->type2 = j;
  record->type3 = k;
  record->type4 = l;
  return record;
}

// Out-of-plane rows carry no class, so a record has one key, not a list.
ParameterKey OutOfPlaneType::getKey() {
  // Below zero until a live force field could build the key; a later call tries again.
  if (key < 0) {
    if (const auto forceField = owner.lock())
      key = forceField->getOutOfPlaneKey(type1, type2, type3, type4);
  }
  return key;
}

}  // namespace conformer::forcefield
