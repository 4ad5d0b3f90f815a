// The store side of the main window's atom list and atom edit panel: the list lines, the
// panel texts of an atom, their check and their application to the store. No window here:
// the main window shows these texts in its controls.
#pragma once

#include <string>
#include <vector>

namespace edit {

// The texts of the atom edit panel, named after its fields.
struct AtomFields {
  std::string no = "1";
  std::string atomi;
  std::string goed1, goed2, goed3;  // bond length (Å), angle and dihedral (degrees)
  std::string lopt1 = "1", lopt2 = "1", lopt3 = "1";
  std::string ina, inb, inc;
};

// Above this many atoms the list holds only the quick form.
inline constexpr int kFullListLimit = 20000;

// One Z-matrix line of atom i: number, symbol, bond length, flag, angle, flag, dihedral, flag
// and the three reference atoms, separated by blanks.
std::string AtomListLine(int i);
// The quick line: number and symbol.
std::string AtomListQuickLine(int i);
// The lines of the whole list, one per atom of the molecule (the appended dipole-arrow and
// cell-corner atoms have none): Z-matrix lines up to kFullListLimit atoms; above it the quick
// form, which from kFullListLimit + 1 atoms on is a single placeholder line.
std::vector<std::string> AtomListLines();
std::vector<std::string> AtomListQuickLines();

// The number `no` brought into the atoms the panel can show: 1 .. AtomCount + 1 (1 for
// anything below 1 or no number).
int ShownAtomNumber(const std::string& no);
// The panel texts of atom `no` as ShownAtomNumber limits it; one past the last atom shows
// the values of the last atom. Bond length as "##0.######", angles as "###0.####".
AtomFields ShowAtomFields(const std::string& no);

// The message for the first field that holds no number where the atom needs one (values
// and references, by the atom's place in the Z-matrix: a reference must name an earlier
// atom); empty when the panel can be applied.
std::string CheckAtomFields(const AtomFields& fields);
// Stores the panel into atom `no` (the atom one past the last is appended): symbol (first
// letter upper-cased, second kept), values, trimmed flags and references. With keepPositions
// 0 the coordinates follow from the Z-matrix and the molecule keeps the view's orientation.
// Then recentres, sets MoleculeChanged and CurAtomIndex. The fields must pass
// CheckAtomFields; otherwise nothing is changed and false is returned.
[[nodiscard]] bool ApplyAtomFields(const AtomFields& fields, int keepPositions);
// Writes into goed1 .. goed3 the distance, angle and dihedral of atom `no` against ina, inb
// and inc as measured on the display coordinates (only those the atom's place needs).
// False (fields unchanged) when a reference is not a usable earlier atom.
[[nodiscard]] bool MeasureAtomFields(AtomFields& fields);

}  // namespace edit
