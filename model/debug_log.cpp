#include "model/debug_log.h"

namespace model {

CallbackList<const std::string&>& debugLogHandlers() {
  static CallbackList<const std::string&> handlers;
  return handlers;
}

// The log must never fail its caller.
void WriteDebugLog(const std::string& text) {
  debugLogHandlers().callEachGuarded(text);
}

}  // namespace model
