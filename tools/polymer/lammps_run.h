// The LAMMPS run input that Travenick makes from reposition_template.in, and the dump it
// reads back.
#pragma once

#include <string>

#include "tools/polymer/console.h"
#include "tools/polymer/dl_system.h"
#include "tools/polymer/input_settings.h"

namespace polymer {

// Fills the template's %BOUNDARY%, %DATAFILE% and %DEFORM_RUN% for `system` (its cell and
// boundary codes, which must be fixed or periodic on every axis) and writes `outputFile`.
// The box starts from the run box Travenick gives LAMMPS (twice the cell, centred on it,
// along fixed axes) and ends at the cell divided by the shrink factors. False, with the
// message, when a file cannot be opened or a boundary is neither fixed nor periodic.
[[nodiscard]] bool WriteRunInput(const std::string& dataFile, const TDLSystem& system,
                                 const std::string& outputFile, const std::string& templateFile,
                                 const InputSettings& settings,
                                 const Console& console = Console::standard());

// Takes the positions (unwrapped by the image counts) and the box of the last frame of a
// LAMMPS custom dump with the columns id type x y z ix iy iz. False, system unchanged, when
// the file cannot be opened or a frame names atoms the system does not have or is cut short.
[[nodiscard]] bool ReadDump(const std::string& fileName, TDLSystem& system,
                            const Console& console = Console::standard());

}  // namespace polymer
