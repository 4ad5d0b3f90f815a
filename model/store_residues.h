// Residues of the molecule store (molecules from residue-based readers, PDB mode).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/callback_list.h"

namespace model {

// The three-letter residue name of a residue field: its first three characters, or
// characters 3 to 5 when the second is "_" (alternate locations "A_", "B_").
std::string ResidueNameOf(const std::string& field);
// Classifies the atoms of amino-acid residues (name from AtomFlagText row 2, atom name from
// row 3) into AtomBackbone (1 N, 2 CA, 3 C, 0 other amino-acid atom, 9 outside amino acids)
// and fills the store's residue tables (AspResList .. GlyResCount). A table that would pass
// 2000 entries keeps the first 2000; its warning is among the notes returned, for the caller
// to show or print. First runs the handlers of pdbCheckHandlers (the FMOutil front end counts
// the molecule's elements there).
[[nodiscard]] std::vector<std::string> pdbCheck();
CallbackList<>& pdbCheckHandlers();

// The 1-based index of a three-letter residue name among the twenty standard amino acids
// (AminoAcidNames; CYX counts as CYS, HIP as HIS), without regard to case; 0 for any other.
int AminoAcidIndex(std::string_view name);
// Leaves PDB mode and clears every atom's backbone class (the main window unchecks its
// "Backbone" item through the undo-state handlers' redraw).
void ClearBackboneMarks();

}  // namespace model
