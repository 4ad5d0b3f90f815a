// The conformer generator's runs on the main molecule: the store's part (the lock, the atom
// count, the rings' bond orders, the save step with its edited flag and undo history, the
// result read back into the molecule) around the headless runs, and the Open buttons.
#pragma once

#include <string>

#include "engines/qm/conformer/vorlune_run.h"

namespace qm::conformer {

// The conformation search (SearchClick) on the structure at `path` (saved as a .mol first when
// it is another file or changed). A bad Iteration text throws model::ConvertError after the save
// step; a selection whose input is missing or bad throws model::FileError or model::ParseError;
// a batch that cannot be started throws platform::StartError.
VorluneRun SearchConformers(const std::string& path, const VorluneOptions& options,
                            const VorluneHost& host);
// SMILES to 3D (convertClick), after the save prompt of a changed molecule. Read when
// "xjsmiles.mol" was read.
VorluneRun ConvertSmiles(const std::string& path, const std::string& smiles,
                         const VorluneHost& host);
// The Open buttons of both front ends: after the save prompt (Yes saves and stops, Cancel
// stops) the open dialog in the folder of `path` (the current file) with its base + ".sdf"
// and the filter; an ".sdf" or ".mol" file is read (and handed to host.makeCurrent) and its
// ".ini" loaded (host.loadConflexIni), any other file goes to the editor. A file that cannot
// be read throws the reader's error.
void OpenStructureFile(const std::string& path, const VorluneHost& host, const std::string& filter);
// The generator front end's Open.
void OpenForSearch(const std::string& path, const VorluneHost& host);

}  // namespace qm::conformer
