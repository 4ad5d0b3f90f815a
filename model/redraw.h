// The redraw request of the store: the main window redraws its view (and refreshes its atom
// list) when store routines ask for it.
#pragma once

#include "model/callback_list.h"

namespace model {

CallbackList<>& redrawHandlers();
// Asks the main window to redraw; nothing while SuspendUpdates is 1.
void Redraw();

}  // namespace model
