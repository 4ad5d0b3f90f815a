#include "model/hooks.h"

namespace model {

Hooks& hooks() {
  static Hooks installed;
  return installed;
}

bool askYesNo(const std::string& question) {
  const Hooks& h = hooks();
  return h.askYesNo && h.askYesNo(question);
}

}  // namespace model
