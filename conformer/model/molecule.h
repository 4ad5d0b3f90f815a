// The conformer generator's molecule: owner of its chains, atoms and bonds, which it keeps
// numbered and partitioned into connected components, with caches of derived data.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "conformer/model/codes.h"
#include "conformer/model/coordinate.h"
#include "conformer/model/handle_order.h"
#include "conformer/model/matrix33.h"
#include "conformer/model/ring_set.h"

namespace boost::serialization {
class access;
}  // namespace boost::serialization

namespace conformer::model {

class AromaticityModel;
class Atom;
class Bond;
class Chain;
class ChangeSignal;
class Flipper;
class TorsionMonitor;
class AngleMonitor;
class OutOfPlaneMonitor;
class PyramidInverter;
class StereoInverter;
struct StereoInverterTree;
class Torsion;
struct TorsionTree;
class Transform;

// A chirality volume recorded on the molecule; it is dropped with any of its atoms.
struct signed_volume {
  bool flag = false;
  Atom* atoms[4] = {nullptr, nullptr, nullptr, nullptr};
  bool names(const Atom* atom) const;
};

// While one is alive on a thread, a molecule that would take more than `most` atoms there throws
// TooManyAtoms from addAtom instead, and the limit remembers it: a reader of a file of millions
// of atoms then stops at the limit instead of holding them all. A reader that turns the throw
// into a warning or a null molecule still leaves exceeded() set for its caller.
class AtomCountLimit {
 public:
  explicit AtomCountLimit(std::size_t most);
  ~AtomCountLimit();
  AtomCountLimit(const AtomCountLimit&) = delete;
  AtomCountLimit& operator=(const AtomCountLimit&) = delete;

  bool exceeded() const { return m_exceeded; }
  // The atoms a molecule may take on this thread: the live limit's, else no bound. A reader
  // that gathers a file's atoms before it builds the molecule stops one past it.
  static std::size_t atomsAllowed();

 private:
  friend class Molecule;
  std::size_t m_most;
  bool m_exceeded = false;
  AtomCountLimit* m_outer;
};

class TooManyAtoms : public std::runtime_error {
 public:
  explicit TooManyAtoms(std::size_t most);
};

// Users hold molecules through std::shared_ptr. Atoms, bonds and chains are owned by the
// molecule and reached through plain handles that stay valid until the object is removed.
// Edits given null, foreign or identical objects return null or do nothing. A molecule is
// used from one thread at a time.
class Molecule {
 public:
  using DataItems = std::map<std::string, std::vector<std::string>>;

  Molecule();
  ~Molecule();
  Molecule(const Molecule&) = delete;
  Molecule& operator=(const Molecule&) = delete;

  const std::string& getName() const { return m_name; }
  void setName(const std::string& name) { m_name = name; }
  const DataItems& getDataItems() const { return m_data; }
  // The item's lines; a new name gets an empty list.
  std::vector<std::string>& getData(const std::string& name) { return m_data[name]; }

  const std::vector<std::unique_ptr<Chain>>& getChains() const { return m_chains; }
  const std::vector<std::unique_ptr<Atom>>& getAtoms() const { return m_atoms; }
  const std::vector<std::unique_ptr<Bond>>& getBonds() const { return m_bonds; }
  std::size_t getNumberOfAtoms() const { return m_atoms.size(); }
  std::size_t getNumberOfBonds() const { return m_bonds.size(); }
  Atom* getAtom(std::size_t index) const { return m_atoms.at(index).get(); }
  Bond* getBond(std::size_t index) const { return m_bonds.at(index).get(); }
  Chain* getChain(std::size_t index) const { return m_chains.at(index).get(); }

