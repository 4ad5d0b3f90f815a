// The operations of every expander member, built once from the tables of general positions.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "crystal/spacegroups/centring.h"
#include "crystal/spacegroups/space_group_members.h"
#include "crystal/spacegroups/symmetry_operation.h"

namespace spacegroups {

enum class MemberId : int {
#define QV_MEMBER_ENUM(name) name,
  QV_SPACE_GROUP_MEMBERS(QV_MEMBER_ENUM)
#undef QV_MEMBER_ENUM
};

inline constexpr int kMemberCount = 591;

struct Member {
  std::string_view name;  // "SG088_OC2"
  int group = 0;          // 1 .. 230
  int setting = 1;        // the dispatcher's setting number; 0 for a group with one setting
  Centring centring = Centring::P;
  // The general positions without the centring translations, in the order they are
  // written; the first is the identity.
  std::vector<SymmetryOperation> operations;
};

// All members in MemberId order (ascending group, then setting). Built on first use.
const std::vector<Member>& members();
const Member& member(MemberId id);

// The member that the pair selects, as the dispatcher chooses it; nothing for a group
// outside 1 .. 230 or a setting the group does not have. Groups with one setting accept any
// setting number.
std::optional<MemberId> memberFor(int iSG, int iSt);

}  // namespace spacegroups
