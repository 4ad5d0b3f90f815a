// MoleculeData: a molecule as a value, as a file holds it or as a writer takes it, with the
// counts of its electrons that decide which multiplicities it can have. The store takes one in
// and gives one out (model/store_main_molecule.h); readers and writers use it without the store.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/short_text.h"
#include "model/vector3.h"

namespace model {

// The text fields are ShortText: eight bytes each, most of them held in place, so a million
// atoms read are not eleven million strings.
struct MoleculeAtom {
  ShortText symbol;            // as shown (element symbol, possibly with a suffix)
  int element = 0;             // index into the element table
  double x = 0, y = 0, z = 0;  // Å
  double charge = 0;           // partial charge, e
  int formalCharge = 0;        // e
  // The flags share the word of the formal charge, so a record takes no padding for them.
  // HETATM rather than ATOM.
  bool hetero = false;
  // Whether the file said ATOM or HETATM (else a writer decides by the residue).
  bool recordGiven = false;
  // The chain ends after this atom (a TER record, a change of chain or a gap in the residue
  // numbers came next in the file): the PDB writer writes TER after it.
  bool chainEnds = false;
  // PDB fields: atom name, residue name, residue number, chain.
  ShortText atomName, residueName, residueNumber, chain;
  // The residue insertion code and alternate location as written ("" for none).
  ShortText insertion, altLoc;
  // Occupancy and temperature factor as written ("" for none) and the segment identifier.
  ShortText occupancy, bFactor, segment;
  // What the atom's line in an engine deck held after its coordinates (NWChem's velocity and
  // its CHARGE, MASS and NUCLEUS options), written back with the atom; "" for none.
  ShortText lineTail;
  friend bool operator==(const MoleculeAtom&, const MoleculeAtom&) = default;
};

struct MoleculeBond {
  int atom1 = 0, atom2 = 0;  // 1-based
  int type = 1;              // 1 single, 2 double, 3 triple, 4 aromatic, 5 ignored
  friend bool operator==(const MoleculeBond&, const MoleculeBond&) = default;
};

// A periodic cell: its origin and the edge vectors a, b, c (Å) in the frame the atoms are
// given in, and the boundary of each axis ("p" periodic, "f" fixed, any other word none).
struct MoleculeCell {
  bool set = false;
  TVector3 origin;
  std::array<TVector3, 3> vectors{};
  std::array<std::string, 3> periodic{"p", "p", "p"};
  friend bool operator==(const MoleculeCell&, const MoleculeCell&) = default;
};

struct MoleculeData {
  std::string title;
  int charge = 0;
  int multiplicity = 0;  // 0: the file does not say
  std::vector<MoleculeAtom> atoms;
  std::vector<MoleculeBond> bonds;
  // Partial charges were read (or taken from the store); formal charges are always kept.
  bool hasCharges = false;
  // Residue fields were read (PDB).
  bool hasResidues = false;
  MoleculeCell cell;
  bool hasBackbone = false;
  std::vector<int> backbone;
  friend bool operator==(const MoleculeData&, const MoleculeData&) = default;
};

// The electrons of the atoms less `charge`; -1 when an atom is a coarse-grained bead, whose
// electrons nobody knows. Dummy and unknown atoms hold none.
int electronCount(const MoleculeData& m, int charge);
// 1 for an even count, 2 for an odd one (also for -1: nothing to go by).
int lowestMultiplicity(int electrons);
// True when `multiplicity` unpaired-spin states fit `electrons`: 1 or more, one more than an
// even or odd count of unpaired electrons as the count is even or odd, and no more unpaired
// electrons than there are. Always true for an unknown count (-1).
bool spinStatePossible(int electrons, int multiplicity);

}  // namespace model
