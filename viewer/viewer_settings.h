// What the viewer reads from the element and settings file and the simulator's particle
// table: element entries, background and stick colours.
#pragma once

#include <filesystem>

#include "viewer/viewer_model.h"

namespace viewer {

// Reads `path` (atoms1.xjx) and, when present, "ferrunel/atoms.nano" of m.programFolder.
// A missing file leaves the table empty. Throws ConversionError on a field that is no
// number and std::out_of_range on an entry past slot 299.
void ReadViewerSettings(ViewerModel& m, const std::filesystem::path& path, int mode);

}  // namespace viewer
