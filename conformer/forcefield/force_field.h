// The force-field base: atom types, typing rules and parameter tables read from a parameter
// file, the keys they are filed under, the file's reader and writer, and the operations
// through which a concrete force field types molecules and evaluates their energies.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "conformer/forcefield/keyed_table.h"
#include "conformer/forcefield/neighbour_grid.h"
#include "conformer/forcefield/parameter_records.h"
#include "conformer/model/charger.h"

namespace conformer::model {
class AromaticityModel;
class Molecule;
class StringTokenizer;
}  // namespace conformer::model

namespace conformer::forcefield {

using namespace conformer::model;

class EnergyObserver;
struct AngleTerm;
struct AtomRecord;
struct BondTerm;
struct OutOfPlaneTerm;
struct StretchBendTerm;
struct TorsionTerm;

using EnergyObserverList = std::vector<std::shared_ptr<EnergyObserver>>;
using ChargerFactory = Charger::Factory;
class ForceField;
// Receives each message of the parameter reader, without a final line end.
using ParameterMessageSink = std::function<void(const std::string&)>;
// Reads a whole parameter stream into a new force field of one kind, each message of the
// reader (a malformed, unknown or duplicated row, a missing section) to the sink; empty on
// failure.
using ForceFieldFactory = std::shared_ptr<ForceField> (*)(std::istream&,
                                                          const ParameterMessageSink&);
// The reader's messages as the lines of a refusal: each on a line of its own behind `indent`
// (a message's own leading line end dropped), the first `shown` of them and then how many more.
std::string listParameterMessages(const std::vector<std::string>& messages,
                                  const std::string& indent, std::size_t shown = 10);
// Force-field name → factory; a null factory stands for a kind this build lacks.
using ForceFieldRegistry = std::map<std::string, ForceFieldFactory>;
// Receives the note written when a term class had to be computed while assigning
// parameters (it costs time but changes nothing).
using TypingNoteSink = std::function<void(const std::string&)>;

// Thrown while an energy observer is built when a term among typed atoms has neither a
// parameter row nor a rule that can give it one. The set-up is refused rather than the term
// left out or filled with a guess; the text names the term's atoms and their types.
class MissingParameterError : public std::runtime_error {
 public:
  struct TermAtom {
    int index;  // 0-based, in the molecule the observer was built for
    std::string element;
    std::string type;
  };
  MissingParameterError(std::string title, std::string kind, std::vector<TermAtom> atoms);
  // The same text with the atoms numbered by `number` (given the 0-based index), for a caller
  // that handed over a copy of part of its own structure.
  std::string text(const std::function<int(int)>& number) const;
  const std::vector<TermAtom>& getAtoms() const { return m_atoms; }

 private:
  std::string m_title;
  std::string m_kind;
  std::vector<TermAtom> m_atoms;
};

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
  // Trailing [nonbonded] values a row may leave out: a charge-model column without published
  // values stays absent, so the model finds no parameter instead of a made-up 0.
  int nonbondedOptional = 0;
};

// The buffered Coulomb energy e (kcal/mol) of two records' partial charges at distance r
// (Å), k qa qb / (r + buffer), squared in the denominator for the distance-dependent
// dielectric, with its derivative de/dr; 0.75 of it for a 1-4 pair within one molecule.
// `constant` is the Coulomb constant over the dielectric constant.
void bufferedCoulomb(const AtomRecord& a, const AtomRecord& b, double r, bool sameObserver,
                     double constant, double buffer, bool squared, double& e, double& de);
// The same for charges qa and qb (e), with the 1-4 scaling when `oneFour` is set.
// Its last step from k qa qb (scaled) and the buffered distance rho: T is double or a vector
// type whose lanes take the same operations.
template <class T>
inline void bufferedCoulombOf(const T& scale, const T& rho, bool squared, T& e, T& de) {
  if (squared) {
    e = scale / (rho * rho);
    de = -2.0 * e / rho;
  } else {
    e = scale / rho;
    de = -e / rho;
  }
}
inline void bufferedCoulomb(double qa, double qb, bool oneFour, double r, double constant,
                            double buffer, bool squared, double& e, double& de) {
  const double rho = r + buffer;
  double scale = qa * qb * constant;
  if (oneFour) scale *= 0.75;
  bufferedCoulombOf(scale, rho, squared, e, de);
}
// Whether a and b lie in one chain three bonds apart (and no closer).
bool isOneFourPair(const AtomRecord& a, const AtomRecord& b);

