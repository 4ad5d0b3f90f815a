// Residues of the molecule store (molecules from residue-based readers, PDB mode).
#pragma once

#include <string_view>

namespace model {

// The 1-based index of a three-letter residue name among the twenty standard amino acids
// (AminoAcidNames; CYX counts as CYS, HIP as HIS), without regard to case; 0 for any other.
int AminoAcidIndex(std::string_view name);
// Leaves PDB mode and clears every atom's backbone class (the main window unchecks its
// "Backbone" item through the undo-state handlers' redraw).
void ClearBackboneMarks();

}  // namespace model
