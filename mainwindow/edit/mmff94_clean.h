// The structure clean's MMFF94: the store's atoms typed by the suite's MMFF94 force field.
#pragma once

#include <functional>
#include <string>

#include "model/store_clean.h"

namespace edit {

// The factory for model::SetCleanForceField. `parameterFile` names the MMFF94 parameter file
// when the clean first needs it (it is read once per name). The factory declines, with the
// reason, a molecule that MMFF94 cannot type (an atom left with the wild-card type), one that
// does not fit an MDL connection table (more than 999 atoms or bonds), and every molecule while
// the parameter file cannot be read.
model::CleanForceFieldFactory mmff94CleanForceField(std::function<std::string()> parameterFile);

}  // namespace edit
