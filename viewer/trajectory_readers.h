// Trajectories of outside engines shown by the viewer, and the frame file it writes.
#pragma once

#include <filesystem>
#include <string>

#include "viewer/viewer_model.h"

namespace viewer {

// The molecular-dynamics trajectory text of GAMESS at m.path; throws on a bad number.
void ReadGamessTrajectory(ViewerModel& m);
// The binary trajectory of the nano-material simulator; every record length is checked
// against what the record must hold. Throws on a damaged header.
void ReadFerrunelTrajectory(ViewerModel& m, const std::string& path);
// The frame on show, with its surfaces, as a scene file (CR LF, dot decimals). Written
// through a temporary file, so a failed save leaves an existing file as it was.
void WriteFrameFile(const ViewerModel& m, const std::filesystem::path& path);

}  // namespace viewer