  // Room for `count` atoms in all, so a reader that knows how many come adds them without
  // growing the lists one doubling at a time.
  void reserveAtoms(std::size_t count);
  // A new atom in a chain of its own at the origin; null for a negative element number
  // or an unknown symbol; TooManyAtoms past a live AtomCountLimit. The hybridization code
  // is stored as given (low 8 bits).
  Atom* addAtom(int element, int formalCharge = 0, int hybridization = kNotPerceived,
                int isotope = -1);
  Atom* addAtom(const std::string& symbol, int formalCharge = 0, int hybridization = kNotPerceived,
                int isotope = -1);
  Atom* addAtom(const char* symbol, int formalCharge = 0, int hybridization = kNotPerceived,
                int isotope = -1);
  // Joins two atoms of this molecule, merging their chains. A second bond between the same
  // atoms is not refused.
  Bond* addBond(Atom* a, Atom* b, int type);
  // With the type guessed; null when the guess is NOBOND.
  Bond* addBond(Atom* a, Atom* b);
  struct NewBond {
    Atom* a;
    Atom* b;
    int type;
  };
  // Adds the bonds (pairs that addBond would refuse are skipped) in time linear in the
  // atoms and bonds, where one addBond after the other costs the number of chains per
  // merge. A merged chain keeps the lowest chain's place and lists that chain's atoms and
  // bonds first, then those of the chains it absorbed in chain order, then the new bonds.
  void addBonds(const std::vector<NewBond>& bonds);
  // The molecule addBond gives called for each bond in turn, with every atom, bond and chain
  // in the same order, in time linear in the atoms and bonds: for readers, whose files list
  // the bonds and whose output shows that order. One entry per bond given, null where refused.
  std::vector<Bond*> addBondsInOrder(const std::vector<NewBond>& bonds);
  void removeAtom(Atom* atom);
  void removeBond(Bond* bond);
  void removeChain(Chain* chain);
  // Moves every chain, atom and bond of `other` into this molecule; the caches of both are
  // cleared, the chains keep what they derived.
  void append(Molecule& other);
  // Permutes the atom list; seed 0 takes the processor clock.
  void shuffleAtoms(unsigned seed);
  // Removes the explicit hydrogens that could be implicit.
  void removeHydrogens();
  // Adds the missing hydrogens of every chain.
  void addHydrogens();
  // Kekulizes every chain.
  void kekulize();
  bool contains(const Chain* chain) const;
  bool contains(const Atom* atom) const;
  bool contains(const Bond* bond) const;

  // Drops the derived data and emits STRUCTURE_CHANGED.
  void clearCaches();
  // Drops the stereo-dependent data and emits STEREO_CLEARED.
  void clearStereoConfiguration();
  ChangeSignal& getChangeSignal() const { return *m_changeSignal; }

  const std::shared_ptr<AromaticityModel>& getAromaticityModel() const {
    return m_aromaticityModel;
  }
  // Takes `model` only when its dynamic type differs from the current one.
  void setAromaticityModel(const std::shared_ptr<AromaticityModel>& model);
  const RingList& getAromaticRingCache() const { return m_aromaticRings; }

  std::uint8_t getHybridization(const Atom* atom);
  std::uint8_t setHybridization(const Atom* atom, std::uint8_t code);
  std::uint8_t getCachedHybridization(const Atom* atom) const;

  bool hasReactionRoles() const { return m_hasReactionRoles; }
  // The reaction flag; readers set it for a reaction text without atoms too.
  void setHasReactionRoles(bool flag) { m_hasReactionRoles = flag; }
  int getStoredMultiplicity() const { return m_multiplicity; }
  void setStoredMultiplicity(int multiplicity) { m_multiplicity = multiplicity; }

  std::vector<std::shared_ptr<signed_volume>>& getSignedVolumes() { return m_signedVolumes; }
  const std::string& getCachedSmiles() const { return m_canonicalSmiles; }
  // The canonical SMILES, cached until the structure or the stereo configuration changes.
  // Throws NotInstalledError while no SMILES writer is installed.
  const std::string& getSmiles();

  // Totals and counts.
  double getMass() const;  // u
  int getFormalCharge() const;
  // The stored multiplicity, else 1 plus (multiplicity - 1) of every radical atom.
  int getMultiplicity() const;
  // At least one product and one reactant chain.
  bool isReaction() const;
  unsigned getNumberOfRotatableBonds() const;
  unsigned getNumberOfHeavyAtoms() const;
  unsigned getNumberOfHeavyAtomBonds() const;
  unsigned getNumberOfRingAtoms() const;
  unsigned getNumberOfRingBonds() const;
  int getNumberOfRingClosures() const;
  void getHeavyAtoms(std::vector<Atom*>& atoms) const;

