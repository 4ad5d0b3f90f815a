// The PIO dialog's side of the analysis files: the molecule it splits and the two fragment
// inputs it reads back, taken from the store for the headless writers.
#pragma once

#include <string>
#include <vector>

#include "analysis/paired_orbitals/pio_writers.h"

namespace pio {

// The main molecule split by the fragment marks (AtomWork 0 is A), in atom order, with the
// display coordinates; the dipole arrow's two atoms left out.
std::vector<PioAtom> pioAtomsFromStore();
// The same atoms in the molecule's own frame (the view's turn undone), taken on copies: the
// stored coordinates are not turned, so a write refused after this leaves them as they were.
std::vector<PioAtom> pioAtomsInOwnFrame();

// Writes dorrick.pio from a.{ext} and b.{ext} ("com" or "inp") read into the store in turn
// (each with its symbols normalised and its bonds made); nothing when a.{ext} is missing.
// Returns whether the file was written. The store is left holding fragment B.
bool WritePIOFragmentFile(const std::string& folder, const std::string& extension);

}  // namespace pio
