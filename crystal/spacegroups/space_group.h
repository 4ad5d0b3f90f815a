// TSpaceGroup: one expander member per space group and setting, SG001 to SG230_….
#pragma once

#include "crystal/spacegroups/bravais.h"
#include "crystal/spacegroups/member_table.h"
#include "crystal/spacegroups/space_group_members.h"

namespace spacegroups {

// Each member expands the asymmetric unit in `Atoms` (fractional coordinates) in place: with
// n atoms on entry and m general positions it ends with n·m·L atoms, the image of atom i by
// position j and centring translation l at index i + n·(j − 1) + n·m·(l − 1). Every image is
// a copy of its source record with a new position; nothing is wrapped or removed, so an atom
// on a special position gives coincident images. An empty group stays empty.
class TSpaceGroup : public TBravais {
 public:
#define QV_DECLARE_MEMBER(name) static void name(TGroup<TAtom>& Atoms);
  QV_SPACE_GROUP_MEMBERS(QV_DECLARE_MEMBER)
#undef QV_DECLARE_MEMBER

  // The member `id`, as if called by its name.
  static void expand(TGroup<TAtom>& Atoms, MemberId id);
};

}  // namespace spacegroups
