// Growing a chain unit by unit: the standard pose of a unit and the join behind a chain.
#pragma once

#include "tools/polymer/dl_system.h"
#include "tools/polymer/random_generator.h"

namespace polymer {

// Moves `unit` so that backbone[1] is at the origin, backbone[0] on the negative x axis and
// backbone[2] in the xy plane with y ≥ 0. Needs a backbone of at least three entries.
void AlignBackbone(TDLSystem& unit);

void ReverseBackbone(TDLSystem& system);
// Turns every atom right-handed about `axis` (through the origin) by `angle` radians.
void RotateAllAtoms(const TDLVector& axis, double angle, TDLSystem& system);
// Replaces every position p by M p.
void TransformAtoms(const TDLMatrix& matrix, TDLSystem& system);
// Rebuilds cellIndex with cells of `spread` Å; false (nothing touched) when spread ≤ 0.
bool BuildCellIndex(TDLSystem& system, double spread);

// Joins a copy of `unit` (turned end for end when `reverse`) behind `chain`: bonds the
// chain's second-to-last backbone atom to the unit's second one at `ccdistance` Å with a
// random torsion (one draw), and marks both caps removed. An empty chain becomes the unit.
// False when the chain's tail cap sits on its last backbone atom (no bond direction).
[[nodiscard]] bool AttachUnit(TDLSystem& chain, const TDLSystem& unit, bool reverse,
                              double ccdistance, double spread, RandomGenerator& random);

}  // namespace polymer
