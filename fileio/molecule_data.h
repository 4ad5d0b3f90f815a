// MoleculeData: a molecule as a file holds it, read completely before it replaces the main
// molecule, and the main molecule taken out of the store for a writer.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace fileio {

struct MoleculeAtom {
  std::string symbol;          // as shown (element symbol, possibly with a suffix)
  int element = 0;             // index into the element table
  double x = 0, y = 0, z = 0;  // Å
  double charge = 0;           // partial charge, e
  int formalCharge = 0;        // e
  // PDB fields: atom name, residue name, residue number, chain; HETATM rather than ATOM.
  std::string atomName, residueName, residueNumber, chain;
  bool hetero = false;
  // The residue insertion code and alternate location as written ("" for none), and whether
  // the file said ATOM or HETATM (else a writer decides by the residue).
  std::string insertion, altLoc;
  bool recordGiven = false;
  // Occupancy and temperature factor as written ("" for none) and the segment identifier.
  std::string occupancy, bFactor, segment;
};

struct MoleculeBond {
  int atom1 = 0, atom2 = 0;  // 1-based
  int type = 1;              // 1 single, 2 double, 3 triple, 4 aromatic, 5 ignored
};

struct MoleculeCell {
  bool set = false;
  std::array<double, 3> origin{};
  std::array<std::array<double, 3>, 3> vectors{};
  std::array<std::string, 3> periodic{"p", "p", "p"};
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
};

// The main molecule without the appended cell-corner and dipole-arrow atoms; coordinates
// are the display coordinates, the multiplicity MolMultiplicity, partial charges those of
// GetAtomCharge, formal charges AtomFormalCharge,
// the cell and backbone the process's MD cell and MonomerBackbone.
MoleculeData moleculeFromStore();

// Replaces the main molecule with `m`: atoms, bonds, title, charge, the multiplicity when `m`
// gives one (else the one before, unless the new atoms cannot have it: then the lowest for
// their electrons), user charges when the file had partial charges, the formal charges, residue
// texts in PDB mode; the MD cell (with its corners) when the file had one, else no cell; the
// backbone list when it had one. Results of the old molecule (charges, vibrations, excitations,
// orbitals) are dropped; the view angles, the undo counts and the animation window's line table
// (AnimFrameIndex, AnimFrameCount) stay.
void storeMolecule(const MoleculeData& m);

// The element-table index for a symbol as files write it ("CL", "cl", "Cl1", "C.ar"): the
// letters before any digit or "."; 0 when the table has no such element.
int elementOfSymbol(const std::string& text);

}  // namespace fileio
