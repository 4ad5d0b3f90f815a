// The program paths a new settings file starts from, found on this computer.
#pragma once

#include "model/program_paths.h"

namespace qm {

// The program paths the settings give a program that is found on this computer: the full
// path of the first of the usual command names found in PATH, else empty. EditorPath is an
// editor that exists (the first of $VISUAL, $EDITOR, the desktop's editors and the terminal
// ones found; "xdg-open" as the last resort).
model::ProgramPaths DefaultProgramPaths();

}  // namespace qm
