#include "model/edit_host.h"

namespace model {

EditHost& editHost() {
  static EditHost host;
  return host;
}

bool askYesNo(const std::string& question) {
  const EditHost& host = editHost();
  return host.askYesNo && host.askYesNo(question);
}

}  // namespace model
