// The PDB editor's listing and deletion: atoms of one residue or of a range, optionally of
// one alternate location, marked in AtomWork; deleting them strips the other set's marks.
#pragma once

#include <string>
#include <vector>

namespace mainwindow::tools {

enum class PdbListMode { Residue, All, AltA, AltB };

struct PdbRange {
  int lo = 1, hi = 1;
};

// The range of the atom fields `first` (no_z) and `last` (no), swapped when reversed, widened
// by one atom at an end that splits an A/B pair, and held inside 1 .. AtomCount.
PdbRange PdbEditRange(int first, int last);
// The leading integer of a residue number text ("12A" is 12); 0 when it has none.
int ResidueNumberOf(const std::string& text);
// The largest residue number of the molecule (0 for none).
int LargestResidueNumber();

// Clears AtomWork and MarkedCount, marks the listed atoms and returns the listing lines, then
// one "Near Atoms" line per bond shorter than 0.01 Å.
std::vector<std::string> ListPdbAtoms(PdbListMode mode, const std::string& residueNumber,
                                      const PdbRange& range);
// One undo step: strips "A_"/"B_" from the residue fields of the range, then deletes the
// marked atoms (never atom 1 when every atom is marked). An undo state that could not be
// saved throws model::UndoError with nothing changed. Returns the residue tables' notes
// (model::pdbCheck) for the caller to show.
[[nodiscard]] std::vector<std::string> DeletePdbListed(const PdbRange& range);

}  // namespace mainwindow::tools