// Owned through std::shared_ptr: observers it creates share its ownership. "Observers" in
// the operations below are the molecules evaluated together; "cached" lets the terms reuse
// the distances, angles and dihedrals of the previous evaluation. Energies in kcal/mol,
// gradients in kcal/(mol Å).
class ForceField : public std::enable_shared_from_this<ForceField> {
 public:
  virtual ~ForceField();
  ForceField(const ForceField&) = delete;
  ForceField& operator=(const ForceField&) = delete;

  // Chooses the force field by the first "title" line (outside comments) whose name, cut
  // before its first ".", the registry knows, and lets its factory read the stream from
  // where it stood. Empty for a stream that is not good, no known title, a kind this build
  // lacks, or a failing factory.
  static std::shared_ptr<ForceField> create(std::istream& in,
                                            const ParameterMessageSink& messages = {});
  static std::shared_ptr<ForceField> create(std::istream& in, const ForceFieldRegistry& registry,
                                            const ParameterMessageSink& messages = {});
  // The built-in kinds.
  static const ForceFieldRegistry& getRegistry();

  // Switching factors of the non-bonded terms at distance r (Å): 1 below the on-distance or
  // with switching off, 0 beyond the off-distance, a quintic in between.
  virtual double vdwSwitch(double r) const;
  virtual double vdwSwitchDerivative(double r) const;
  virtual double electrostaticSwitch(double r) const;
  virtual double electrostaticSwitchDerivative(double r) const;
  // False makes the minimiser differentiate numerically.
  virtual bool hasAnalyticalGradient() const { return false; }
  virtual bool reservedFlag() const { return false; }
  // Gives an atom that no rule typed the wild-card type "*".
  virtual void assignWildcardType(AtomRecord& record) = 0;
  // Term classes (parameter contexts). Bond: 1 for a conjugated single bond, else 0; -2 for
  // a missing term or bond. Angle 0-8, stretch-bend 0-11, torsion 0, 1, 2, 4 or 5.
  virtual int getBondTypeIndex(const std::shared_ptr<BondTerm>& term);
  virtual int getAngleTypeIndex(const std::shared_ptr<AngleTerm>& term);
  virtual int getTorsionTypeIndex(const std::shared_ptr<TorsionTerm>& term);
  virtual int getStretchBendTypeIndex(const std::shared_ptr<AngleTerm>& term);
  // A new force field of the same kind with the same parameters (switching at defaults).
  virtual std::shared_ptr<ForceField> clone() const = 0;
  // Types every atom: the last matching rule of the atom's element wins, the rest go to
  // assignWildcardType. One record per atom, in atom order. False for an empty molecule
  // pointer.
  virtual bool assignAtomTypes(const std::shared_ptr<Molecule>& molecule,
                               std::vector<AtomRecord>& records);
  virtual ChargerFactory getDefaultChargerFactory() const = 0;
  // Whether an energy expression gets the stereo restraints that hold a molecule's perceived
  // configurations through an optimisation. One that only scores structures as they stand
  // needs none, nor the perception of the configurations they are built on.
  enum class StereoRestraints { Set, None };
  // Types the molecule and builds its terms, and unless told otherwise its stereo restraints,
  // under this force field's aromaticity model, then gives the molecule its own model back.
  // Empty for an empty molecule; throws std::bad_weak_ptr when this force field is not owned
  // by a shared pointer.
  virtual std::shared_ptr<EnergyObserver> createEnergyObserver(
      const std::shared_ptr<Molecule>& molecule, ChargerFactory chargerFactory = nullptr,
      StereoRestraints restraints = StereoRestraints::Set);

