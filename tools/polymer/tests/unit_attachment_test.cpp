/*
 * Checks the geometry and bookkeeping of joining repeat units to a chain. A unit is read, put in
 * the standard pose by AlignBackbone, then handed to AttachUnit, which places it behind the end of
 * the chain, adds one bond and flags the two atoms that the join replaces. MarkChain and
 * DetachLastUnit go around such a join and must bring the chain back exactly. The caller passes
 * the random generator, so a fixed seed repeats a run.
 */
#include "tools/polymer/unit_attachment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "tools/polymer/tests/test_support.h"

namespace polymer {
namespace {

TDLSystem readUnit(const std::string& name) {
  testing::CapturedConsole log;
  TDLSystem unit;
  EXPECT_TRUE(unit.ReadMol2(testing::dataPath(name), log.console));
  return unit;
}

double distance(const TDLSystem& s, int a, int b) {
  return Length(s.atoms[a].pos - s.atoms[b].pos);
}

TEST(UnitAttachmentTest, AlignBackboneGivesTheStandardPose) {
  TDLSystem unit = readUnit("propylene.xjo");
  // AlignBackbone moves the unit in place, so the lengths it must keep are measured first.
  const double headDistance = distance(unit, unit.backbone[0], unit.backbone[1]);
  const double bond = distance(unit, unit.backbone[1], unit.backbone[2]);
  AlignBackbone(unit);
  const TDLVector head = unit.atoms[unit.backbone[0]].pos;
  const TDLVector centre = unit.atoms[unit.backbone[1]].pos;
  const TDLVector third = unit.atoms[unit.backbone[2]].pos;
  EXPECT_NEAR(Length(centre), 0.0, 1e-12);
  EXPECT_NEAR(head.y, 0.0, 1e-12);
  EXPECT_NEAR(head.z, 0.0, 1e-12);
  EXPECT_NEAR(head.x, -headDistance, 1e-12);
  EXPECT_NEAR(third.z, 0.0, 1e-12);
  EXPECT_GE(third.y, 0.0);
  EXPECT_NEAR(distance(unit, unit.backbone[1], unit.backbone[2]), bond, 1e-12);

  // The head already lies on the x axis here, where the turn has no unique axis: from 2 it needs a
  // half turn, from -2 none. The third atom stays 1 off that axis, so its y must come out as 1 in
  // both cases.
  for (double x : {2.0, -2.0}) {
    TDLSystem line;
    line.atoms.resize(3);
    line.atoms[0].pos = {x, 0, 0};
    line.atoms[2].pos = {0.5, 1, 0};
    line.backbone = {0, 1, 2};
    AlignBackbone(line);
    EXPECT_NEAR(line.atoms[0].pos.x, -2.0, 1e-12);
    EXPECT_NEAR(line.atoms[2].pos.y, 1.0, 1e-12);
  }
}

TEST(UnitAttachmentTest, JoinsBehindTheChain) {
  RandomGenerator random(7);
  TDLSystem unit = readUnit("propylene.xjo");
  AlignBackbone(unit);
  TDLSystem chain;
  chain.name = "kept";
  ASSERT_TRUE(AttachUnit(chain, unit, false, 1.53, 1.0, random));
  EXPECT_EQ(chain.name, "kept");
  EXPECT_EQ(chain.atoms.size(), unit.atoms.size());
  EXPECT_EQ(random.draw(), RandomGenerator(7).draw());  // the first unit draws nothing

  const std::size_t atoms = chain.atoms.size();
  const std::size_t bonds = chain.bonds.size();
  // The last backbone atom but one carries the new bond; its index is read now because the join
  // lengthens the backbone.
  const int anchor = chain.backbone[chain.backbone.size() - 2];
  ASSERT_TRUE(AttachUnit(chain, unit, false, 1.53, 1.0, random));
  EXPECT_EQ(chain.atoms.size(), atoms + unit.atoms.size());
  EXPECT_EQ(chain.bonds.size(), bonds + unit.bonds.size() + 1);
  EXPECT_EQ(chain.backbone.size(), 2 * unit.backbone.size());
  const TDLBond joint = chain.bonds.back();
  EXPECT_EQ(joint.atom1, anchor);
  // The unit's indices are shifted by the number of atoms already in the chain.
  EXPECT_EQ(joint.atom2, static_cast<int32_t>(atoms) + unit.backbone[1]);
  EXPECT_EQ(joint.type, 0);
  EXPECT_NEAR(distance(chain, joint.atom1, joint.atom2), 1.53, 1e-12);
  // Replaced atoms are flagged and stay in the list, which keeps existing indices valid; that is
  // why the atom count above is the full sum.
  int removed = 0;
  for (const TDLAtom& atom : chain.atoms) removed += atom.removed;
  EXPECT_EQ(removed, 2);
  std::size_t indexed = 0;
  for (const auto& [key, list] : chain.cellIndex) indexed += list.size();
  EXPECT_EQ(indexed, chain.atoms.size());

  // Reversed, the unit joins through its tail end.
  TDLSystem reversed;
  ASSERT_TRUE(AttachUnit(reversed, unit, false, 1.53, 1.0, random));
  ASSERT_TRUE(AttachUnit(reversed, unit, true, 1.53, 1.0, random));
  const int n = static_cast<int>(unit.backbone.size());
  EXPECT_EQ(reversed.bonds.back().atom2, static_cast<int32_t>(atoms) + unit.backbone[n - 2]);
  EXPECT_EQ(reversed.backbone.back(), static_cast<int32_t>(atoms) + unit.backbone[0]);
}

// What a join may change, for comparing a chain with an earlier state of itself.
struct ChainState {
  std::vector<TDLVector> positions;
  std::vector<bool> removed;
  std::vector<TDLBond> bonds;
  std::vector<int32_t> backbone;
  std::map<std::array<int32_t, 3>, std::vector<int32_t>> cellIndex;
  std::vector<std::vector<int32_t>> atomBonds;

