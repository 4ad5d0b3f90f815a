// The main window's model as the FDMNES input takes it: what the keyword window's input and the
// FDMNES run menu hand the writer.
#pragma once

#include "engines/solid/fdmnes.h"

namespace solid {

// The cell and the atoms of the main molecule in its own frame, atom 1 at its anchor; the
// view is put back afterwards. A cell the fractions cannot be taken in gives the failure
// instead, and the model is as before then.
FDMNESCrystal fdmnesCrystalOfModel();

}  // namespace solid