  // Geometry (Å). The centre of mass is zero without atoms; the centroid is NaN then.
  void getCenterOfMass(double& x, double& y, double& z) const;
  Coordinate getCenterOfMass() const;
  Coordinate getCentroid() const;
  void translate(const Coordinate& shift);
  // Every position p becomes the row vector p times `m`.
  void transform(const Matrix33& m);
  void moveCentroidTo(const Coordinate& target);
  // Dipole (Debye) of the partial charges about the centre of mass. The cached value stays
  // valid after moves and charge changes until the caches are cleared.
  void computeDipoleMoment();
  const Coordinate& getDipoleMoment();

  // Molecule-wide lists gathered from the chains; an empty result asks again next time.
  const RingList& getAromaticRings();
  const std::map<Atom*, chirality_values>& getChiralities();
  const std::map<Bond*, EZ_configuration>& getDoubleBondConfigurations();
  // Appended chain after chain: each chain's stereo-inverter tree (when it has one), all
  // nodes of those trees in pre-order from the root, and the pyramid inverters.
  void getStereoInverterTrees(std::vector<std::shared_ptr<StereoInverterTree>>& trees) const;
  void getStereoInverters(std::vector<std::shared_ptr<StereoInverter>>& inverters) const;
  void getPyramidInverters(std::vector<std::shared_ptr<PyramidInverter>>& inverters) const;

  // The torsion space of the conformer search, chain after chain and each chain's tree in
  // pre-order; angles in radians. These build missing trees and throw NotInstalledError
  // while the conformer search has installed no tree builder.
  // Appends; the list is not emptied first.
  void getTorsionAngles(std::vector<double>& angles) const;
  // Reads the values in the order getTorsionAngles gives them; `start` (may be null) is
  // handed to every chain's root and so moves each chain after its torsions are set.
  void setTorsionAngles(const double* values, const Transform* start = nullptr);
  // Only when the vector holds getNumberOfRotatableBonds values; otherwise nothing changes.
  void setTorsionAngles(const std::vector<double>& values);
  // Inserts the central bond of every torsion.
  void getTorsionBonds(Set<Bond*>& bonds) const;
  void getTorsionTrees(std::vector<std::shared_ptr<TorsionTree>>& trees) const;
  void getTorsions(std::vector<std::shared_ptr<Torsion>>& torsions) const;
  // Appends every chain's ring flippers; a chain builds its list with these limits only when
  // it has none yet (NotInstalledError without the conformer search's builder).
  void getFlippers(std::vector<std::shared_ptr<Flipper>>& flippers, int maxRingSize,
                   int maxFlipDistance) const;

  // The chains' monitors concatenated in chain order, cached until the caches are cleared;
  // an empty result asks the chains again. NotInstalledError while no force field has
  // installed its monitor factories and a chain has a monitor to make.
  const std::vector<std::shared_ptr<TorsionMonitor>>& getTorsionMonitors();
  const std::vector<std::shared_ptr<AngleMonitor>>& getAngleMonitors();
  const std::vector<std::shared_ptr<OutOfPlaneMonitor>>& getOutOfPlaneMonitors();
  // The union of the chains' peptide backbone atoms.
  AtomSet getBackboneAtoms() const;
  RingList getRings() const;
  RingList getRingSystems() const;
  // 1 at (i, j) and (j, i) for every bond between atoms i and j.
  std::vector<std::vector<int>> getAdjacencyMatrix() const;
  chirality_values getChirality(const Atom* atom);

  bool hasData(const std::string& name) const { return m_data.count(name) != 0; }
  bool removeData(const std::string& name) { return m_data.erase(name) != 0; }

  // The symmetry classes (dense from 1; equal classes are equivalent atoms), computed on
  // demand and cached until the molecule changes.
  const std::map<Atom*, std::int64_t>& getSymmetryClasses();
  // Computes the classes into `classes` (and the cache); returns the class count.
  int computeSymmetryClasses(std::map<Atom*, std::int64_t>& classes);
  // Reorders atoms by descending symmetry class (old order within a class), orients every
  // bond from its lower to its higher atom index, sorts bonds and chains, and renumbers
  // everything; derived data is dropped.
  void canonicalizeAtomOrder();
  // Moves this molecule rigidly onto `other`, a copy of the same molecule, pairing
  // symmetry-equivalent atoms by distance, and returns the RMSD (Å) of the last fit. NaN,
  // moving nothing, when the two are not the same molecule or fewer than three atom pairs
  // form; 0 when the paired positions are not finite.
  double superposeOnto(Molecule& other);
  // Stores each atom's invariant over `ranks` in `invariants`.
  void getAtomInvariants(std::map<Atom*, std::int64_t>& invariants,
                         const std::map<Atom*, std::int64_t>& ranks, bool heavyOnly,
                         bool withStereo) const;