  explicit ChainState(const TDLSystem& chain)
      : bonds(chain.bonds),
        backbone(chain.backbone),
        cellIndex(chain.cellIndex),
        atomBonds(chain.atomBonds) {
    for (const TDLAtom& atom : chain.atoms) {
      positions.push_back(atom.pos);
      removed.push_back(atom.removed);
    }
  }
  // Positions must match exactly, with no tolerance, so taking a join back has to restore them.
  // The size test comes first because the loop indexes both lists.
  bool operator==(const ChainState& other) const {
    if (positions.size() != other.positions.size()) return false;
    for (std::size_t i = 0; i < positions.size(); ++i)
      if (Length(positions[i] - other.positions[i]) != 0.0) return false;
    return removed == other.removed && bonds == other.bonds && backbone == other.backbone &&
           cellIndex == other.cellIndex && atomBonds == other.atomBonds;
  }
};

TEST(UnitAttachmentTest, RefusedAndTakenBackJoinsLeaveTheChain) {
  RandomGenerator random(3);
  TDLSystem unit = readUnit("propylene.xjo");
  AlignBackbone(unit);
  TDLSystem chain;
  ASSERT_TRUE(AttachUnit(chain, unit, false, 1.53, 1.0, random));
  ASSERT_TRUE(AttachUnit(chain, unit, false, 1.53, 1.0, random));

  // Taken back, a join leaves the chain as it was, its bond lists and cell index included.
  chain.MakeAtomBonds();
  const ChainState before(chain);
  // The mark must be taken before the join it is to undo.
  const JoinMark mark = MarkChain(chain);
  ASSERT_TRUE(AttachUnit(chain, unit, true, 1.53, 1.0, random));
  // If the join had changed nothing, the equality after the detach would prove nothing.
  ASSERT_FALSE(ChainState(chain) == before);
  DetachLastUnit(chain, mark, 1.0);
  EXPECT_TRUE(ChainState(chain) == before);

  // An atom where the new unit's first atom must go is in the way of every torsion: the join
  // is refused and the chain kept as it was. With the clash test off, the join goes through.
  const std::size_t n = chain.backbone.size();
  const TDLVector anchor = chain.atoms[chain.backbone[n - 2]].pos;
  const TDLVector cap = chain.atoms[chain.backbone[n - 1]].pos;
  TDLSystem blocked = chain;
  blocked.atoms.push_back(blocked.atoms.front());
  // The point lies 1.53 from the anchor on the line through the cap: with the cap 1.02 away the
  // factor would be 1.5. It is on the torsion axis, so turning the unit about the new bond does
  // not move that spot.
  blocked.atoms.back().pos = anchor + (1.53 / Length(cap - anchor)) * (cap - anchor);
  // The added atom is not yet in the cell index or the bond lists, so both are rebuilt before the
  // state is kept.
  ASSERT_TRUE(BuildCellIndex(blocked, 1.0));
  blocked.MakeAtomBonds();
  const ChainState kept(blocked);
  TDLSystem unchecked = blocked;
  EXPECT_FALSE(AttachUnit(blocked, unit, false, 1.53, 1.0, random));
  EXPECT_TRUE(ChainState(blocked) == kept);
  EXPECT_TRUE(AttachUnit(unchecked, unit, false, 1.53, 0.0, random));
}

TEST(UnitAttachmentTest, CellIndexAndDegenerateEnds) {
  TDLSystem system;
  system.atoms.resize(1);
  system.atoms[0].pos = {-0.5, 0.5, 1.5};
  // This made-up entry shows that a refused cell size of 0 leaves the old index alone.
  system.cellIndex[{9, 9, 9}] = {0};
  EXPECT_FALSE(BuildCellIndex(system, 0.0));
  EXPECT_EQ(system.cellIndex.begin()->first, (std::array<int32_t, 3>{9, 9, 9}));
  EXPECT_TRUE(BuildCellIndex(system, 1.0));
  // The cell number is the coordinate over the cell size, cut towards zero: -0.5 gives 0, not -1,
  // and 1.5 gives 1.
  EXPECT_EQ(system.cellIndex.begin()->first, (std::array<int32_t, 3>{0, 0, 1}));

  // A chain end on a straight line still gets a frame; a cap on its atom gets none.
  RandomGenerator random(1);
  TDLSystem unit = readUnit("ethylene.xjo");
  TDLSystem straight;
  straight.atoms.resize(3);
  straight.atoms[1].pos = {1.5, 0, 0};
  straight.atoms[2].pos = {2.5, 0, 0};
  straight.backbone = {0, 1, 2};
  ASSERT_TRUE(AttachUnit(straight, unit, false, 1.53, 1.0, random));
  // Normalising the zero cross product of a straight end would put NaN into the coordinates.
  for (const TDLAtom& atom : straight.atoms) EXPECT_TRUE(std::isfinite(atom.pos.y));
  // With the cap moved onto its neighbour there is no direction for the new bond, so the join must
  // be refused.
  straight.atoms[straight.backbone.back()].pos =
      straight.atoms[straight.backbone[straight.backbone.size() - 2]].pos;
  EXPECT_FALSE(AttachUnit(straight, unit, false, 1.53, 1.0, random));
}

}  // namespace
}  // namespace polymer
