// Growing a chain unit by unit: the standard pose of a unit and the join behind a chain.
#pragma once

#include <cstddef>
#include <cstdint>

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
// random torsion, and marks both caps removed. An empty chain becomes the unit. A torsion
// that brings an atom of the copy closer than `spread` Å to an atom the chain keeps (the
// bonded and 1-3 pairs through the new bond aside) is drawn again, up to 36 draws in all;
// one draw when the first fits, and a `spread` ≤ 0 turns the test off. False, with the
// chain unchanged, when no draw fits or the chain's tail cap sits on its last backbone atom
// (no bond direction). Keeps the chain's atomBonds up to date.
[[nodiscard]] bool AttachUnit(TDLSystem& chain, const TDLSystem& unit, bool reverse,
                              double ccdistance, double spread, RandomGenerator& random);

// How far a chain reached before a join: enough to take that join back.
struct JoinMark {
  std::size_t atoms = 0;
  std::size_t bonds = 0;
  std::size_t backbone = 0;
  int32_t cap = -1;  // the chain's tail cap, which the join marked removed
};
// The mark of `chain` as it stands, to be taken before a join into a chain with atoms.
JoinMark MarkChain(const TDLSystem& chain);
// Takes back the last successful join behind the chain that `mark` was taken of: its atoms,
// bonds, backbone entries, cellIndex entries (cells of `spread` Å) and atomBonds, and the
// removed mark of the chain's former tail cap. Later joins must be taken back first.
void DetachLastUnit(TDLSystem& chain, const JoinMark& mark, double spread);

}  // namespace polymer