 private:
  friend class Chain;
  friend std::shared_ptr<Molecule> copyMolecule(const Molecule* source);
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);

  void mergeChains(Chain* a, Chain* b);
  std::vector<Bond*> joinWithBonds(const std::vector<NewBond>& bonds, bool chainsFirst);
  void splitChain(Chain* chain);
  void renumberChains(std::size_t from);
  void renumberAtoms(std::size_t from);
  void renumberBonds(std::size_t from);
  static void renumberChainAtoms(Chain* chain, std::size_t from);
  static void renumberChainBonds(Chain* chain, std::size_t from);
  void dropSignedVolumes(const std::vector<const Atom*>& atoms);

  std::string m_name;
  DataItems m_data;
  std::vector<std::unique_ptr<Chain>> m_chains;
  std::vector<std::unique_ptr<Atom>> m_atoms;
  std::map<Atom*, RingList> m_ringListsByAtom;
  std::vector<std::unique_ptr<Bond>> m_bonds;
  std::map<Atom*, std::int64_t> m_symmetryClasses;
  std::map<Atom*, chirality_values> m_chiralities;
  bool m_symmetryClassesValid = false;
  std::int32_t m_symmetryClassCount = 0;
  bool m_dipoleValid = false;
  Coordinate m_dipole;
  std::string m_canonicalSmiles;
  RingList m_aromaticRings;
  std::vector<std::shared_ptr<TorsionMonitor>> m_torsionMonitors;
  std::vector<std::shared_ptr<AngleMonitor>> m_angleMonitors;
  std::vector<std::shared_ptr<OutOfPlaneMonitor>> m_outOfPlaneMonitors;
  std::map<Bond*, EZ_configuration> m_doubleBondConfigurations;
  std::shared_ptr<ChangeSignal> m_changeSignal;
  std::int32_t m_multiplicity = 0;
  bool m_hasReactionRoles = false;
  std::shared_ptr<AromaticityModel> m_aromaticityModel;
  std::vector<std::uint8_t> m_hybridization;
  std::vector<std::shared_ptr<signed_volume>> m_signedVolumes;
};

// Six summary lines: name, charge, mass, counts, ring systems and rotatable bonds, centre
// of mass.
std::ostream& operator<<(std::ostream& out, const Molecule& m);

// False for null, else whether both atoms lie on a peptide backbone.
bool isBackboneBond(const Bond* bond);

// An independent deep copy: atoms, bonds, chains with their perceived rings, aromaticity,
// backbone, shells and stereo maps, names, data items, signed volumes and the molecule's
// caches. Rings shared between lists stay shared within the copy. The conformer search's
// trees, inverters and flippers and the force field's monitors are built again for the copy
// on first use; observers of the change signal are not copied, and the (stateless)
// aromaticity model is shared. Null gives null.
std::shared_ptr<Molecule> copyMolecule(const Molecule* source);

// A deep copy made by writing the molecule into a binary archive in memory and reading it back
// (null for null). The archive library's exceptions pass; substructure names come back empty.
std::shared_ptr<Molecule> cloneMolecule(const Molecule* source);

// A new molecule built from the selected atoms (by molecule index) and bonds (all when
// `bondSelection` is null) of `source`, optionally with atom and bond maps from source
// index to new object. Selections shorter than the atom or bond list count as unselected
// beyond their end. Null source gives null.
std::shared_ptr<Molecule> extractSubstructure(Molecule* source,
                                              const std::vector<bool>& atomSelection,
                                              const std::vector<bool>* bondSelection = nullptr,
                                              std::vector<Atom*>* atomMap = nullptr,
                                              std::vector<Bond*>* bondMap = nullptr,
                                              bool addHydrogens = false);

}  // namespace conformer::model
