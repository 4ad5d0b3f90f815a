#include "crystal/spacegroups/member_table.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>

#include "crystal/spacegroups/member_data.h"

namespace spacegroups {
namespace {

using Ops = std::vector<SymmetryOperation>;

constexpr std::string_view kMemberNames[] = {
#define QV_MEMBER_NAME(name) #name,
    QV_SPACE_GROUP_MEMBERS(QV_MEMBER_NAME)
#undef QV_MEMBER_NAME
};
static_assert(std::size(kMemberNames) == kMemberCount);

// The six orthorhombic settings abc, ba-c, cab, -cba, bca, a-cb: for each new axis, the axis
// of setting 1 that becomes it. A reversed axis keeps its sign and its translation, which is
// how the Tables list the settings of one symbol with one set of positions.
constexpr int kSettingAxes[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1},
                                    {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};

SymmetryOperation permutedAxes(const SymmetryOperation& op, const int (&from)[3]) {
  SymmetryOperation r;
  for (int k = 0; k < 3; ++k) {
    // Orthorhombic positions are diagonal: only the sign of each coordinate moves.
    r.rotation[k][k] = op.rotation[from[k]][from[k]];
    r.translation[k] = op.translation[from[k]];
  }
  return r;
}

// Groups whose settings ba-c, -cba and a-cb carry the symbol of the setting before them but
// whose 2-fold positions do not all lie at the origin's height: the axis rule alone would move
// their origin. They keep the positions the Tables give for that symbol (those of the setting
// before), in the order of their own setting.
constexpr int kSharedSymbolGroups[] = {17, 19, 20, 24};

bool sharesSymbolWithPreviousSetting(int group, int setting) {
  if (setting % 2 != 0) return false;
  return std::find(std::begin(kSharedSymbolGroups), std::end(kSharedSymbolGroups), group) !=
         std::end(kSharedSymbolGroups);
}

// Gives each position the translation of the position with the same rotation in `model`.
void takeTranslations(Ops& ops, const Ops& model) {
  for (SymmetryOperation& op : ops) {
    const auto same = std::find_if(model.begin(), model.end(), [&](const SymmetryOperation& m) {
      return m.rotation == op.rotation;
    });
    assert(same != model.end());
    op.translation = same->translation;
  }
}

Centring permutedCentring(Centring c, const int (&from)[3]) {
  if (c != Centring::A && c != Centring::B && c != Centring::C) return c;
  const Twelfths3 shift = centringTranslations(c)[1];
  const Twelfths3 moved{shift[from[0]], shift[from[1]], shift[from[2]]};
  if (moved[0] == 0) return Centring::A;
  if (moved[1] == 0) return Centring::B;
  return Centring::C;
}

// Appends g·(each of the first `count` positions), the Tables' way of adding a generator.
void appendProducts(Ops& ops, const SymmetryOperation& g, std::size_t count) {
  for (std::size_t j = 0; j < count; ++j) ops.push_back(compose(g, ops[j]));
}

Ops tetragonalPositions(const GeneratedRow& row) {
  const auto& g = row.generators;
  // Positions (1) to (4): the identity, the two generators and their product, as the Tables order
  // them.
  Ops ops{identityOperation(), g[0], g[1], compose(g[1], g[0])};
  if (row.count >= 8) appendProducts(ops, g[2], 4);
  if (row.count >= 16) appendProducts(ops, g[3], 8);
  return ops;
}

Ops hexagonalPositions(const GeneratedRow& row) {
  const auto& g = row.generators;
  // The 3-fold and its square give positions (1) to (3).
  Ops ops{identityOperation(), g[0], compose(g[0], g[0])};
  if (row.count >= 6) appendProducts(ops, g[1], 3);
  if (row.count >= 12) appendProducts(ops, g[2], 6);
  if (row.count >= 24) appendProducts(ops, g[3], 12);
  return ops;
}

Ops cubicPositions(const GeneratedRow& row) {
  const auto& g = row.generators;
  Ops ops{identityOperation(), g[0], g[1], compose(g[0], g[1])};
  // The 3-fold along the body diagonal is the same in every cubic group, so it is built in rather
  // than listed.
  const SymmetryOperation threeFold = parseTriplet("z,x,y");
  ops.push_back(threeFold);
  for (std::size_t j = 1; j < 4; ++j) ops.push_back(compose(threeFold, ops[j]));
  const SymmetryOperation threeFoldSquared = compose(threeFold, threeFold);
  ops.push_back(threeFoldSquared);
  for (std::size_t j = 1; j < 4; ++j) ops.push_back(compose(threeFoldSquared, ops[j]));
  if (row.count >= 24) appendProducts(ops, g[2], 12);
  if (row.count >= 48) appendProducts(ops, g[3], 24);
  return ops;
}

void addGenerated(std::vector<Member>& out, std::span<const GeneratedRow> rows,
                  Ops (*positions)(const GeneratedRow&)) {
  for (const GeneratedRow& row : rows) {
    // A name longer than "SG075" carries its setting: _OC1 and _HX are setting 1.
    const bool twoSettings = row.name.size() > 5;
    const int setting =
        twoSettings ? (row.name.back() == '1' || row.name.back() == 'X' ? 1 : 2) : 0;
    out.push_back({row.name, row.group, setting, row.centring, positions(row)});
  }
}

std::vector<Member> buildMembers() {
  std::vector<Member> out;
  out.reserve(kMemberCount);
  for (const ListedRow& row : listedRows()) {
    Ops ops{identityOperation()};
    for (int j = 1; j < row.count; ++j) ops.push_back(row.operations[j - 1]);
    int setting = 0;
    // "SG003_B" is setting 1 and "_C" setting 2; "SG005_B_1" to "_C_3" count 1 to 6 over unique
    // axis and cell choice.
    if (row.name.size() == 7) setting = row.name.back() == 'B' ? 1 : 2;
    if (row.name.size() == 9) setting = (row.name[6] == 'B' ? 0 : 3) + (row.name.back() - '0');
    out.push_back({row.name, row.group, setting, row.centring, std::move(ops)});
  }
  for (const OrthorhombicRow& row : orthorhombicRows()) {
    for (int s = 0; s < 6; ++s) {
      Ops ops{identityOperation()};
      for (int j = 1; j < row.count; ++j) {
        ops.push_back(permutedAxes(row.operations[j - 1], kSettingAxes[s]));
      }
      // P b n m has always listed each 2-fold position followed by its product with the
      // inversion; files written with it keep that atom order.
      if (row.group == 62 && s == 2)
        ops = {ops[0], ops[4], ops[1], ops[5], ops[2], ops[6], ops[3], ops[7]};
      if (sharesSymbolWithPreviousSetting(row.group, s + 1))
        takeTranslations(ops, out.back().operations);
      const std::size_t index = out.size();
      out.push_back({kMemberNames[index], row.group, s + 1,
                     permutedCentring(row.centring, kSettingAxes[s]), std::move(ops)});
    }
  }
  addGenerated(out, tetragonalRows(), tetragonalPositions);
  addGenerated(out, hexagonalRows(), hexagonalPositions);
  addGenerated(out, cubicRows(), cubicPositions);
  assert(out.size() == kMemberCount);
  for (std::size_t i = 0; i < out.size(); ++i) {
    assert(out[i].name == kMemberNames[i]);
    assert(static_cast<int>(out[i].operations.size()) >= 1);
  }
  return out;
}

enum class Kind { One, UniqueAxis, CellChoice, Orthorhombic, OriginChoice, Axes };

Kind kindOf(int g) {
  switch (g) {
    case 3:
    case 4:
    case 6:
    case 10:
    case 11:
      return Kind::UniqueAxis;
    case 5:
    case 7:
    case 8:
    case 9:
    case 12:
    case 13:
    case 14:
    case 15:
      return Kind::CellChoice;
    case 85:
    case 86:
    case 88:
    case 125:
    case 126:
    case 129:
    case 130:
    case 133:
    case 134:
    case 137:
    case 138:
    case 141:
    case 142:
    case 201:
    case 203:
    case 222:
    case 224:
    case 227:
    case 228:
      return Kind::OriginChoice;
    case 166:
    case 167:
      return Kind::Axes;
    default:
      return g >= 16 && g <= 74 ? Kind::Orthorhombic : Kind::One;
  }
}

int settingCount(Kind kind) {
  switch (kind) {
    case Kind::One:
      return 1;
    case Kind::UniqueAxis:
    case Kind::OriginChoice:
    case Kind::Axes:
      return 2;
    case Kind::CellChoice:
    case Kind::Orthorhombic:
      return 6;
  }
  return 1;
}

// Index of each group's first member, so that dispatch is one subtraction.
struct FirstMembers {
  // Groups 1 to 230; first[231] is where the last group's members end.
  std::array<int, 232> first{};
  FirstMembers() {
    int index = 0;
    for (int g = 1; g <= 230; ++g) {
      first[g] = index;
      index += settingCount(kindOf(g));
    }
    first[231] = index;
  }
};

}  // namespace

const std::vector<Member>& members() {
  static const std::vector<Member> all = buildMembers();
  return all;
}

const Member& member(MemberId id) {
  return members()[static_cast<std::size_t>(id)];
}

std::optional<MemberId> memberFor(int iSG, int iSt) {
  static const FirstMembers table;
  if (iSG < 1 || iSG > 230) return std::nullopt;
  const int count = settingCount(kindOf(iSG));
  // A group of one setting takes no setting number.
  if (count == 1) return static_cast<MemberId>(table.first[iSG]);
  if (iSt < 1 || iSt > count) return std::nullopt;
  return static_cast<MemberId>(table.first[iSG] + iSt - 1);
}

}  // namespace spacegroups
