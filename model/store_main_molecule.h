// The store's own operations on its main molecule as a whole: the molecule taken out as a value
// (MoleculeData) for a writer, and a value put in its place as a file read replaces it. They
// read and set only the store's fields and the globals that belong to its molecule (the
// multiplicity, the MD cell, the monomer backbone).
#pragma once

#include "model/molecule_data.h"

namespace model {

// The main molecule without the appended cell-corner and dipole-arrow atoms; coordinates
// are the display coordinates, the multiplicity MolMultiplicity, partial charges those of
// GetAtomCharge, formal charges AtomFormalCharge,
// the cell and backbone the process's MD cell and MonomerBackbone.
MoleculeData moleculeFromStore();
// The same in the molecule's own frame (the view's turn undone, as CalcViewAngles and
// UnrotateMolecule would leave it), taken on copies: the store is not turned.
MoleculeData moleculeInOwnFrameFromStore();
// The same with the atoms where the MD cell, as stored, holds them (CellFramePositions): what
// a writer of the cell with the atoms is given, so that each atom sits in the written cell as
// it sits in the shown one. Without a cell it is moleculeFromStore.
MoleculeData moleculeInCellFrameFromStore();
// The same with the aromatic bonds as alternating single and double ones (bond44to21). The
// store's bond types are put back before it returns, so the molecule on screen never changes
// (nor loses its aromatic bonds, which no undo step holds).
MoleculeData kekuleMoleculeFromStore();
// Every atom of the store as it is shown, the appended cell corners and dipole-arrow atoms too
// (symbol, element and display coordinates), and the bonds between them (a bond naming an atom
// beyond them left out): what the 3D viewer's scene shows.
MoleculeData shownMoleculeFromStore();

// Replaces the main molecule with `m`: atoms, bonds, title, charge, the multiplicity when `m`
// gives one (else the one before, unless the new atoms cannot have it: then the lowest for
// their electrons), user charges when the file had partial charges, the formal charges, residue
// texts in PDB mode; the MD cell (with its corners) when the file had one, else no cell; the
// backbone list when it had one. Results of the old molecule (charges, vibrations, excitations,
// orbitals) are dropped; the view angles, the undo counts and the animation window's line table
// (AnimFrameIndex, AnimFrameCount) stay.
void storeMolecule(const MoleculeData& m);
// The main molecule's charge and multiplicity; a multiplicity of 0 gives the lowest for the
// stored atoms' electrons at that charge.
void storeChargeAndMultiplicity(int charge, int multiplicity);
// The main molecule's MD cell as a value (its `set` false without a cell), and a cell put in
// its place with its shown corners rebuilt in the molecule's frame.
MoleculeCell cellFromStore();
void storeCell(const MoleculeCell& cell);

}  // namespace model
