// Substituent groups from parts files: attaching one in place of a terminal atom, the
// main window's Replace Group, and saving the molecule as a new group.
#pragma once

#include <string>
#include <vector>

#include "model/vector3.h"

namespace fileio {

// Attaches the group of the parts file in place of the selected atom T (CurAtomIndex + 1):
// T becomes the group's atom 2 at the covalent bond length from its neighbour, which stands
// for the group's atom 1; the group's other atoms follow at the end of the molecule (in
// front of appended cell corners), turned so that the group's +y side faces the neighbour's
// lowest-numbered other neighbour. A lone T gets the group without its atom 1. Bonds of
// the new atoms come from their distances (with "Build Ring" checked only among themselves
// and to T), the Z-matrix is regenerated and MoleculeChanged set. Then the polymer dialog's
// nend gets the chain end: atom n + f - 2 for the file's continuation atom f (no_temp, which
// is then reset to "0"), also selected; else the new last atom, or 2 when the molecule had
// two atoms. Pushes no undo state (the caller does). Returns the number of atoms added. No
// atom selected throws std::runtime_error("Select the atom to replace"), and a file that
// cannot be read its error (model::ParseError, model::FileError), with nothing changed.
int AttachGroupFile(const std::string& file);

// The Replace Group command: refuses a selected atom with two or more bonds (std::runtime_error
// "Not Terminal Atom!", in Japanese when Language is "JP"; the test is skipped while
// SuspendUpdates is 1),
// takes the file AppPath + the lower-cased group combo text + ".xjy" (the open dialog in the
// fragment folder for "_FERRUNEL"; Cancel ends it), then BeginModelEdit, one undo state,
// AttachGroupFile and EndModelEdit. False when nothing was attached. A file that cannot be
// read throws its error before any change or undo state; an undo state that cannot be saved
// throws model::UndoError with nothing changed.
[[nodiscard]] bool ReplaceWithPartsFile();

// Saves the molecule as a parts file: the selected atom becomes atom 1 (ReorderAtomsFrom),
// the coordinates go into the group's frame, and the Save As dialog in AppPath names the
// file (".xjy" added when missing; Cancel ends it). While the polymer dialog is shown the
// atom of the field no_z is written as the continuation atom and a MOL2 copy of the same
// name is written too. The molecule on screen is left as it was. False when nothing was
// written (no atom, Cancel); a failed write throws std::runtime_error "Failed to Save\n" with
// the reason.
[[nodiscard]] bool SavePartsFile();
// The same with the atoms (1 .. AtomCount, in order) taken at `positions` for the files only,
// as the polymer dialog takes them in the frame of its head atom.
[[nodiscard]] bool SavePartsFile(const std::vector<model::TVector3>& positions);

}  // namespace fileio
