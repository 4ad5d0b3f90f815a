// The MOPAC frame imports of the animation window: a scan (mopac_scan.h) into the window's
// source, each frame read into the main molecule when shown.
#pragma once

#include <string>

#include "engines/qm/mopac/mopac_scan.h"

namespace qm::mopac {

// The table of the last GRID import, which the animation window plots and exports.
MopacGrid& mopacGrid();

// The imports of the "Animation(arc)" and "IRC,STEP(out)" items: the scan into the animation
// window's source, frame 0 read. Throw as the scans, with the source as it was.
void impMopacAnimeC(const std::string& file);
void impMopacIRCC(const std::string& file);

}  // namespace qm::mopac
