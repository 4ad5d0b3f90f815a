/*
 * Checks how the space-group members replace a group's atoms by all their symmetry images. Most
 * tests build a small group, run one member on it in place, and read images back by index. The
 * layout they rely on is blocks of n atoms: the image of atom i under the j-th position sits at (j
 * - 1) * n + i, and the centring copies of that whole list follow. Coordinates are expected
 * exactly as the operation gives them, so they may be negative or above 1. The later tests go
 * through every member id and compare the one-pass expansion with a plain two-step one.
 */
#include "crystal/spacegroups/space_group.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "crystal/spacegroups/image_arithmetic.h"

namespace spacegroups {
namespace {

using Point = std::array<double, 3>;
using MemberFunction = void (*)(TGroup<TAtom>&);

// Gives the fields other than the position recognisable values, so a member that builds an image
// from a fresh atom instead of copying the source shows up in the test over all members.
TAtom labelledAtom(double x, double y, double z) {
  TAtom a = TAtom::Create(26, x, y, z);
  a.m_name = "Fe1";
  a.m_residue = "UNK";
  a.m_residueSeq = 7;
  a.m_occupancy = 0.5;
  a.m_replicated = true;
  return a;
}

// With a single atom each block has length 1, so the item index is simply the image number minus
// one.
TGroup<TAtom> oneAtom(double x, double y, double z) {
  TGroup<TAtom> g;
  g.Add(labelledAtom(x, y, z));
  return g;
}

Point at(const TGroup<TAtom>& g, int i) {
  const auto& p = g.Item(i).m_position;
  return {p.x, p.y, p.z};
}

// The tolerance absorbs rounding only. Two points that differ by a whole lattice vector do not
// match, which is how these tests notice coordinates being wrapped into the cell.
void expectPoint(const Point& actual, const Point& expected) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-12) << "coordinate " << k;
}

