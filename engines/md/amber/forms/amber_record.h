// The window's one Amber keyword record: the dialogs edit it, and the window hands it to LEaP,
// sander and the imports.
#pragma once

#include "engines/md/amber/amber_settings.h"

namespace amber {

AmberKeywords& amberKeywords();

}  // namespace amber
