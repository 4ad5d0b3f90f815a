/*
 * Gives every caller the same holder, constructed on the first call.
 */
#include "engines/md/dpd/forms/dpd_potential_record.h"

namespace dpd {

DPDPotentialHolder& dpdPotentialHolder() {
  static DPDPotentialHolder holder;
  return holder;
}

}  // namespace dpd
