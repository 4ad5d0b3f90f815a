// Atom types and the parameter records of a force field's interaction sections, with the
// keys they are filed under.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace conformer::formats {
class SMARTSPattern;
}  // namespace conformer::formats

namespace conformer::forcefield {

using namespace conformer::formats;

class ForceField;

using ParameterKey = std::int64_t;

// Records hold their force field weakly, so they never keep it alive; key lists stay empty
// once it is gone. Every factory returns an empty pointer for a null owner or type.
struct AtomType {
  struct deleter {
    void operator()(AtomType* p) const { delete p; }
  };
  // Empty as well for a negative number.
  static std::shared_ptr<AtomType> create(const std::shared_ptr<ForceField>& owner, int number);

  std::weak_ptr<ForceField> owner;
  int number = 0;
  // Atomic number; 0 for a symbol that names no element and for a generated wild-card type.
  int element = 0;
  std::vector<std::shared_ptr<SMARTSPattern>> patterns;
  std::string name;
  std::string description;
  std::vector<double> propertyValues;
  std::vector<double> nonbondedValues;
  std::vector<double> solvationValues;
};

using AtomTypePtr = std::shared_ptr<AtomType>;

// Stretch; type1 never has the larger number.
struct BondType {
  struct deleter {
    void operator()(BondType* p) const { delete p; }
  };
  static std::shared_ptr<BondType> create(const std::shared_ptr<ForceField>& owner, int context,
                                          const AtomTypePtr& a, const AtomTypePtr& b);
  // One key per context the record covers (contexts 0 and 1 for the wild card -1), computed
  // on the first call that finds the force field alive and kept from then on.
  const std::vector<ParameterKey>& getKeys();

  std::weak_ptr<ForceField> owner;
  AtomTypePtr type1, type2;
  std::vector<ParameterKey> keys;
  int context = 0;
  std::vector<double> values;
};

// The fields bend and stretch-bend records share: I, J (the centre) and K in the order given.
struct ThreeTypeRecord {
  std::weak_ptr<ForceField> owner;
  AtomTypePtr type1, type2, type3;
  std::vector<ParameterKey> keys;
  int context = 0;
  std::vector<double> values;
};

// Bend I-J-K. The wild card covers contexts 0-8.
struct AngleType : ThreeTypeRecord {
  struct deleter {
    void operator()(AngleType* p) const { delete p; }
  };
  static std::shared_ptr<AngleType> create(const std::shared_ptr<ForceField>& owner, int context,
                                           const AtomTypePtr& i, const AtomTypePtr& j,
                                           const AtomTypePtr& k);
  const std::vector<ParameterKey>& getKeys();
};

// Values hold the I side's constant first. The wild card covers contexts 0-11.
struct StretchBendType : ThreeTypeRecord {
  struct deleter {
    void operator()(StretchBendType* p) const { delete p; }
  };
  static std::shared_ptr<StretchBendType> create(const std::shared_ptr<ForceField>& owner,
                                                 int context, const AtomTypePtr& i,
                                                 const AtomTypePtr& j, const AtomTypePtr& k);
  const std::vector<ParameterKey>& getKeys();
};

// Torsion A-B-C-D, stored reversed unless n(B) < n(C), or n(B) = n(C) and n(A) <= n(D).
// The wild card covers contexts 0-5; improper torsions always carry it.
struct TorsionType {
  struct deleter {
    void operator()(TorsionType* p) const { delete p; }
  };
  static std::shared_ptr<TorsionType> create(const std::shared_ptr<ForceField>& owner, int context,
                                             const AtomTypePtr& a, const AtomTypePtr& b,
                                             const AtomTypePtr& c, const AtomTypePtr& d);
  const std::vector<ParameterKey>& getKeys();

  std::weak_ptr<ForceField> owner;
  AtomTypePtr type1, type2, type3, type4;
  std::vector<ParameterKey> keys;
  int context = 0;
  std::vector<double> values;
};

// Centre J (type2) with neighbours I, K, L in the order given; no context.
struct OutOfPlaneType {
  struct deleter {
    void operator()(OutOfPlaneType* p) const { delete p; }
  };
  static std::shared_ptr<OutOfPlaneType> create(const std::shared_ptr<ForceField>& owner,
                                                const AtomTypePtr& i, const AtomTypePtr& j,
                                                const AtomTypePtr& k, const AtomTypePtr& l);
  // -1 while the force field is gone; computed once.
  ParameterKey getKey();

  std::weak_ptr<ForceField> owner;
  AtomTypePtr type1, type2, type3, type4;
  ParameterKey key = -1;
  std::vector<double> values;
};

// Copied by value; type1 has the lower number.
struct BondChargeIncrement {
  int context = 0;
  AtomTypePtr type1, type2;
  std::vector<double> values;
};

struct TypingRule {
  std::shared_ptr<SMARTSPattern> pattern;
  AtomTypePtr type;
};

}  // namespace conformer::forcefield
