// The window's import of an NWChem optimisation or QMD output as frames of the animation
// window (nwchem_animation.h reads them).
#pragma once

#include <string>

namespace qm::nwchem {

// Imports the output into the animation window's source (fileio::animationSource): kind
// "NWChem Animation", nplot "4", reload enabled, the keyword text from the deck echo,
// the output added to the recent files; then reads frame 1 into the main
// molecule. Throws as scanNWChemAnimation with the source and the molecule as they were.
void ImportNWChemAnimation(const std::string& file);

}  // namespace qm::nwchem
