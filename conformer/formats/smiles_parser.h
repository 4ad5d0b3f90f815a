// The SMILES reader: one SMILES or reaction SMILES into a molecule with explicit hydrogens,
// kekulized rings and the text's stereo marks stored as chiralities and E/Z configurations.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "conformer/model/handle_order.h"

namespace conformer::model {
class Atom;
class Bond;
class Molecule;
}  // namespace conformer::model

namespace conformer::formats {

using namespace conformer::model;

struct SmilesNode;

// The reader's record of one atom while it reads.
struct SmilesAtomData {
  Atom* atom = nullptr;
  int number = 0;  // creation number from 0
  bool chiral = false;
  bool aromatic = false;
  // Written in brackets: the atom has exactly the hydrogens written.
  bool explicitHydrogens = false;
  int openBranches = 0;
  bool closesBranch = false;
  int chiralOrder = 1;  // 1 for "@", 2 for "@@"
  int chiralClassNumber = 0;
  // Ring number to the place in `neighbours` kept for the ring partner.
  std::map<unsigned, std::size_t> ringSlots;
  // Neighbours in the order the chirality mark refers to.
  std::vector<Atom*> neighbours;
  std::string chiralClass;
  // Set by finish for atoms of stereo double bonds.
  Atom* upperNeighbour = nullptr;
};

// One parser serves any number of texts, one at a time; nothing is printed. After a null
// result `messages` says why, in the order the problems arose.
class SmilesParser {
 public:
  SmilesParser();
  ~SmilesParser();
  SmilesParser(const SmilesParser&) = delete;
  SmilesParser& operator=(const SmilesParser&) = delete;

  // A new molecule owned by the caller, or null. `stop` (may be null) receives the end of
  // the part the grammar matched, whether or not the parse succeeded.
  Molecule* parseRange(const char* first, const char* last, const char** stop = nullptr);
  Molecule* parse(const std::string& input, std::string::size_type* stop = nullptr);
  // The same, owned.
  std::unique_ptr<Molecule> parseMolecule(const std::string& input);
  // Parses and drops the molecule: whether the text reads.
  bool validate(const std::string& input, std::string::size_type* stop = nullptr);

  // Forgets the molecule under construction without deleting it.
  void clear();
  // Creates the next atom and its bond to the one before; false with a message on failure.
  bool addAtom(int element, int hybridization);
  // Completes the molecule after a successful walk: aromatic atoms in rings, implicit
  // hydrogens, kekulization, chiralities and E/Z configurations.
  bool finish();
  // Applies one node's action and visits its subtree; false stops the walk.
  bool walk(const SmilesNode* node);

  int atomCount = 0;
  std::map<unsigned, Atom*> ringOpenings;
  // Ring number to (a bond symbol stood at the opening, its bond code).
  std::map<unsigned, std::pair<bool, int>> ringBondSpecs;
  // Bonds written with "/" or a backslash, with (upper atom, lower atom).
  std::map<Bond*, std::pair<Atom*, Atom*>> directionalBonds;
  bool explicitBond = false;
  bool aromaticAtom = false;
  std::shared_ptr<SmilesAtomData> currentRecord;
  std::shared_ptr<SmilesAtomData> previousRecord;
  Atom* currentAtom = nullptr;
  Atom* previousAtom = nullptr;
  Molecule* molecule = nullptr;
  int reactionRole = 1;  // 1 none, 2 reactant, 3 agent, 4 product
  int pendingBond = 0;   // bond code of the pending bond symbol
  std::deque<std::shared_ptr<SmilesAtomData>> branchStack;
  std::vector<std::shared_ptr<SmilesAtomData>> records;
  std::vector<Atom*> atoms;
  std::string text;
  bool walkOk = true;
  std::vector<std::string> messages;

 private:
  bool closeRing(const SmilesNode* node);
  bool addHydrogenCount(const SmilesNode* node);
  void openBranch();
  void closeBranch();
  // A bracket number as a value from 0 to `limit`; false with a message naming the atom.
  bool readNumber(const std::string& digits, long long limit, const char* what, long long& value);
  bool addImplicitHydrogens(bool beforeKekulization);
  // Whether the text's marks (or a bond the configurations pass refuses) need the symmetry
  // classes now.
  bool needsStereoPass() const;
  bool assignChiralities();
  bool assignDoubleBondConfigurations();
};

}  // namespace conformer::formats
