/*
 * The first tests build operation sets through the setters and check them either by the images
 * Execute appends or by the size of the flat list after Update. The last test runs Symmetrize on
 * atoms placed just inside and just outside its tolerance.
 */
#include "crystal/pointgroup/sym_oper2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace crystal::pointgroup {
namespace {

void ExpectNear(const model::TVector3& a, const model::TVector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

TEST(SymOper2, ThreeFoldAxisGivesTheVectorAndItsTwoRotations) {
  TSymOper2 op;
  op.SetCn({0, 0, 1}, 3);
  std::vector<model::TVector3> v = {{1, 0, 0.5}};
  // Execute is called without Update here and must still apply the new axis. The source vector
  // stays first, followed by the turns of 120° and 240°.
  op.Execute(v);
  ASSERT_EQ(v.size(), 3u);
  ExpectNear(v[0], {1, 0, 0.5});
  ExpectNear(v[1], {-0.5, std::sqrt(3.0) / 2, 0.5});
  ExpectNear(v[2], {-0.5, -std::sqrt(3.0) / 2, 0.5});
}

TEST(SymOper2, OperationCounts) {
  const struct {
    const char* name;
    void (*set)(TSymOper2&);
    // The identity is counted once: C2 with two mirrors gives 1 + 1 + 2 = 4, and S4 gives 1 + 3
    // because its power 0 is the identity.
    std::size_t operations;
  } cases[] = {
      {"none", [](TSymOper2&) {}, 1},
      {"inversion", [](TSymOper2& o) { o.SetInv(); }, 2},
      {"C2 and two mirrors",
       [](TSymOper2& o) {
         o.SetCn({0, 0, 1}, 2);
         o.SetMirror({1, 0, 0});
         o.SetMirror({0, 1, 0});
       },
       4},
      {"infinite axis adds nothing",
       [](TSymOper2& o) {
         o.SetCn({0, 0, 1}, 0);
       },
       1},
      {"S4",
       [](TSymOper2& o) {
         o.SetSn({0, 0, 1}, 4);
       },
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSymOper2 op;
    c.set(op);
    op.Update();
    EXPECT_EQ(op.operations().size(), c.operations);
  }
}

TEST(SymOper2, MirrorAndImproperAxisMatrices) {
  TSymOper2 mirror;
  mirror.SetMirror({0, 1, 0});
  std::vector<model::TVector3> v = {{1, 2, 3}};
  mirror.Execute(v);
  ASSERT_EQ(v.size(), 2u);
  ExpectNear(v[1], {1, -2, 3});

  TSymOper2 s2;  // S2 is the inversion
  // Reflection in z gives (1, 2, -3), and the half turn then gives (-1, -2, -3).
  s2.SetSn({0, 0, 1}, 2);
  std::vector<model::TVector3> w = {{1, 2, 3}};
  s2.Execute(w);
  ASSERT_EQ(w.size(), 2u);
  ExpectNear(w[1], {-1, -2, -3});
}

TEST(Symmetrize, SnapsOnlyAtomsWithinTheTolerance) {
  model::TSymmetry s;
  s.Init();
  s.SetC(3, {}, {0, 0, 1});
  s.SetI({0, 0, 0});
  model::TGroup<model::TAtom> atoms;
  atoms.Add(model::TAtom::Create(6, 0.005, 0, 1.2));        // onto the axis
  atoms.Add(model::TAtom::Create(6, 0.02, 0, 1.2));         // stays
  // It lies 0.005 Å from the axis and about 0.0054 Å from the centre. The centre is handled first,
  // so z becomes 0 too; the axis alone would leave z at 0.002.
  atoms.Add(model::TAtom::Create(8, 0.004, 0.003, 0.002));  // onto the centre
  Symmetrize(s, atoms);
  ExpectNear(atoms.Item(0).m_position, {0, 0, 1.2});
  ExpectNear(atoms.Item(1).m_position, {0.02, 0, 1.2});
  ExpectNear(atoms.Item(2).m_position, {0, 0, 0});
}

}  // namespace
}  // namespace crystal::pointgroup
