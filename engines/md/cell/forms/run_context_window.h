// The window's side of an MD run's start: the run context taken from the main molecule and the
// process's settings where the user started the run.
#pragma once

#include "engines/md/cell/run_context.h"

namespace md {

// The store's changed mark, the language, the user, the program folder and the job manager's
// switch as they stand now; putting the mark back sets the store's.
RunContext runContextFromWindow();

}  // namespace md
