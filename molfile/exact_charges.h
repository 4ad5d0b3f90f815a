// The exact rounding of partial charges, under the names the molecule-file writers use.
#pragma once

#include "model/exact_charges.h"

namespace molfile {

using model::chargeUnitsText;
using model::exactChargeUnits;

}  // namespace molfile
