#include <gtest/gtest.h>

#include <cmath>

#include "model/atom.h"
#include "model/bond.h"
#include "model/matrix33.h"
#include "model/range_error.h"
#include "model/rgb.h"
#include "model/vector3.h"

namespace model {
namespace {

constexpr double kPi = 3.14159265358979323846;

void expectNear(const TVector3& a, const TVector3& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(TVector3Test, ArithmeticAndProducts) {
  const TVector3 a = TVector3::Create(1, 2, 3);
  const TVector3 b = TVector3::Create(-2, 0.5, 4);
  EXPECT_EQ(a + b, TVector3::Create(-1, 2.5, 7));
  EXPECT_EQ(a - b, TVector3::Create(3, 1.5, -1));
  EXPECT_EQ(-a, TVector3::Create(-1, -2, -3));
  EXPECT_EQ(a * 2.0, 2.0 * a);
  EXPECT_EQ(a / 2.0, TVector3::Create(0.5, 1, 1.5));
  EXPECT_DOUBLE_EQ(a * b, -2 + 1 + 12);
  EXPECT_EQ(TVector3::OuterProd(kUnitX, kUnitY), kUnitZ);
  const TVector3 c = TVector3::OuterProd(a, b);
  EXPECT_NEAR(c * a, 0.0, 1e-12);
  EXPECT_NEAR(c * b, 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(a.Norm2(), 14.0);
  EXPECT_DOUBLE_EQ(a.Norm(), std::sqrt(14.0));
  EXPECT_NEAR(a.GetNormalized().Norm(), 1.0, 1e-15);
  EXPECT_FALSE(a == TVector3::Create(1, 2, 3.0000000001));
}

TEST(TVector3Test, ZeroVectorNormalisation) {
  EXPECT_TRUE(std::isnan(kZeroVector.GetNormalized().x));
  TVector3 v = kZeroVector;
  v.NormalizeIfPossible();
  EXPECT_EQ(v, kZeroVector);
  v = TVector3::Create(0, 3, 4);
  v.NormalizeIfPossible();
  expectNear(v, TVector3::Create(0, 0.6, 0.8));
}

TEST(TVector3Test, AnglesAndRotations) {
  EXPECT_NEAR(TVector3::Create(0, 1, 0).Phi(), 90.0, 1e-12);
  EXPECT_NEAR(TVector3::Create(-1, 0, 0).Phi(), 180.0, 1e-12);
  EXPECT_NEAR(TVector3::Create(1, 0, 1).Theta(), 45.0, 1e-12);
  EXPECT_NEAR(TVector3::Create(0, 0, -2).Theta(), 180.0, 1e-12);

  TVector3 v = kUnitX;
  v.RotPhi(90);
  expectNear(v, kUnitY);
  v = kUnitZ;
  v.RotTheta(90);  // x' = x cos + z sin
  expectNear(v, kUnitX);

  expectNear(kUnitX.Rotate(kUnitZ, kPi / 2), kUnitY);
  const TVector3 axis = TVector3::Create(1, 1, 1).GetNormalized();
  expectNear(kUnitX.Rotate(axis, 2 * kPi / 3), kUnitY);
  EXPECT_NEAR(TVector3::GetAngleBetween(kUnitX, TVector3::Create(1, 1, 0)), kPi / 4, 1e-12);
  EXPECT_NEAR(TVector3::GetAngleBetween(axis, axis), 0.0, 1e-7);
}

TEST(TMatrix33Test, InverseProductAndRotation) {
  TMatrix33 m;
  m.Assign(2, 1, 0, 0, 3, 1, 1, 0, 4);
  EXPECT_EQ(m.e[0][1], 1.0);
  EXPECT_EQ(m.e[2][0], 1.0);
  EXPECT_DOUBLE_EQ(m.Determinant(), 25.0);
  TMatrix33 inv = m;
  inv.Inverse();
  const TMatrix33 p = m * inv;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(p.e[i][j], i == j ? 1.0 : 0.0, 1e-14);

  const TVector3 v = TVector3::Create(1, -1, 2);
  EXPECT_EQ(m * v, TVector3::Create(1, -1, 9));
  expectNear(inv * (m * v), v);

  const TVector3 axis = TVector3::Create(1, 1, 1).GetNormalized();
  const TMatrix33 r = TMatrix33::GetRotMatAround(axis, 2 * kPi / 3);
  expectNear(r * kUnitX, kUnitY);
  expectNear(r * v, v.Rotate(axis, 2 * kPi / 3));
}

TEST(TMatrix33Test, SingularInverseIsNotTested) {
  TMatrix33 m;
  m.Assign(1, 2, 3, 2, 4, 6, 0, 0, 1);
  m.Inverse();
  EXPECT_FALSE(std::isfinite(m.e[0][0]));
}

TEST(TAtomTest, CreateSetsDefaults) {
  TAtom a = TAtom::Create(6, 1, 2, 3);
  EXPECT_EQ(a.m_number, 6);
  EXPECT_EQ(a.GetPosition(), TVector3::Create(1, 2, 3));
  EXPECT_TRUE(a.GetVisible());
  EXPECT_FALSE(a.GetReplicated());
  EXPECT_EQ(a.m_occupancy, 1.0);
  EXPECT_TRUE(a.m_name.empty());
  EXPECT_EQ(a.m_residueSeq, 0);

  a.SetName("C1");
  a.SetResidue("ALA");
  a.SetResidueSeq(7);
  a.SetReplicated(true);
  const TAtom copy = a;
  a.SetPosition(kUnitZ);
  EXPECT_EQ(a.m_name, "C1");
  EXPECT_EQ(copy.GetPosition(), TVector3::Create(1, 2, 3));
  a.Assign(8, 0, 0, 0);
  EXPECT_EQ(a, TAtom::Create(8, 0, 0, 0));
}

TEST(TBondTest, OrderOfTypesIsStable) {
  EXPECT_EQ(static_cast<int>(BOND_SINGLE), 0);
  EXPECT_EQ(static_cast<int>(BOND_RED), 4);
  TBond b;
  b.Assign(1, 2, BOND_TRIPLE);
  EXPECT_EQ(b, TBond::Create(1, 2, BOND_TRIPLE));
}

TEST(TRGBTest, ScalingRoundsAndChecksRange) {
  const struct {
    const char* label;
    TRGB colour;
    double factor;
    TRGB expected;
  } cases[] = {
      {"halving, halves to even", {255, 5, 3}, 0.5, {128, 2, 2}},
      {"identity", {1, 2, 3}, 1.0, {1, 2, 3}},
      {"doubling to the top", {127, 0, 100}, 2.0, {254, 0, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.colour * c.factor, c.expected);
  }
  EXPECT_THROW((TRGB{200, 0, 0} * 1.5), RangeError);
  EXPECT_THROW((TRGB{1, 0, 0} * -1.0), RangeError);
}

TEST(TRGBTest, ColourValueHasBlueHigh) {
  EXPECT_EQ((TRGB{0x12, 0x34, 0x56}.GetColor()), 0x563412u);
  int r = 0, g = 0, b = 0;
  ColorToRGBParts(0x563412u, r, g, b);
  EXPECT_EQ(r, 0x12);
  EXPECT_EQ(g, 0x34);
  EXPECT_EQ(b, 0x56);
}

}  // namespace
}  // namespace model