  virtual double getEnergy(EnergyObserverList& observers, bool cached) = 0;
  // Clears and fills the records' gradients.
  virtual void computeGradient(EnergyObserverList& observers, bool cached) = 0;
  // The energy and the records' gradients at one geometry, left exactly as getEnergy followed
  // by computeGradient leaves them; a force field that shares work between the two overrides
  // it.
  virtual double getEnergyAndGradient(EnergyObserverList& observers, bool cached);
  virtual double getStretchEnergy(EnergyObserverList& observers, bool cached) = 0;
  virtual void addStretchGradient(EnergyObserverList& observers, bool cached) = 0;
  virtual double getAngleEnergy(EnergyObserverList& observers, bool cached) = 0;
  virtual void addAngleGradient(EnergyObserverList& observers, bool cached) = 0;
  virtual double getStretchBendEnergy(EnergyObserverList& observers, bool cached) = 0;
  virtual void addStretchBendGradient(EnergyObserverList& observers, bool cached) = 0;
  virtual double getTorsionEnergy(EnergyObserverList& observers, bool cached) = 0;
  virtual void addTorsionGradient(EnergyObserverList& observers, bool cached) = 0;
  virtual double getOutOfPlaneEnergy(EnergyObserverList& observers, bool cached) = 0;
  virtual void addOutOfPlaneGradient(EnergyObserverList& observers, bool cached) = 0;
  virtual double getImproperTorsionEnergy(EnergyObserverList& observers, bool cached) = 0;
  virtual void addImproperTorsionGradient(EnergyObserverList& observers, bool cached) = 0;
  virtual double getVdWEnergy(EnergyObserverList& observers, bool cached) = 0;
  // Van der Waals plus electrostatics over a grid's entries and their partners.
  virtual double getNonbondedPairEnergy(NeighbourGrid& grid) = 0;
  virtual void addVdWGradient(EnergyObserverList& observers, bool cached) = 0;
  virtual double getElectrostaticEnergy(EnergyObserverList& observers, bool cached) = 0;
  virtual void addElectrostaticGradient(EnergyObserverList& observers, bool cached) = 0;
  // Sums every observer's restraints, storing each observer's share; `cached` is unused.
  virtual double getRestraintEnergy(EnergyObserverList& observers, bool cached);
  virtual void addRestraintGradient(EnergyObserverList& observers, bool cached);
  // Attach parameter records to the terms; the count of terms handled.
  virtual int assignStretchParameters(std::vector<std::shared_ptr<BondTerm>>& terms) = 0;
  virtual int assignAngleParameters(std::vector<std::shared_ptr<AngleTerm>>& terms) = 0;
  virtual int assignTorsionParameters(std::vector<std::shared_ptr<TorsionTerm>>& terms) = 0;
  virtual int assignStretchBendParameters(std::vector<std::shared_ptr<StretchBendTerm>>& terms) = 0;
  virtual int assignOutOfPlaneParameters(std::vector<std::shared_ptr<OutOfPlaneTerm>>& terms) = 0;
  // Whether stretch-bend terms are built and the [stb] section is written.
  virtual bool usesStretchBend() const = 0;
  // Whether out-of-plane terms are built.
  virtual bool usesOutOfPlane() const = 0;
  // Whether the [impropertorsion] section is written.
  virtual bool usesImproperTorsions() const = 0;
  // Whether terms are built also for atoms of element 0.
  virtual bool includesDummyAtoms() const = 0;
  // The type's value of one non-bonded column: NaN when its list is too short. Setters
  // lengthen the list with zeros; false for an empty type.
  virtual double getMcmElectronegativity(const AtomTypePtr& type) const = 0;
  virtual bool setMcmElectronegativity(const AtomTypePtr& type, double value) = 0;
  virtual double getMcmHardness(const AtomTypePtr& type) const = 0;
  virtual bool setMcmHardness(const AtomTypePtr& type, double value) = 0;
  virtual double getEemElectronegativity(const AtomTypePtr& type) const = 0;
  virtual bool setEemElectronegativity(const AtomTypePtr& type, double value) = 0;
  virtual double getEemHardness(const AtomTypePtr& type) const = 0;
  virtual bool setEemHardness(const AtomTypePtr& type, double value) = 0;
  virtual double getEeemElectronegativity(const AtomTypePtr& type) const = 0;
  virtual bool setEeemElectronegativity(const AtomTypePtr& type, double value) = 0;
  virtual double getEeemHardness(const AtomTypePtr& type) const = 0;
  virtual bool setEeemHardness(const AtomTypePtr& type, double value) = 0;
  virtual double getEeemCrep(const AtomTypePtr& type) const = 0;
  virtual bool setEeemCrep(const AtomTypePtr& type, double value) = 0;
  virtual double getSfkeemElectronegativity(const AtomTypePtr& type) const = 0;
  virtual bool setSfkeemElectronegativity(const AtomTypePtr& type, double value) = 0;
  virtual double getSfkeemHardness(const AtomTypePtr& type) const = 0;
  virtual bool setSfkeemHardness(const AtomTypePtr& type, double value) = 0;
  // Which atom pairs enter the neighbour lists.
  virtual NonbondedPairFilter getNonbondedPairFilter() const = 0;
  // A new plain model; force fields with their own rules give theirs.
  virtual std::shared_ptr<AromaticityModel> createAromaticityModel() const;

  // Receives the efficiency notes of the class computations; none are written without one.
  void setTypingNoteSink(TypingNoteSink sink) { m_typingNotes = std::move(sink); }

  // Switching settings of the van der Waals and the electrostatic terms (Å; the inverse
  // width is 1 / (off - on)). Off by default.
  struct Switching {
    bool enabled = false;
    double onDistance = std::numeric_limits<double>::max();
    double offDistance = std::numeric_limits<double>::max();
    double inverseWidth = 0.0;

