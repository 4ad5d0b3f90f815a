// The window's import of a Gaussian output as frames of the animation window
// (gaussian_animation.h reads them): the animation source, the frame shown in the main
// molecule and the keyword text the listing gives.
#pragma once

#include <string>

namespace qm::gaussian {

// Imports the output into the animation window's source (fileio::animationSource): kind
// "Gaussian Animation" (mode 0, nplot "4") or "Gaussian Opt" (mode 1, nplot "5"), reload
// enabled, the keyword text from the output's header; then reads frame 1 into the main
// molecule. Throws as scanGaussianAnimation with the source and the molecule as they were.
void impGaussAnimeC(int mode, const std::string& file);

}  // namespace qm::gaussian
