// The orbital import of a MOPAC graphics file into the main molecule and the MO plot window.
#pragma once

#include <string>

#include "engines/qm/mopac/mopac_mgf.h"

namespace qm::mopac {

// The atoms, charges, keyword line and orbital energies of a prepared graphics file into the
// main molecule, which is then as the file holds it; its file becomes the current output.
void storeMopacGraphics(const MopacGraphics& graphics);

// Imports the orbitals of a graphics file in its own folder, which becomes the current one
// (prepareMopacGraphics with the program folder), stores them (storeMopacGraphics) and shows
// the MO plot window (hooks().showMOPlot with "Mopac MO Plot"). Returns 1 when imported.
// Throws as prepareMopacGraphics with the store untouched. Without the MO plot window it
// throws windowNotAvailable once the molecule is imported.
// The work lies in the file's folder, which becomes the current one also when the import
// throws, so that the window's later commands work there too.
int impMopacMOC(const std::string& file);

}  // namespace qm::mopac