    // 1 - t^3 (6t^2 - 15t + 10) over the switching width, with t from 0 at the on-distance
    // to 1 at the off-distance; inline, as the pair sums take it per pair.
    double factor(double r) const {
      if (!enabled || r < onDistance) return 1.0;
      if (r > offDistance) return 0.0;
      const double t = (r - onDistance) * inverseWidth;
      return 1.0 - t * t * t * (6.0 * t * t - 15.0 * t + 10.0);
    }
    double derivative(double r) const {
      if (!enabled || r < onDistance || r > offDistance) return 0.0;
      const double t = (r - onDistance) * inverseWidth;
      return inverseWidth * t * t * (-30.0 * t * t + 60.0 * t - 30.0);
    }
  };
  Switching& getVdWSwitching() { return m_vdwSwitching; }
  Switching& getElectrostaticSwitching() { return m_electrostaticSwitching; }
  const Switching& getVdWSwitching() const { return m_vdwSwitching; }
  const Switching& getElectrostaticSwitching() const { return m_electrostaticSwitching; }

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
    return m_stretchParameters.ordered();
  }
  const std::map<ParameterKey, std::shared_ptr<AngleType>>& getAngleParameters() const {
    return m_angleParameters.ordered();
  }
  const std::map<ParameterKey, std::shared_ptr<StretchBendType>>& getStretchBendParameters() const {
    return m_stretchBendParameters.ordered();
  }
  const std::map<ParameterKey, std::shared_ptr<TorsionType>>& getTorsionParameters() const {
    return m_torsionParameters.ordered();
  }
  const std::map<ParameterKey, std::shared_ptr<OutOfPlaneType>>& getOutOfPlaneParameters() const {
    return m_outOfPlaneParameters.ordered();
  }
  const std::map<ParameterKey, BondChargeIncrement>& getBondChargeIncrements() const {
    return m_bondChargeIncrements.ordered();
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

  // The energy e (kcal/mol) and its derivative de/dr of a pair at distance r (Å); `sameObserver`
  // for a pair within one molecule.
  using PairEnergy = std::function<void(const AtomRecord& a, const AtomRecord& b, double r,
                                        bool sameObserver, double& e, double& de)>;
  // Sums the pair energies of the electrostatic or the van der Waals kind over the pairs the
  // non-bonded filter admits within each molecule and every pair between molecules (with
  // switching on, only pairs within the off-distance, through the neighbour lists), storing
  // each observer's within and between shares; the pair energies are switched when switching
  // is on. The electrostatic kind first lets each charge model whose charges are not valid
  // assign them. Adds the gradient when asked.
  double sumNonbondedPairs(EnergyObserverList& observers, bool electrostatic, bool gradient,
                           const PairEnergy& pairEnergy);
  // The same with any callable of PairEnergy's signature, which is then inlined; defined in
  // nonbonded_sum.h.
  template <class Pair>
  double sumNonbondedPairsWith(EnergyObserverList& observers, bool electrostatic, bool gradient,
                               const Pair& pairEnergy);
  // The type's non-bonded value at `position`: NaN when the list is shorter. The setter
  // lengthens the list with zeros; false for an empty type.
  static double getNonbondedValue(const AtomTypePtr& type, std::size_t position);
  static bool setNonbondedValue(const AtomTypePtr& type, std::size_t position, double value);

  // The cached class when it is set, else the computed one after the efficiency note.
  int cachedBondClass(const std::shared_ptr<BondTerm>& term, int location, bool colon);
  void typingNote(int location, bool colon) const;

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
  KeyedTable<std::shared_ptr<BondType>> m_stretchParameters;
  KeyedTable<BondChargeIncrement> m_bondChargeIncrements;
  KeyedTable<std::shared_ptr<AngleType>> m_angleParameters;
  KeyedTable<std::shared_ptr<StretchBendType>> m_stretchBendParameters;
  KeyedTable<std::shared_ptr<OutOfPlaneType>> m_outOfPlaneParameters;
  KeyedTable<std::shared_ptr<TorsionType>> m_torsionParameters;
  KeyedTable<std::shared_ptr<TorsionType>> m_improperTorsionParameters;
  std::vector<std::map<int, std::vector<double>>> m_vdwValues;
  std::vector<std::vector<AtomTypePtr>> m_equivalences;
  // 0 until frozen.
  std::int64_t m_keyRadix = 0;
  Switching m_vdwSwitching;
  Switching m_electrostaticSwitching;
  TypingNoteSink m_typingNotes;
};

}  // namespace conformer::forcefield
