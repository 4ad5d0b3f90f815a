// The force-field base: atom types, typing rules and parameter tables read from a parameter
// file, the keys they are filed under, and the file's reader and writer.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "conformer/forcefield/parameter_records.h"

namespace molecule {

class StringTokenizer;

// Receives each message of the parameter reader, without a final line end.
using ParameterMessageSink = std::function<void(const std::string&)>;

// Keys are products with the radix types + 1; the torsion key, about radix^4 * 6, must stay
// within 63 bits, which holds up to this many types (one digit is kept for the wild-card
// type a force field may add after reading).
inline constexpr int kMaxAtomTypes = 32000;

// Column-header line of each section, written as a comment above its rows; empty for none.
struct SectionHeaders {
  std::string property, rules, equivalence, stretch, angle, stb, torsion, impropertorsion, oop,
      nonbonded, vdw, solvation, bci;
};

// Number of values a row of each section must carry (for equivalence: the number of types).
struct ValueCounts {
  int property = 0, equivalence = 0, stretch = 0, angle = 0, stb = 0, torsion = 0,
      impropertorsion = 0, oop = 0, nonbonded = 0, vdw = 0, solvation = 0, createdTorsion = 0,
      bci = 0;
};

class ForceField : public std::enable_shared_from_this<ForceField> {
 public:
  virtual ~ForceField();
  ForceField(const ForceField&) = delete;
  ForceField& operator=(const ForceField&) = delete;

  // Whether stretch-bend terms are built and the [stb] section is written.
  virtual bool usesStretchBend() const = 0;
  // Whether the [impropertorsion] section is written.
  virtual bool usesImproperTorsions() const = 0;

  // Fills a freshly constructed force field from a parameter text. Every problem found goes to
  // `messages` (when set) and reading goes on with the next line. False, reading nothing, for
  // a stream that is not good or an empty pointer. Throws std::out_of_range when the force
  // field requires a section id above 15.
  static bool readParameters(std::istream& in, const std::shared_ptr<ForceField>& forceField,
                             const ParameterMessageSink& messages = {});
  // The whole parameter set in the reader's syntax (without [vdw]); nothing when the stream
  // is not good.
  void writeParameters(std::ostream& out) const;
  // "<erroneous section index>" for an id that names no section.
  static const char* getSectionName(int id);

  // Empty for a number out of range.
  const AtomTypePtr& getAtomType(int number) const;
  // By symbol or by the SMARTS text of one of the type's rules; empty when unknown.
  const AtomTypePtr& findAtomType(const std::string& symbol) const;
  const AtomTypePtr& findAtomType(const std::shared_ptr<SMARTSPattern>& pattern) const;
  const std::vector<AtomTypePtr>& getAtomTypes() const { return m_typeList; }
  const std::vector<std::vector<TypingRule>>& getTypingRules() const { return m_typingRules; }
  // Equivalent types by type number; an entry may be missing for the last types.
  const std::vector<std::vector<AtomTypePtr>>& getEquivalences() const { return m_equivalences; }
  [[nodiscard]] bool addEquivalence(const AtomTypePtr& type, const AtomTypePtr& equivalent);
  // Appends a type numbered after the others, with its value lists sized to the declared
  // counts and filled with 0, and enters it in the type table. Empty when the symbol is
  // taken, or the cap or the frozen radix leaves no number for it.
  AtomTypePtr addAtomType(const std::string& symbol, int element, const std::string& description);
  // Keeps the current radix for every later key.
  void freezeKeyRadix() { m_keyRadix = getKeyRadix(); }

  // The radix of every key: the number of types + 1, frozen once a parameter file has been
  // read so that a type added later (the wild-card) changes no key.
  std::int64_t getKeyRadix() const;
  // -1 for a context out of range or a type that is missing or beyond the radix.
  ParameterKey getBondKey(int context, const AtomTypePtr& a, const AtomTypePtr& b) const;
  ParameterKey getAngleKey(int context, const AtomTypePtr& i, const AtomTypePtr& j,
                           const AtomTypePtr& k) const;
  ParameterKey getStretchBendKey(int context, const AtomTypePtr& i, const AtomTypePtr& j,
                                 const AtomTypePtr& k) const;
  // The context is not checked (the reader admits -1 to 5 only).
  ParameterKey getTorsionKey(int context, const AtomTypePtr& a, const AtomTypePtr& b,
                             const AtomTypePtr& c, const AtomTypePtr& d) const;
  ParameterKey getOutOfPlaneKey(const AtomTypePtr& i, const AtomTypePtr& j, const AtomTypePtr& k,
                                const AtomTypePtr& l) const;

