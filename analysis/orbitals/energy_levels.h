// The orbital energies as the energy-level window lists, draws and exports them.
#pragma once

#include <string>
#include <vector>

#include "model/store_array.h"

namespace orbitals {

inline constexpr double kHartreeToEv = 27.2114;

// The list lines from orbital `last` down to `first`: the number right-aligned in 4, then
// factor × energy ("####0.0000") in 10. Orbitals outside the array are left out.
std::vector<std::string> energyListLines(const model::StoreArray<double>& energies, int first,
                                         int last, double factor);

// The diagram's pixel positions: x for a fraction of the width; y for an energy in hartree
// with the scale and shift bars' positions.
int levelX(int width, double fraction);
int levelY(double energy, int height, int scalePosition, int scaleMax, int shiftPosition);

// The CSV rows "i;E" (or "i,E" without a decimal comma): alpha orbitals first..last, then
// the beta ones when lastBeta > 0. Energies in hartree, in the locale's number form.
std::string energyCsvText(const model::StoreArray<double>& alpha, int firstAlpha, int lastAlpha,
                          const model::StoreArray<double>& beta, int firstBeta, int lastBeta);
}  // namespace orbitals
