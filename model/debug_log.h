// The debug log: every subsystem appends lines; the main window shows them in its memo.
#pragma once

#include <string>

#include "model/callback_list.h"

namespace model {

// The handlers that receive each line (the main window's memo, a test, a file).
CallbackList<const std::string&>& debugLogHandlers();
// Appends one line to the debug log; never fails (a handler that throws misses the line, the
// others still get it).
void WriteDebugLog(const std::string& text);

}  // namespace model