  // The record filed under exactly `key`, or an empty pointer.
  std::shared_ptr<BondType> findBondType(ParameterKey key) const;
  std::shared_ptr<AngleType> findAngleType(ParameterKey key) const;
  std::shared_ptr<StretchBendType> findStretchBendType(ParameterKey key) const;
  std::shared_ptr<TorsionType> findTorsionType(ParameterKey key) const;
  std::shared_ptr<TorsionType> findImproperTorsionType(ParameterKey key) const;
  std::shared_ptr<OutOfPlaneType> findOutOfPlaneType(ParameterKey key) const;
  // Each record goes under every key of its key list, replacing what was there, so the last
  // row for a key wins. A record without keys (its force field gone) is filed nowhere.
  void fileBondType(const std::shared_ptr<BondType>& record);
  void fileAngleType(const std::shared_ptr<AngleType>& record);
  void fileStretchBendType(const std::shared_ptr<StretchBendType>& record);
  void fileTorsionType(const std::shared_ptr<TorsionType>& record);
  void fileImproperTorsionType(const std::shared_ptr<TorsionType>& record);
  void fileOutOfPlaneType(const std::shared_ptr<OutOfPlaneType>& record);
  // The first increment for a key stays: false, storing nothing, when the key is taken or
  // invalid. The wild-card context -1 is filed as contexts 0 and 1 (false when either was
  // taken; the free one is still filed).
  [[nodiscard]] bool fileBondChargeIncrement(const BondChargeIncrement& increment);
  // Null when no increment is stored under the bond key.
  const BondChargeIncrement* findBondChargeIncrement(ParameterKey key) const;
  // The [vdw] values of a pair of type numbers in either order; null when none were read.
  const std::vector<double>* findVdWValues(int a, int b) const;

  // The tables, by key.
  const std::map<ParameterKey, std::shared_ptr<BondType>>& getStretchParameters() const {
    return m_stretchParameters;
  }
  const std::map<ParameterKey, std::shared_ptr<AngleType>>& getAngleParameters() const {
    return m_angleParameters;
  }
  const std::map<ParameterKey, std::shared_ptr<StretchBendType>>& getStretchBendParameters() const {
    return m_stretchBendParameters;
  }
  const std::map<ParameterKey, std::shared_ptr<TorsionType>>& getTorsionParameters() const {
    return m_torsionParameters;
  }
  const std::map<ParameterKey, std::shared_ptr<OutOfPlaneType>>& getOutOfPlaneParameters() const {
    return m_outOfPlaneParameters;
  }
  const std::map<ParameterKey, BondChargeIncrement>& getBondChargeIncrements() const {
    return m_bondChargeIncrements;
  }

  const std::string& getTitle() const { return m_title; }
  const std::string& getReference() const { return m_reference; }
  const std::string& getDescription() const { return m_description; }
  const std::string& getVersionId() const { return m_versionId; }
  const SectionHeaders& getSectionHeaders() const { return m_headers; }
  const ValueCounts& getValueCounts() const { return m_valueCounts; }
  const std::vector<int>& getRequiredSections() const { return m_requiredSections; }

 protected:
  ForceField();

  // Set by the concrete force field's constructor.
  std::string m_description;
  SectionHeaders m_headers;
  ValueCounts m_valueCounts;
  std::vector<int> m_requiredSections;
  std::string m_reference;
  std::string m_title;
  std::string m_versionId;

 private:
  friend class ParameterReader;

  std::map<std::string, AtomTypePtr> m_typeTable;
  std::vector<AtomTypePtr> m_typeList;
  std::vector<std::vector<TypingRule>> m_typingRules;
  std::map<ParameterKey, std::shared_ptr<BondType>> m_stretchParameters;
  std::map<ParameterKey, BondChargeIncrement> m_bondChargeIncrements;
  std::map<ParameterKey, std::shared_ptr<AngleType>> m_angleParameters;
  std::map<ParameterKey, std::shared_ptr<StretchBendType>> m_stretchBendParameters;
  std::map<ParameterKey, std::shared_ptr<OutOfPlaneType>> m_outOfPlaneParameters;
  std::map<ParameterKey, std::shared_ptr<TorsionType>> m_torsionParameters;
  std::map<ParameterKey, std::shared_ptr<TorsionType>> m_improperTorsionParameters;
  std::vector<std::map<int, std::vector<double>>> m_vdwValues;
  std::vector<std::vector<AtomTypePtr>> m_equivalences;
  // 0 until frozen.
  std::int64_t m_keyRadix = 0;
};

}  // namespace molecule
