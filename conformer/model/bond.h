// A bond of the conformer generator's molecule model, and the free bond functions.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>

#include "conformer/model/codes.h"
#include "conformer/model/coordinate.h"
#include "conformer/model/handle_order.h"
#include "conformer/model/ring_set.h"

namespace boost::serialization {
class access;
}  // namespace boost::serialization

namespace conformer::model {

class Atom;
class Chain;
class Molecule;

// Joins two atoms of one molecule. Created, numbered and deleted only by the molecule; the
// bond owns nothing, and its molecule and chain are those of its first atom.
class Bond {
 public:
  Bond() = default;
  Bond(Atom* first, Atom* second, int type);
  ~Bond() = default;
  Bond(const Bond&) = delete;
  Bond& operator=(const Bond&) = delete;

  Atom* getFirstAtom() const { return m_first; }
  Atom* getSecondAtom() const { return m_second; }
  // The other atom of the bond, or null when `atom` is not one of its atoms.
  // Inline: every walk over a bond graph asks it once per bond.
  Atom* getOtherAtom(const Atom* atom) const {
    if (atom == m_first) return m_second;
    if (atom == m_second) return m_first;
    return nullptr;
  }
  int getType() const { return m_type; }
  EZ_configuration getConfiguration() const { return m_configuration; }
  unsigned getIndex() const { return m_index; }
  unsigned getChainIndex() const { return m_chainIndex; }

  Molecule* getMolecule() const;
  Chain* getChain() const;
  // A changed type makes the chain drop its derived data.
  void setType(int type);
  // Only a double bond stores a configuration.
  bool setConfiguration(EZ_configuration configuration);
  double getLength() const;  // Å
  Atom* getCommonAtom(const Bond* other) const;
  bool isAdjacent(const Bond* other) const;
  Set<Bond*> getAdjacentBonds() const;
  bool hasSameType(const Bond* other) const;
  bool isHeavyAtomBond() const;
  bool isBackboneBond() const;
  bool isInRing(AtomSet* ring = nullptr) const;
  bool isInRingSystem(AtomSet* ringSystem = nullptr) const;
  bool getRings(RingList* rings = nullptr) const;
  bool isAromatic(AtomSet* ring = nullptr) const;
  // E/Z from the geometry and the symmetry classes.
  EZ_configuration perceiveConfiguration(const std::map<Atom*, std::int64_t>& classes) const;

 private:
  friend class Molecule;
  friend std::shared_ptr<Molecule> copyMolecule(const Molecule* source);
  friend class Chain;
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);
  friend std::uint64_t handleSerial(const Bond* bond);

  Atom* m_first = nullptr;
  Atom* m_second = nullptr;
  int m_type = NOBOND;
  EZ_configuration m_configuration = UNDEF_DOUBLEBOND;
  unsigned m_index = 0;
  unsigned m_chainIndex = 0;
  // Not archived: a copy's bonds get their own, in the order they are made.
  std::uint64_t m_serial = nextHandleSerial();
};

// Order of a type where the model counts it: single 1, double 2, triple 3, others 0.
int bondOrder(int type);
// The type two atoms would be joined by, ignoring a bond that already joins them.
int guessBondType(Atom* a, Atom* b);
// Shortest distance (Å) between the two bonds as line segments.
double getBondDistance(const Bond* a, const Bond* b);
bool isConjugatedSingleBond(const Bond* bond);
bool isTerminalBond(const Bond* bond);
// The position of the atom a handle points at (for superposing atom lists).
const Coordinate& getAtomPosition(Atom* const* handle);

// "type NAME between atoms A and B", each atom at precision 5; no line end.
std::ostream& operator<<(std::ostream& out, const Bond& bond);

}  // namespace conformer::model
