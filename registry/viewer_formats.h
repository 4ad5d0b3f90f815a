// Scene files (.gld, .mld) and GAMESS MD trajectories (.trj) opened as molecules, read by the
// viewer's own readers.
#pragma once

#include <string>

#include "fileio/format_registry.h"

namespace registry {

// The first frame of the file as the molecule: its atoms (Å, element numbers of the element
// table) and bonds; cell-corner atoms are left out. Throws std::runtime_error naming the file
// when it cannot be read or holds no frame.
fileio::FormatReadResult sceneFileReadResult(const std::string& path);
fileio::FormatReadResult gamessTrajectoryReadResult(const std::string& path);

}  // namespace registry
