// One connected component of a molecule, with the rings and aromaticity derived from it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "conformer/model/bit_set.h"
#include "conformer/model/codes.h"
#include "conformer/model/handle_order.h"
#include "conformer/model/ring_set.h"
#include "conformer/model/warning_sink.h"

namespace boost::serialization {
class access;
}  // namespace boost::serialization

namespace conformer::model {

class AngleMonitor;
class Atom;
class Bond;
class Flipper;
class Molecule;
class OutOfPlaneMonitor;
class PyramidInverter;
struct StereoInverterTree;
class TorsionMonitor;
struct TorsionTree;

// The molecule creates, merges, splits, renumbers and deletes chains; a chain never
// changes its own atom and bond lists, and owns neither atoms nor bonds. Everything it
// derives from its graph is built on first request and dropped by clearDerivedData.
class Chain {
 public:
  using BitSet = conformer::model::BitSet;

  Chain(Molecule* owner, int index);
  ~Chain();
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;

  const std::string& getName() const { return m_name; }
  void setName(const std::string& name) { m_name = name; }
  int getIndex() const { return m_index; }
  Molecule* getMolecule() const { return m_molecule; }
  const std::vector<Atom*>& getAtoms() const { return m_atoms; }
  const std::vector<Bond*>& getBonds() const { return m_bonds; }

  int getReactionRole() const { return m_reactionRole; }
  // A role other than 1 (none) also sets the molecule's reaction flag, never cleared here.
  void setReactionRole(int role);
  bool contains(const Atom* atom) const;
  bool contains(const Bond* bond) const;

  int getFormalCharge() const;
  double getMass() const;
  unsigned getNumberOfHeavyAtoms() const;
  unsigned getNumberOfHeavyAtomBonds() const;
  // Bonds minus atoms plus one: the cycle count of a connected graph.
  int getNumberOfRings() const;
  void getHydrogens(std::vector<Atom*>& hydrogens) const;

  bool ringsPerceived() const { return m_ringsPerceived; }
  bool aromaticityPerceived() const { return m_aromaticityPerceived; }
  void perceiveRings();
  const RingList& getRings();
  const RingList& getRingSystems();
  const RingList& perceiveAromaticity();
  unsigned getNumberOfAromaticRings();

  // Gives every aromatic-typed bond a single or double type: each connected piece of them
  // gets the double bonds of a maximum-weight matching between electron-deficient atoms.
  void kekulize();

  // Ring and aromaticity queries; each perceives first when needed. An output set is
  // emptied and then receives a copy of the first ring (or system) that holds the object.
  bool isInRing(const Atom* atom, AtomSet* ring = nullptr);
  bool isInRing(const Bond* bond, AtomSet* ring = nullptr);
  bool getRingsOfBond(const Bond* bond, RingList* rings = nullptr);
  bool inSameRing(const Atom* a, const Atom* b, RingList* rings = nullptr);
  bool isInRingSystem(const Atom* atom, AtomSet* ringSystem = nullptr);
  bool isInRingSystem(const Bond* bond, AtomSet* ringSystem = nullptr);
  bool isAromatic(const Atom* atom, AtomSet* ring = nullptr);
  bool isAromatic(const Bond* bond, AtomSet* ring = nullptr);
  // The aromatic marks of this chain's atom or bond at a chain index, perceived first when
  // they are not yet: isAromatic without the ring, which typing asks of every atom and bond
  // again and again, answered inline once perceived.
  bool isAromaticAtomAt(std::size_t chainIndex) {
    if (!(m_aromaticityPerceived && m_ringsPerceived)) perceiveAromaticity();
    return m_aromaticAtoms.test(chainIndex);
  }
  bool isAromaticBondAt(std::size_t chainIndex) {
    if (!(m_aromaticityPerceived && m_ringsPerceived)) perceiveAromaticity();
    return m_aromaticBonds.test(chainIndex);
  }
  // The places in getRings() of the rings holding an atom of this chain, in the list's order;
  // the place of its ring system in getRingSystems(), or -1 off every ring.
  const std::vector<std::uint32_t>& getRingPlaces(const Atom* atom);
  int getRingSystemPlace(const Atom* atom);
  // How many rings lead getRings() before the first of more than `size` atoms.
  std::size_t countRingsUpToSize(std::size_t size);

  // The torsions of the torsion tree; without the conformer search's tree builder, the bonds
  // that pass isRotatableBond, which are the bonds the tree makes torsions of.
  unsigned getNumberOfRotatableBonds();
  // Perceived chiralities (not NOT_CHIRAL) and E/Z configurations (not NOT_STEREOGENIC)
  // over the molecule's symmetry classes; an empty map is built again on every request.
  const std::map<Atom*, chirality_values>& getChiralities();
  const std::map<Bond*, EZ_configuration>& getDoubleBondConfigurations();
  // The atom's shells, at least n of them: entry k - 1 holds the atoms exactly k bonds away.
  // A null atom or one of another chain gets a shared empty list.
  const std::vector<AtomSet>& getAtomsAtBondDistance(const Atom* atom, unsigned n);

  // Peptide backbone perception (N, alpha C, carbonyl C and O and their hydrogens).
  bool isBackboneAtom(const Atom* atom);
  bool isBackboneBond(const Bond* bond);
  const AtomSet& getBackboneAtoms();

