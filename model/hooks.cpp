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

void workInFolder(const std::string& folder) {
  const Hooks& h = hooks();
  if (h.workInFolder && !folder.empty()) h.workInFolder(folder);
}

}  // namespace model