TEST(SpaceGroupTest, WorkedExamplesGiveTheirImagesInOrder) {
  struct Case {
    const char* label;
    MemberFunction member;
    Point source;
    std::vector<Point> expected;
  };
  const Case cases[] = {
      {"SG001", TSpaceGroup::SG001, {0.1, 0.2, 0.3}, {{0.1, 0.2, 0.3}}},
      {"SG014_B_1",
       TSpaceGroup::SG014_B_1,
       {0.1, 0.2, 0.3},
       {{0.1, 0.2, 0.3}, {-0.1, 0.7, 0.2}, {-0.1, -0.2, -0.3}, {0.1, 0.3, 0.8}}},
      {"SG005_B_1",
       TSpaceGroup::SG005_B_1,
       {0.1, 0.2, 0.3},
       {{0.1, 0.2, 0.3}, {-0.1, 0.2, -0.3}, {0.6, 0.7, 0.3}, {0.4, 0.7, -0.3}}},
      {"SG019_1",
       TSpaceGroup::SG019_1,
       {0.1, 0.2, 0.3},
       {{0.1, 0.2, 0.3}, {0.4, -0.2, 0.8}, {-0.1, 0.7, 0.2}, {0.6, 0.3, -0.3}}},
      {"SG018_1",
       TSpaceGroup::SG018_1,
       {0.1, 0.2, 0.3},
       {{0.1, 0.2, 0.3}, {-0.1, -0.2, 0.3}, {0.4, 0.7, -0.3}, {0.6, 0.3, -0.3}}},
      {"SG018_3",
       TSpaceGroup::SG018_3,
       {0.1, 0.2, 0.3},
       {{0.1, 0.2, 0.3}, {0.1, -0.2, -0.3}, {-0.1, 0.3, 0.8}, {-0.1, 0.7, 0.2}}},
      {"SG062_1",
       TSpaceGroup::SG062_1,
       {0.125, 0.0625, 0.375},
       {{0.125, 0.0625, 0.375},
        {0.375, -0.0625, 0.875},
        {-0.125, 0.5625, -0.375},
        {0.625, 0.4375, 0.125},
        {-0.125, -0.0625, -0.375},
        {0.625, 0.0625, 0.125},
        {0.125, 0.4375, 0.375},
        {0.375, 0.5625, 0.875}}},
      {"SG076",
       TSpaceGroup::SG076,
       {0.125, 0.25, 0.375},
       {{0.125, 0.25, 0.375},
        {-0.125, -0.25, 0.875},
        {-0.25, 0.125, 0.625},
        {0.25, -0.125, 1.125}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TGroup<TAtom> g = oneAtom(c.source[0], c.source[1], c.source[2]);
    c.member(g);
    // The count has to be asserted first: with more images than expected points, the loop would
    // index past the end of c.expected.
    ASSERT_EQ(g.GetCount(), static_cast<int>(c.expected.size()));
    for (int i = 0; i < g.GetCount(); ++i) {
      SCOPED_TRACE("image " + std::to_string(i + 1));
      expectPoint(at(g, i), c.expected[static_cast<std::size_t>(i)]);
    }
  }
}

// Samples one image from each of the larger expansions, where listing all of them would be
// unwieldy. The numbers in brackets in the labels count from 1, so "(10)" goes with index 9.
TEST(SpaceGroupTest, SingleImagesOfTheHexagonalAndCubicExamples) {
  struct Case {
    const char* label;
    MemberFunction member;
    Point source;
    int count;
    int index;  // 0-based image index
    Point expected;
  };
  // The chosen index often falls on a block boundary. SG146 has 9 = 3 * 3 images, so index 3 is
  // the first position again, shifted by (2/3, 1/3, 1/3). SG225 has 192 = 4 * 48, so index 96
  // opens the third block, shifted by (1/2, 1/2, 0). The two SG201 rows use the same source and
  // index and differ only in the origin choice.
  const Case cases[] = {
      {"SG146 second centring block",
       TSpaceGroup::SG146,
       {0.1, 0.2, 0.3},
       9,
       3,
       {0.1 + 2.0 / 3, 0.2 + 1.0 / 3, 0.3 + 1.0 / 3}},
      {"SG166_RM (10)", TSpaceGroup::SG166_RM, {0.1, 0.2, 0.3}, 12, 9, {0.3, 0.2, 0.1}},
      {"SG166_HX",
       TSpaceGroup::SG166_HX,
       {0.1, 0.2, 0.3},
       36,
       35,
       {0.1 + 1.0 / 3, -0.1 + 2.0 / 3, 0.3 + 2.0 / 3}},
      {"SG167_RM (4)", TSpaceGroup::SG167_RM, {0.1, 0.2, 0.3}, 12, 3, {0.2, 0.3, 0.4}},
      {"SG182 (12)", TSpaceGroup::SG182, {0.1, 0.2, 0.3}, 12, 11, {0.1, -0.1, 0.2}},
      {"SG169 (5) unwrapped", TSpaceGroup::SG169, {0.1, 0.2, 0.3}, 6, 4, {0.2, 0.1, 0.3 + 5.0 / 6}},
      {"SG201_OC1 (13)", TSpaceGroup::SG201_OC1, {0, 0, 0}, 24, 12, {0.5, 0.5, 0.5}},
      {"SG201_OC2 (13)", TSpaceGroup::SG201_OC2, {0, 0, 0}, 24, 12, {0, 0, 0}},
      {"SG221 (25)", TSpaceGroup::SG221, {0.125, 0.25, 0.375}, 48, 24, {-0.125, -0.25, -0.375}},
      {"SG230 body-centred copy",
       TSpaceGroup::SG230,
       {0.125, 0.25, 0.375},
       96,
       48,
       {0.625, 0.75, 0.875}},
      {"SG225 C-face block", TSpaceGroup::SG225, {0.1, 0.2, 0.3}, 192, 96, {0.6, 0.7, 0.3}},
      {"SG218", TSpaceGroup::SG218, {0.1, 0.2, 0.3}, 24, 0, {0.1, 0.2, 0.3}},
      {"SG219", TSpaceGroup::SG219, {0.1, 0.2, 0.3}, 96, 0, {0.1, 0.2, 0.3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TGroup<TAtom> g = oneAtom(c.source[0], c.source[1], c.source[2]);
    c.member(g);
    ASSERT_EQ(g.GetCount(), c.count);
    expectPoint(at(g, c.index), c.expected);
  }
}

TEST(SpaceGroupTest, BlockLayoutWithCentring) {
  // SG079: two atoms, 4 positions, I centring; index 13 is atom 1 under -y, x, z, shifted.
  TGroup<TAtom> g;
  // Two atoms are the least that can tell "all atoms under one position" from "all positions of
  // one atom".
  g.Add(labelledAtom(0.1, 0.2, 0.3));
  g.Add(labelledAtom(0.05, 0.15, 0.25));
  TSpaceGroup::SG079(g);
  ASSERT_EQ(g.GetCount(), 16);
  // Two atoms and four positions fill slots 0 to 7, so 13 = 8 + 2 * 2 + 1 is atom 1 under the
  // third position in the centring block: (0.05, 0.15, 0.25) becomes (-0.15, 0.05, 0.25), then 1/2
  // is added to each coordinate.
  expectPoint(at(g, 13), {-0.15 + 0.5, 0.05 + 0.5, 0.25 + 0.5});
  expectPoint(at(g, 2), {-0.1, -0.2, 0.3});
  expectPoint(at(g, 3), {-0.05, -0.15, 0.25});

  // SG088_OC2: 8 positions then their I-centred copies; (0.75, 0.75, 0.75) under (1) in the
  // centring block is not wrapped.
  TGroup<TAtom> h = oneAtom(0.75, 0.75, 0.75);
  TSpaceGroup::SG088_OC2(h);
  ASSERT_EQ(h.GetCount(), 16);
  expectPoint(at(h, 8), {1.25, 1.25, 1.25});
  // Works out to (0, 1, 1); the ones must not be folded back to 0.
  expectPoint(at(h, 2), {-0.75 + 0.75, 0.75 + 0.25, 0.75 + 0.25});

  // SG062_1 on two atoms: A0·op1, A1·op1, A0·op2, … A1·op8.
  TGroup<TAtom> k;
  k.Add(labelledAtom(0.1, 0.2, 0.3));
  k.Add(labelledAtom(0.4, 0.1, 0.2));
  TSpaceGroup::SG062_1(k);
  ASSERT_EQ(k.GetCount(), 16);
  expectPoint(at(k, 1), {0.4, 0.1, 0.2});
  expectPoint(at(k, 2), {0.4, -0.2, 0.8});
  expectPoint(at(k, 3), {0.1, -0.1, 0.7});
  // 15 = 7 * 2 + 1 is atom 1 under the eighth position, giving (0.1, 0.6, 0.7).
  expectPoint(at(k, 15), {-0.4 + 0.5, 0.1 + 0.5, 0.2 + 0.5});

  // Multiplied sizes: 8 blocks then A centring; F with 8 positions.
  const std::pair<MemberFunction, int> sizes[] = {
      {TSpaceGroup::SG063_3, 16},  {TSpaceGroup::SG069_1, 32}, {TSpaceGroup::SG070_4, 32},
      {TSpaceGroup::SG012_C_3, 8}, {TSpaceGroup::SG022_1, 16}, {TSpaceGroup::SG156, 6},
      {TSpaceGroup::SG160, 18}};
  // perAtom is the number of positions times the number of centring points, for example 6 * 3 = 18
  // for SG160 and 4 * 4 = 16 for SG022_1. Three atoms are used so that a count that ignores the
  // group size cannot pass.
  for (const auto& [member, perAtom] : sizes) {
    TGroup<TAtom> three;
    for (int i = 0; i < 3; ++i) three.Add(labelledAtom(0.1 * i, 0.2, 0.3));
    member(three);
    EXPECT_EQ(three.GetCount(), 3 * perAtom);
  }
}

// An atom on a symmetry element has several images at one place. Members must keep them all,
// because the count and the index layout depend on every image being present.
TEST(SpaceGroupTest, SpecialPositionsKeepCoincidentImages) {
  TGroup<TAtom> g = oneAtom(0, 0, 0);
  TSpaceGroup::SG002(g);
  ASSERT_EQ(g.GetCount(), 2);
  expectPoint(at(g, 1), {0, 0, 0});

  TGroup<TAtom> h = oneAtom(0, 0, 0);
  TSpaceGroup::SG123(h);
  ASSERT_EQ(h.GetCount(), 16);
  int negativeZeros = 0;
  for (const TAtom& a : h) {
    // This equality also holds for -0.0, so the sign has to be counted separately with signbit.
    EXPECT_EQ(a.m_position, model::kZeroVector);
    negativeZeros +=
        std::signbit(a.m_position.x) + std::signbit(a.m_position.y) + std::signbit(a.m_position.z);
  }
  EXPECT_GT(negativeZeros, 0) << "a change of sign of 0 gives negative zero";

  // On the mirror y = 1/4 of P n m a: images 1 and 7, 4 and 6 coincide; 2 and 8, 3 and 5 are
  // one lattice vector apart.
  TGroup<TAtom> k = oneAtom(0.125, 0.25, 0.375);
  TSpaceGroup::SG062_1(k);
  ASSERT_EQ(k.GetCount(), 8);
  expectPoint(at(k, 0), at(k, 6));
  expectPoint(at(k, 3), at(k, 5));
  expectPoint(at(k, 1), {at(k, 7)[0], at(k, 7)[1] - 1, at(k, 7)[2]});
  expectPoint(at(k, 2), {at(k, 4)[0], at(k, 4)[1] + 1, at(k, 4)[2]});

  // Eight points modulo 1 from 192 images.
  TGroup<TAtom> d = oneAtom(0.125, 0.125, 0.125);
  TSpaceGroup::SG227_OC2(d);
  ASSERT_EQ(d.GetCount(), 192);
  std::set<std::array<long, 3>> points;
  for (const TAtom& a : d) {
    // Reduces a coordinate to the cell and expresses it in eighths: -0.125 has floor -1, leaving
    // 0.875, which gives 7. The 1e-9 makes a value a hair below a whole number count as that
    // number, and the remainder folds a result rounded up to 8 back to 0.
    auto eighths = [](double v) { return std::lround((v - std::floor(v + 1e-9)) * 8) % 8; };
    points.insert({eighths(a.m_position.x), eighths(a.m_position.y), eighths(a.m_position.z)});
  }
  const std::set<std::array<long, 3>> diamond = {{1, 1, 1}, {1, 5, 5}, {5, 1, 5}, {5, 5, 1},
                                                 {7, 3, 3}, {3, 7, 3}, {3, 3, 7}, {7, 7, 7}};
  EXPECT_EQ(points, diamond);
}

TEST(SpaceGroupTest, ImagesUseExtendedPrecisionThirds) {
  // z + 1/3 of 0.03: summed in extended precision, rounded once.
  TGroup<TAtom> g = oneAtom(0.1, 0.2, 0.03);
  TSpaceGroup::SG144(g);
  // Compared exactly, since the 1e-12 tolerance of expectPoint would hide a difference in the last
  // bit, which is about 5.6e-17 at this size.
  EXPECT_EQ(g.Item(1).m_position.z, 0.36333333333333334);
}

// Relies on the ids running without gaps from 0 to kMemberCount - 1.
TEST(SpaceGroupTest, EveryMemberCopiesTheOtherFieldsAndKeepsEmptyGroupsEmpty) {
  for (int id = 0; id < kMemberCount; ++id) {
    const auto memberId = static_cast<MemberId>(id);
    SCOPED_TRACE(std::string(member(memberId).name));
    TGroup<TAtom> empty;
    TSpaceGroup::expand(empty, memberId);
    EXPECT_EQ(empty.GetCount(), 0);

    TGroup<TAtom> g;
    g.Add(labelledAtom(0.11, 0.23, 0.37));
    TAtom second = labelledAtom(0.61, 0.13, 0.87);
    // The second atom differs in element and name, so an image that takes its fields from the
    // wrong source atom is caught.
    second.m_number = 8;
    second.m_name = "O2";
    g.Add(second);
    TSpaceGroup::expand(g, memberId);
    const int perAtom = g.GetCount() / 2;
    ASSERT_EQ(g.GetCount() % 2, 0);
    // The operations list leaves out the centring, so the images per atom are a whole multiple of
    // m rather than equal to it.
    const int m = static_cast<int>(member(memberId).operations.size());
    EXPECT_EQ(perAtom % m, 0);
    for (int i = 0; i < g.GetCount(); ++i) {
      // With two atoms per block, even slots come from the first atom and odd slots from the
      // second.
      TAtom expected = i % 2 == 0 ? labelledAtom(0, 0, 0) : second;
      // Taking over the actual position makes the equality below compare all the remaining fields
      // at once.
      expected.m_position = g.Item(i).m_position;
      ASSERT_EQ(g.Item(i), expected) << "image " << i;
    }
    // Every member must start with the identity, which leaves the source atoms unchanged in the
    // first block.
    expectPoint(at(g, 0), {0.11, 0.23, 0.37});
    expectPoint(at(g, 1), {0.61, 0.13, 0.87});
  }
}

// The member pattern written step by step: the positions through S, then the centring routine.
void expandStepByStep(TGroup<TAtom>& atoms, const Member& m) {
  // Read before SetCount enlarges the group. The loop afterwards still needs the original number,
  // both as its limit and as the block length handed to S.
  const int n = atoms.GetCount();
  const int count = static_cast<int>(m.operations.size());
  atoms.SetCount(n * count);
  for (int i = 0; i < n; ++i) {
    // Copied out because slot i is itself the target of the first image; the later images must
    // still start from the source atom. SetCount has to keep the first n atoms for this to work.
    const TAtom a = atoms.GetItem(i);
    const model::TVector3 p = a.GetPosition();
    // S takes the position number counted from 1, while the operations are stored from 0.
    for (int j = 1; j <= count; ++j) {
      const SymmetryOperation& op = m.operations[static_cast<std::size_t>(j - 1)];
      TBravais::S(atoms, a, n, i, j, imageComponent(op, 0, p.x, p.y, p.z),
                  imageComponent(op, 1, p.x, p.y, p.z), imageComponent(op, 2, p.x, p.y, p.z));
    }
  }
  // Comes after the loop, because centring copies the finished list of positions for all atoms,
  // not the images of a single one.
  switch (m.centring) {
    case Centring::P:
      TBravais::BravaisP(atoms);
      break;
    case Centring::A:
      TBravais::BravaisA(atoms);
      break;
    case Centring::B:
      TBravais::BravaisB(atoms);
      break;
    case Centring::C:
      TBravais::BravaisC(atoms);
      break;
    case Centring::I:
      TBravais::BravaisI(atoms);
      break;
    case Centring::F:
      TBravais::BravaisF(atoms);
      break;
    case Centring::R:
      TBravais::BravaisR(atoms);
      break;
  }
}

TEST(SpaceGroupTest, OnePassEqualsPositionsThenCentringBitForBit) {
  for (int id = 0; id < kMemberCount; ++id) {
    const auto memberId = static_cast<MemberId>(id);
    SCOPED_TRACE(std::string(member(memberId).name));
    TGroup<TAtom> fast;
    // The coordinates include a negative one, one above 1, a zero and a value near 5/6, so that
    // sums close to zero and signed zeros occur.
    fast.Add(labelledAtom(0.03, -0.29, 1.37));
    fast.Add(labelledAtom(0.0, 0.5, 0.8333333333333334));
    // Copied before expand changes fast in place, so both routes start from the same atoms.
    TGroup<TAtom> plain = fast;
    TSpaceGroup::expand(fast, memberId);
    expandStepByStep(plain, member(memberId));
    ASSERT_EQ(fast.GetCount(), plain.GetCount());
    for (int i = 0; i < fast.GetCount(); ++i) {
      const auto& a = fast.Item(i).m_position;
      const auto& b = plain.Item(i).m_position;
      // The sign bits are compared as well because 0.0 == -0.0 holds, and the atom comparison
      // alone would let a differing zero through.
      ASSERT_TRUE(std::signbit(a.x) == std::signbit(b.x) &&
                  std::signbit(a.y) == std::signbit(b.y) &&
                  std::signbit(a.z) == std::signbit(b.z) && fast.Item(i) == plain.Item(i))
          << "image " << i;
    }
  }
}

}  // namespace
}  // namespace spacegroups
