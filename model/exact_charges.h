// Partial charges rounded for a file so that each molecule's charges still sum exactly to its
// whole charge: a cell of many molecules, each rounded on its own, would otherwise carry the
// sum of their rounding errors as a net charge the MD programs warn about. Every writer of
// partial charges takes its texts from here.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/molecule_data.h"

namespace model {

// The largest partial charge (e) the writers state; a reader takes a larger one for none.
inline constexpr double kLargestPartialCharge = 1e4;

// The charges (e) in units of 10^-decimals. A molecule is the atoms the bonds (atom numbers
// from 1; pairs out of range are passed over) join. Each molecule whose charges sum to within
// half a thousandth of a whole number sums to that number exactly: the units its atoms'
// roundings lost or gained go to the atoms whose charges were rounded farthest (largest
// remainder, ties to the earlier atom), evenly when a molecule lacks more than it has atoms;
// any other molecule sums to its own sum rounded. decimals from 0 to 15. Throws
// std::runtime_error naming the atom for a charge that is not a number or beyond 10000 in
// size, and naming a molecule whose charges come to more units than a sum can hold.
std::vector<long long> exactChargeUnits(const std::vector<double>& charges,
                                        const std::vector<std::pair<int, int>>& bonds,
                                        int decimals);
// The same for the record's atoms and bonds.
std::vector<long long> exactChargeUnits(const MoleculeData& m, int decimals);

// The value of `units` at `decimals` decimals as text, "." as the point ("-0.417000").
std::string chargeUnitsText(long long units, int decimals);

// The charges as texts of `decimals` decimals, rounded as exactChargeUnits rounds them.
std::vector<std::string> exactChargeTexts(const std::vector<double>& charges,
                                          const std::vector<std::pair<int, int>>& bonds,
                                          int decimals);

}  // namespace model
