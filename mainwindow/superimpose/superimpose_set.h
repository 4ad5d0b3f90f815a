// The superimpose set: molecules stored each in the frame of three of its atoms, laid over
// one another (optionally shifted apart) in the main molecule while the view is on.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/molecule_data.h"
#include "model/store_snapshot.h"

namespace superimpose {

struct SuperimposeEntry {
  std::string name;  // CurrentFile when it was stored
  // Each atom's element and position (Å); the set lays out elements, so no other field is
  // kept. Bond atoms count from 1 within the entry.
  std::vector<model::MoleculeAtom> atoms;
  std::vector<model::MoleculeBond> bonds;
};

// Entries 1 .. SuperimposeCount are the added molecules in the order of adding; entry 0 is
// the molecule shown when the view last opened, which "One Mol." restores.
struct SuperimposeSet {
  std::vector<SuperimposeEntry> entries = std::vector<SuperimposeEntry>(1);
  // Mulliken, ESP, Löwdin and user charge counts and the dipole-arrow flag of entry 0.
  std::array<int, 5> SuperimposeSavedCharges{};
  // Entry 0 whole (charges, PDB tags, title, multiplicity, cell): its elements and bonds
  // alone would bring the molecule back without what a save of it carries.
  model::StoreSnapshot shownBefore;
  bool entryZeroStored = false;
  bool viewOn = false;
  int SuperimposeCount() const { return static_cast<int>(entries.size()) - 1; }
};

SuperimposeSet& superimposeSet();

// Shifts in Å between neighbouring entries in the combined display.
struct Shift {
  double x = 0, y = 0, z = 0;
};

// Told when the view goes on or off (the main window's "View" check and its "Orientation"
// item follow it).
std::function<void(bool on)>& superimposeViewChanged();

// Aligns the main molecule on atoms a (to the origin), b (on +x) and c (in the xy plane).
// The view frame turns with it unless keepViewFrame.
void AlignOnThreeAtoms(int a, int b, int c, bool keepViewFrame);

// "Add": stores the main molecule aligned on A = no_z2, B = no_z, C = no as a new entry.
// False (nothing stored) when two of the three atoms are the same or out of range.
[[nodiscard]] bool SuperimposeAdd(int no, int no_z, int no_z2);

// Lays the entries out in the main molecule: order 1 from entry n down to 1 (the display
// order), 0 from 1 to n; entry e is shifted e - 1 times. When the view is off it first stores
// the main molecule as entry 0 and turns the view on. Nothing with an empty set.
void BuildSuperimposeView(int order, const Shift& shift);
// As BuildSuperimposeView, keeping the direction the user looks at the set from.
void SuperimposeAddMolecule(int order, const Shift& shift);

// The entry a display atom belongs to and its number within it (display order); {0, 0} when
// the atom is outside the set.
std::array<int, 2> EntryOfDisplayAtom(int atom);
// AtomWork 1 for the atoms of entry `chosen` (0: none), 0 for the others.
void MarkEntry(int chosen);

// Removes entry a; returns false when a names no entry.
bool DeleteEntry(int a);

// Re-aligns the entry holding the three display atoms on them; false with the message text
// ("reset error" and the entry and atom numbers) when they lie in different entries.
[[nodiscard]] bool RearrangeEntry(int no, int no_z, int no_z2, const Shift& shift,
                                  std::string& error);

// Restores entry 0 into the main molecule (the coordinates of its Cartesian copy when the
// view opened). Nothing when no entry 0 was ever stored.
void SuperimposeOneMol();
// The view is off again (the window closed).
void EndSuperimposeView();

// Writes quorva_1.dat .. quorva_n.dat (MOPAC inputs, entry q's atoms matched to entry 1's
// within 1.0 Å) and the pair lists quorva_1-q.csv into the folder, reading the combined
// display. Throws model::FileError.
void WriteMatchedMopacInputs(const std::string& folder);

}  // namespace superimpose
