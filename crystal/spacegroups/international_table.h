// TInternationalTable: the one entry into the expanders, and the cell handedness test.
#pragma once

#include "crystal/spacegroups/space_group.h"
#include "model/vector3.h"

namespace spacegroups {

class TInternationalTable : public TSpaceGroup {
 public:
  // Expands `Atoms` in place by the member of space group iSG (1 .. 230) in setting iSt
  // (numbered as the Hermann-Mauguin table numbers them; groups with one setting take any
  // number). A pair that selects no member leaves `Atoms` exactly as it was.
  static void SpaceGroup(int iSG, int iSt, TGroup<TAtom>& Atoms);
};

// True when a, b, c form a right-handed system ((a × b) · c > 0); nothing changes then.
// Otherwise a and b are exchanged and the result is false; c with (a × b) · c = 0 counts as
// not right-handed. For a degenerate cell (a parallel to b, either of them the zero vector, or a
// component too large or not finite) there is no answer: the result is false and nothing is
// exchanged.
bool EnsureRightHanded(model::TVector3& a, model::TVector3& b, const model::TVector3& c);

}  // namespace spacegroups
