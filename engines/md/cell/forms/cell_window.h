// The window's side of the MD front ends: the run context taken from the main molecule and the
// process's settings where the user started a run, the view's fold of the main molecule, and
// a stored trajectory's frame shown as the main molecule.
#pragma once

#include <string>
#include <vector>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/md_system.h"
#include "engines/md/cell/run_context.h"

namespace md {

// The store's changed mark, the language, the user and the program folder as they stand now,
// and what only the main window can read: `runWithJM`, its "Run with JM" check, and
// `superimposed`, its superimpose view; putting the mark back sets the store's.
RunContext runContextFromWindow(bool runWithJM, bool superimposed = false);

// Saves the main molecule to path (fileio::saveMolecule) for a run or an import that needs it
// on disk first, a failure thrown as RunError with the save's box text ("Save Type Error", or
// "Failed to Save" with the writer's reason on the next line). The run context's save.
void SaveMoleculeForRun(const std::string& path);

// The store's drawn positions (AtomDrawX..Z) are its atoms' (AtomX..Z) wrapped into the shown
// cell as packMode asks (TMD::PackedPositions), every atom of the store included.
void PackPBC();

// Frame ifrm of the stored trajectory (TrajCoord, TrajCell, …) into the main molecule (atoms
// labelled "X" or "Z" stay) and the MD cell, then centred and turned into the view. ifrm must
// name a stored frame.
void LoadTrajectoryXYZ(int ifrm);

// The main molecule's own atoms (without the appended cell-corner and dipole-arrow atoms),
// its bonds among them, the charges GetAtomCharge gives, the residue texts (the PDB file's in
// PDB mode) and the MD cell as stored. Molecule numbers found are kept in the store; the
// positions in another frame for the request are taken on copies, the molecule is not turned.
// Positions as shown of a molecule with a cell are taken where each atom sits in the shown
// cell, in the frame of the cell as stored (model::CellFramePositions).
MdSystem mdSystemFromStore(const MdSystemRequest& request);

// The distinct atom labels of every atom the store holds in atom order, case ignored.
std::vector<std::string> GetAtomTypeList();
// The distinct elements of those labels (TMD::GetAtomTypeList_Elem): the species the Quantum
// ESPRESSO tables are built for.
std::vector<std::string> GetAtomTypeList_Elem();
// The same of the main molecule's own atoms, without the appended cell-corner and dipole-arrow
// atoms: the atom types an MD engine's files are given.
std::vector<std::string> moleculeAtomTypes();

}  // namespace md