  // Built on first use by the conformer search's builders (null and empty without them).
  std::shared_ptr<StereoInverterTree> getStereoInverterTree();
  const std::vector<std::shared_ptr<PyramidInverter>>& getPyramidInverters();
  // Built on first use by the conformer search's builders; without them these throw
  // NotInstalledError. The flippers are built with the limits of the first request that
  // finds the list empty; later requests get that list whatever limits they pass.
  std::shared_ptr<TorsionTree> getTorsionTree();
  // Adds the central bond of every torsion; members already in the set stay.
  void getTorsionBonds(Set<Bond*>& bonds);
  const std::vector<std::shared_ptr<Flipper>>& getFlippers(int maxRingSize, int maxFlipDistance);

  // Built on first use through the force field's monitor factories (NotInstalledError
  // without them, once a monitor is due). Torsions: every neighbour pair about each bond
  // whose atoms both have further bonds, so a three-membered ring gives monitors whose first
  // and last atom coincide. Angles: every neighbour pair of each atom. Out-of-plane: each
  // atom with exactly three neighbours. Neighbours go in molecule index order.
  const std::vector<std::shared_ptr<TorsionMonitor>>& getTorsionMonitors();
  const std::vector<std::shared_ptr<AngleMonitor>>& getAngleMonitors();
  const std::vector<std::shared_ptr<OutOfPlaneMonitor>>& getOutOfPlaneMonitors();

  // Adds the missing hydrogens of every atom heavier than hydrogen, at tabulated lengths.
  void addHydrogens();

  // Drops every derived structure and the molecule's caches; keeps rings and bit sets
  // until the cleared flag makes the next query perceive them again.
  void clearDerivedData();
  // Empties the chirality and E/Z maps, then the molecule's stereo caches.
  void clearStereoConfiguration();

 private:
  friend class Molecule;
  // clearDerivedData without the molecule's caches, for edits that clear those once.
  void dropDerivedStructures();
  // Which rings, ring system and aromatic rings hold each atom, by chain index; made from the
  // lists when first asked, so a copied or restored chain gets them too.
  void indexRingLists();
  void indexAromaticRings();
  friend std::shared_ptr<Molecule> copyMolecule(const Molecule* source);
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);
  Chain() = default;

  std::string m_name;
  std::vector<Atom*> m_atoms;
  std::vector<Bond*> m_bonds;
  int m_index = 0;
  RingList m_ringSystems;
  RingList m_rings;
  BitSet m_ringAtoms;
  BitSet m_ringBonds;
  bool m_aromaticityPerceived = false;
  BitSet m_aromaticAtoms;
  BitSet m_aromaticBonds;
  bool m_ringsPerceived = false;
  Molecule* m_molecule = nullptr;
  std::shared_ptr<TorsionTree> m_torsionTree;
  std::shared_ptr<StereoInverterTree> m_stereoInverterTree;
  std::vector<std::shared_ptr<PyramidInverter>> m_pyramidInverters;
  std::vector<std::shared_ptr<Flipper>> m_flippers;
  RingList m_aromaticRings;
  AtomSet m_aromaticAtomSet;
  bool m_ringListsIndexed = false;
  bool m_aromaticRingsIndexed = false;
  std::vector<std::vector<std::uint32_t>> m_ringsOfAtom;
  std::vector<std::uint32_t> m_ringSystemOfAtom;
  std::vector<std::size_t> m_ringSizeRunningMax;  // the largest size up to each place
  std::vector<std::vector<std::uint32_t>> m_aromaticRingsOfAtom;
  std::vector<std::shared_ptr<TorsionMonitor>> m_torsionMonitors;
  std::vector<std::shared_ptr<AngleMonitor>> m_angleMonitors;
  std::vector<std::shared_ptr<OutOfPlaneMonitor>> m_outOfPlaneMonitors;
  std::map<Atom*, chirality_values> m_chiralities;
  std::map<Bond*, EZ_configuration> m_doubleBondConfigurations;
  int m_reactionRole = 1;
  bool m_backbonePerceived = false;
  AtomSet m_backboneAtoms;
  AtomSet m_backboneHits;
  std::vector<std::vector<AtomSet>> m_shells;
};

// One atom's entry in the canonical atom order: its symmetry class and its index before
// renumbering.
struct ClassRecord {
  std::int64_t symmetryClass = 0;
  Atom* atom = nullptr;
  unsigned index = 0;
};

// Higher class first; within a class the old order.
bool classRecordLess(const ClassRecord& a, const ClassRecord& b);

// The chain of `a` comes first when its first atom has the lower molecule index. A chain
// without atoms throws std::out_of_range.
bool chainLess(const Chain* a, const Chain* b);

// A single bond, outside any ring, whose two atoms each have at least two bonds: the bonds
// the conformer search turns. False for null.
bool isRotatableBond(const Bond* bond);

// The chain summary: name, charge, mass, counts, ring systems and rotatable bonds (counted
// by getNumberOfRotatableBonds, so also before a tree builder is installed), then "Atoms:";
// each line ended and flushed.
std::ostream& operator<<(std::ostream& out, Chain& chain);

// True when every atom of the ring has two neighbours in it; otherwise tells `warn` of each
// atom that has fewer and returns false.
bool checkRing(const AtomSet& ring, const WarningSink& warn);

}  // namespace conformer::model
