// Partial charges rounded for a file so that each molecule's charges still sum exactly to its
// whole charge: a cell of many molecules, each rounded on its own, would otherwise carry the
// sum of their rounding errors as a net charge the MD programs warn about.
#pragma once

#include <vector>

#include "model/molecule_data.h"

namespace molfile {

// The atoms' partial charges in units of 10^-decimals. Each molecule (the atoms its bonds join)
// whose charges sum to within half a thousandth of a whole number sums to that number exactly:
// the units its atoms' roundings lost or gained go to the atoms whose charges were rounded
// farthest (largest remainder, ties to the earlier atom); any other molecule sums to its own
// sum rounded. The units go round the atoms again when a molecule lacks more than it has atoms.
// Throws std::runtime_error naming the atom for a charge that is not a number or is beyond
// 10^10 units in size.
std::vector<long long> exactChargeUnits(const model::MoleculeData& m, int decimals);

// The value of `units` at `decimals` decimals as text, "." as the point ("-0.417000").
std::string chargeUnitsText(long long units, int decimals);

}  // namespace molfile
