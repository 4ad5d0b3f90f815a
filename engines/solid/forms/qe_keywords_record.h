// The keyword dialog's record of the process: what the dialog saved, read back by the run's
// start, Save As of a .pwin and the remote-job dialog.
#pragma once

#include "engines/solid/qe_keywords.h"

namespace solid {

// The process's one dialog state.
QEKeywords& qeKeywords();

}  // namespace solid
