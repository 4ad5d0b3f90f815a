// Messages for the user from core routines: the windowed layer shows them in a message box.
#pragma once

#include <string>

#include "model/callback_list.h"

namespace model {

// The handlers that show each message; without one, a message goes to the debug log.
CallbackList<const std::string&>& messageHandlers();
// Shows the text to the user through the handlers (the core never opens a dialog itself).
void ShowMessage(const std::string& text);

}  // namespace model
