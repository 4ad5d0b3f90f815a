/*
 * Routes user messages through one shared handler list, created on first use so that early
 * registrations find it ready.
 */
#include "model/messages.h"

#include "model/debug_log.h"

namespace model {

CallbackList<const std::string&>& messageHandlers() {
  static CallbackList<const std::string&> handlers;
  return handlers;
}

void ShowMessage(const std::string& text) {
  if (messageHandlers().empty())
    WriteDebugLog(text);
  else
    messageHandlers().call(text);
}

}  // namespace model
