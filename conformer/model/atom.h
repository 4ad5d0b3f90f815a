// An atom of the conformer generator's molecule model and its chemistry rules.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "conformer/model/codes.h"
#include "conformer/model/coordinate.h"
#include "conformer/model/handle_order.h"
#include "conformer/model/ring_set.h"

namespace boost::serialization {
class access;
}  // namespace boost::serialization

namespace conformer::model {

class Bond;
class Chain;
class Molecule;

using RankMap = std::map<Atom*, std::int64_t>;

// Created, numbered and deleted only by its Molecule, which owns it; the atom holds
// non-owning handles to its molecule, its chain and its bonds. Setters that change the
// element, formal charge or isotope make the chain drop its derived data.
// The largest mass number the readers take: the atom invariant holds an isotope in three
// digits, and no nuclide comes near it.
inline constexpr int kMaxMassNumber = 999;

class Atom {
 public:
  Atom(int element, Molecule* owner, unsigned index, int formalCharge, int isotope);
  ~Atom();
  Atom(const Atom&) = delete;
  Atom& operator=(const Atom&) = delete;

  unsigned getIndex() const { return m_index; }
  unsigned getChainIndex() const { return m_chainIndex; }
  int getElement() const { return m_element; }
  Molecule* getMolecule() const { return m_molecule; }
  Chain* getChain() const { return m_chain; }
  const std::vector<Bond*>& getBonds() const { return m_bonds; }

  // Out-of-range numbers (and unlisted symbols) give element 0.
  void setElement(int element);
  void setElement(const std::string& symbol);
  bool hasSameElement(const Atom* other) const;
  bool isMetal() const;
  int getValenceElectrons() const;
  // The isotope's mass when set and tabulated, else the standard atomic weight (u).
  double getMass() const;

  void setName(const std::string& name) { m_name = name; }
  const std::string& getName() const { return m_name; }
  // Null empties the name.
  void setSubstructureName(const char* name);
  const std::string& getSubstructureName() const { return m_substructureName; }
  int getIsotope() const { return m_isotope; }
  // A mass number above kMaxMassNumber counts as kMaxMassNumber in the invariant.
  bool setIsotope(int massNumber);

  int getFormalCharge() const { return m_formalCharge; }
  void setFormalCharge(int charge);
  double getPartialCharge() const { return m_partialCharge; }
  void setPartialCharge(double charge) { m_partialCharge = charge; }
  unsigned getRadicalElectrons() const { return static_cast<unsigned>(m_unpairedElectrons); }
  int getUnpairedElectrons() const { return m_unpairedElectrons; }
  // Keep (multiplicity, unpaired electrons) consistent, each in its own way.
  void setRadicalElectrons(unsigned n);
  void setMultiplicity(unsigned m);
  unsigned getMultiplicity() const { return m_multiplicity; }

  const Coordinate& getPosition() const { return m_position; }
  Coordinate& getPosition() { return m_position; }
  void setPosition(const Coordinate& p) { m_position = p; }
  int getAtomMapNumber() const { return m_atomMapNumber; }
  void setAtomMapNumber(int n) { m_atomMapNumber = n; }
  bool getFlag() const { return m_flag; }

  // Bond-order sum rounded half away from zero. heavyOnly skips H neighbours (dummy
  // neighbours are always skipped); with storedTypesOnly false, perceived aromatic bonds
  // count 1.5 each.
  int getValence(bool heavyOnly, bool storedTypesOnly) const;
  // Octet-rule count of hydrogens still missing; 0 for H, He and metals.
  int countMissingHydrogens() const;
  // The formal charge implied by the bonding; a stored non-zero charge is returned as is.
  // Throws std::range_error for an isolated atom whose partial charge is not finite.
  int computeFormalCharge() const;

  // Called by the molecule's bond creation and removal only.
  bool addBond(Bond* bond);
  bool removeBond(Bond* bond);
  Bond* getBond(const Atom* other) const;
  // Sorted by ascending index.
  std::vector<Atom*> getNeighbours() const;
  // The same into `out`, whose storage a caller walking many atoms keeps from one to the next.
  void getNeighbours(std::vector<Atom*>& out) const;
  AtomSet getNeighbourSet() const;
  // When two bonds lead to one neighbour, the later bond wins.
  std::map<Atom*, Bond*> getNeighbourBondMap() const;
  std::map<Atom*, Bond*> getHeavyNeighbourBondMap() const;
  Set<Bond*> getBondSet() const;
  int countHydrogenNeighbours() const;
  int countHeavyNeighbours() const;

  std::uint8_t getHybridization();
  std::uint8_t getCachedHybridization() const;
  std::uint8_t setHybridization(std::uint8_t code);
  bool isInRing(AtomSet* ring = nullptr) const;
  bool isInRingSystem(AtomSet* ringSystem = nullptr) const;
  bool isAromatic() const;
  bool isBackboneAtom() const;
  // The chain's shells of this atom, at least n of them (entry k - 1: k bonds away).
  const std::vector<AtomSet>& getAtomsAtBondDistance(unsigned n) const;

  chirality_values getStoredChirality() const { return m_chirality; }
  void setChirality(chirality_values c) { m_chirality = c; }
  // ((C - A) x (B - A)) . (D - A) over the neighbours sorted by rank; 0 with *ok false for
  // fewer than three bonds or a missing or repeated rank.
  double computeSignedVolume(const RankMap& ranks, bool* ok = nullptr) const;
  chirality_values perceiveChirality(const RankMap& ranks) const;
  // The chirality perceived over the molecule's symmetry classes.
  chirality_values getChirality() const;
  bool isStereocenter() const;
  // The 64-bit invariant the molecule ranks atoms by.
  std::int64_t getInvariant(const RankMap& ranks, bool heavyOnly, bool withStereo) const;

 private:
  friend class Molecule;
  friend std::shared_ptr<Molecule> copyMolecule(const Molecule* source);
  friend class Chain;
  void dropDerivedData();
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);
  Atom() = default;
  friend std::uint64_t handleSerial(const Atom* atom);

  unsigned m_index = 0;
  unsigned m_chainIndex = 0;
  std::vector<Bond*> m_bonds;
  int m_element = 0;
  int m_formalCharge = 0;
  double m_partialCharge = 0.0;
  Coordinate m_position;
  std::string m_name;
  std::string m_substructureName;
  Molecule* m_molecule = nullptr;
  Chain* m_chain = nullptr;
  bool m_flag = false;
  chirality_values m_chirality = UNKNOWN_CHIRALITY;
  int m_isotope = -1;
  unsigned m_multiplicity = 1;
  int m_unpairedElectrons = 0;
  int m_atomMapNumber = -1;
  // Not archived: a copy's atoms get their own, in the order they are made.
  std::uint64_t m_serial = nextHandleSerial();
};

// Width-5 name, " ", symbol, " @{x, y, z}" and " R", " S" or " UNDEF_CHIRALITY" for a
// stereocentre; no line end.
std::ostream& operator<<(std::ostream& out, const Atom& atom);

}  // namespace conformer::model
