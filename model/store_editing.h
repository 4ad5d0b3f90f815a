// Editing routines of the molecule store: deleting atoms, bond types, the Z-matrix refresh,
// residue bonds and turning a group about a bond.
#pragma once

namespace model {

// New Z-matrix references and internal coordinates for the displayed coordinates (they are
// copied into the Cartesian copy first); outside PDB mode every optimisation flag becomes "1".
void RegenerateZmatrix();
// Deletes every atom with AtomWork = 1 except atom keep (0 for none), compacts the per-atom
// arrays, keeps the bonds of the remaining atoms (their drawn bond types too), regenerates
// the Z-matrix and recentres. Returns the kept atom's new number (0 when keep is 0).
int DeleteMarkedAtoms(int keep);
// One undo step: adds a single bond between a and b when none exists, else cycles its type
// 1 -> 4 -> 2 -> 3 -> 5 -> 1; sets MoleculeChanged and redraws. True; UndoError (and nothing
// changed) when the undo state could not be saved.
[[nodiscard]] bool AddOrCycleBond(int a, int b);
// Rebuilds the bonds within each run of consecutive atoms of one residue (AtomFlagText rows 1
// and 2), then the disulphide bridges between sulphur atoms of different residues.
void MakeBondsByResidue();
// The bonds of a structure whose file holds none but names residues (a .gro): distance bonds
// from scratch (MakeBonds), except that an atom that is a residue of its own (a monatomic
// ion) is bonded to nothing: beside water it would otherwise join the nearest oxygens.
void MakeBondsApartFromLoneResidues();
// One undo step: turns the AtomWork group about the axis from atom c to atom b by delta
// degrees (right-handed), regenerates the Z-matrix and sets MoleculeChanged. Atom a names the
// dihedral's first atom and is not moved unless it is in the group. True; UndoError (and
// nothing changed) when the undo state could not be saved.
[[nodiscard]] bool SetDihedralOfGroup(int a, int b, int c, double delta);

// An edit that moves atoms around without the view jumping: BeginModelEdit remembers and
// clears CentreAtOrigin (the "Set Origin to Center of Mass" check) and keeps the MD cell;
// EndModelEdit puts both back and recentres (CenterMolecule(0)). Nested pairs recentre only;
// the outermost pair saves and restores.
void BeginModelEdit();
void EndModelEdit();

}  // namespace model
