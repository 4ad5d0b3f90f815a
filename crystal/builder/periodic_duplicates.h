// Dropping atoms that coincide with an earlier one across the cell's periodic boundaries.
#pragma once

#include "model/crystal.h"

namespace crystal::builder {

// Removes from m_FracAsym every atom lying within `tolerance` Å of an earlier one, the
// distance taken to the nearest periodic image through the crystal's cell vectors. Returns
// the number removed.
int DropPeriodicDuplicates(model::TCrystal& crystal, double tolerance);

}  // namespace crystal::builder
