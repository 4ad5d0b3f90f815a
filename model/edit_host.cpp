/*
 * Hands every caller the same EditHost, built on the first call.
 */
#include "model/edit_host.h"

namespace model {

EditHost& editHost() {
  static EditHost host;
  return host;
}

}  // namespace model
