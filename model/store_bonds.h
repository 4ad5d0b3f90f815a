// Bond perception and bond editing on the molecule store.
#pragma once

#include <functional>
#include <vector>

namespace model {

// Two atoms are bonded when their distance is at most BondFactor times the sum of their
// covalent radii (ElementCovRadius). Appended cell-corner and dipole-arrow atoms never bond.
// Nothing happens while SuspendUpdates is 1.
// (0, 1): empties the bond list and tests every pair; (-n, 1): adds the bonds between atom n
// and every other atom. A cell grid keeps this linear in the atom count.
void MakeBonds(int first, int from);
// MakeBonds(0, 1), telling `report` the share of the atoms searched now and then.
void makeAllBonds(const std::function<void(double)>& report);
// The distance bonds of the atoms the source gave no bond (a PDB file's residues without
// CONECT records beside its hetero groups with them, an XYZ file, an engine's output): every
// pair with such an atom is tested; pairs of atoms that have bonds stay as they are. With no
// bond at all this is makeAllBonds. `report` as there.
void makeMissingBonds(const std::function<void(double)>& report);
// Adds the distance bonds between atom and the atoms first .. last (not already bonded).
void MakeBondsToAtom(int atom, int first, int last);
// Adds the distance bonds among atoms first .. last (not already bonded).
void MakeBondsInRange(int first, int last);

// As MakeBondsInRange without looking for existing bonds, for callers that know there are
// none among those atoms (it stays linear in the atom count).
void addDistanceBonds(int first, int last);

// Bond types from the element pairs and distances, for bonds just rebuilt as single bonds:
// a single bond between two of C, N, O, P and S becomes double when its length is below
// 0.905 of the sum of the covalent radii, triple below 0.83 (C and N only), shortest bonds
// first and never beyond an atom's valence (C 4, N 3, O 2, P 5, S 6). Other bond types stay.
void AssignBondOrders();

bool HasAromaticBonds();
// Aromatic bonds (type 4) become alternating single and double bonds: a bond becomes double
// when neither of its atoms has a double bond yet, in bond-list order.
void bond44to21();
// The bond between a and b (either order), 0 when none.
int FindBond(int a, int b);
void DeleteBondsOfAtom(int atom);
// Bonds of the atom, type 5 not counted.
int CountAtomBondsOf(int atom);
// The bond counts of all atoms into AtomWork.
void CountAtomBonds();
// map[old atom] = new atom number, 0 for a dropped atom; map has at least n + 1 entries.
// Deletes the bonds of dropped atoms and renumbers the others.
void RemapBonds(const std::vector<int>& map, int n);
// Up to four bonded neighbours of the atom in bond-list order, dummy atoms skipped; returns
// their number and puts them into neighbours[1 ..].
int FindNeighbours(int atom, std::vector<int>& neighbours);
// The same, but 0 when one of the neighbours is a hydrogen.
int FindHeavyNeighbours(int atom, std::vector<int>& neighbours);

}  // namespace model
