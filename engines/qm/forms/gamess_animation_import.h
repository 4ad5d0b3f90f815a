// The window's import of a GAMESS output as frames of the animation window
// (gamess_animation.h scans them): the animation source, the keyword texts and the title the
// echo gives.
#pragma once

#include <string>

namespace qm {

// Imports the output into the animation window's source (kind "XYZ" or "GAMSURF", reload
// enabled), the echo's groups into KeywordText and TailText, its title into MolTitle, and
// the output into the recent files. Reading the frames is the window's. Throws as
// scanGamessAnimation with the source as it was.
void impGamessAnimeC(const std::string& file);

}  // namespace qm
