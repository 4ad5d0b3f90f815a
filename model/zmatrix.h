// Z-matrix routines of the molecule store: internal and Cartesian coordinates.
#pragma once

namespace model {

// AtomGeo (bond length Å, angle and dihedral degrees) with the references AtomNA, AtomNB,
// AtomNC into AtomCoord: atom 1 at the origin, atom 2 on +x, atom 3 in the xy-plane (+y
// side for a positive dihedral convention). A reference that is not an earlier atom throws
// RangeError.
void gmetry();
// AtomCoord into AtomGeo. When atom 2's bond reference is 1 the references are kept;
// otherwise (-1 asks for new ones) each atom refers to its nearest earlier atom, that atom's
// nearest earlier neighbour and a third earlier atom not collinear with them.
void xyzint();
// AtomCoord := display coordinates, and back.
void StoreCartesianCopy();
void LoadCartesianCopy();
// The Z-matrix into the Cartesian copy (gmetry) and from there into the display coordinates.
// Throws RangeError as gmetry.
void zmtxyz();
// Keeps atom i's valid references (earlier atoms, all different) and fills the others with
// the lowest earlier atoms not yet used; an atom among the first three gets only as many as
// it needs.
void completeReferences(int i);
// Makes every atom's owed Z-matrix now (model/zmatrix_array.h): before the Cartesian copy or
// the atoms' order changes under it.
void settleZmatrix();
// Owes every atom the Z-matrix xyzint would choose afresh from the Cartesian copy as it stands,
// made when an atom's Z-matrix is first asked for.
void oweFreshZmatrix();
// Empties the trailing Z-matrix text of every atom.
void ClearAtomZmatTail();

}  // namespace model
