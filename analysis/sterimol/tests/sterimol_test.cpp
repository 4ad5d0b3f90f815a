#include "analysis/sterimol/sterimol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "model/element_table.h"
#include "model/molecule_store.h"

namespace sterimol {
namespace {

constexpr int kH = 1, kC = 6, kCl = 17;

class SterimolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetStore();
    model::ElementRadius[kH] = 1.2;
    model::ElementRadius[kC] = 1.7;
    model::ElementRadius[kCl] = 1.75;
  }
  void TearDown() override { model::ResetStore(); }

  static int atom(int element, const TVector3& p) {
    return model::addAtom(element == kH ? "H" : element == kC ? "C" : "Cl", element, p.x, p.y, p.z);
  }
};

// The support function of the projected circles: the hull's extent in direction theta.
double support(const TSterimol& s, double theta) {
  const TVector2 n = TVector2::Create(std::cos(theta), std::sin(theta));
  double h = -1e300;
  for (const TSteriAtom& a : s.TargetAtoms)
    h = std::max(h, TVector2::Create(a.pos.y, a.pos.z) * n + a.radius);
  return h;
}

TEST_F(SterimolTest, ASingleAtomHasItsRadiusAsEveryWidth) {
  // Along a slanted bond, so that the basis is not the coordinate axes.
  const TVector3 dir = TVector3::Create(1, 2, -2) / 3.0;
  const int base = atom(kC, TVector3::Create(0.3, -0.2, 0.1));
  const int cl = atom(kCl, TVector3::Create(0.3, -0.2, 0.1) + 1.77 * dir);
  model::addBond(base, cl, 1);
  TSterimol s;
  std::string error;
  ASSERT_TRUE(s.CheckTargetGroup(base, cl, error)) << error;
  std::string warning;
  s.Calculate(base, cl, [&](const std::string& w) { warning = w; });
  EXPECT_EQ(warning, "");
  EXPECT_NEAR(s.L(), 1.77 + 1.75, 1e-9);
  for (int k = 1; k <= 5; ++k) EXPECT_NEAR(s.B(k), 1.75, 1e-9) << "B" << k;
  ASSERT_EQ(s.TargetAtoms.size(), 1u);
  EXPECT_EQ(s.Table[static_cast<std::size_t>(base)], -2);
  EXPECT_EQ(s.Table[static_cast<std::size_t>(cl)], 0);
}

TEST_F(SterimolTest, ACircleInsideALargerOneChangesNoWidth) {
  const int base = atom(kC, TVector3::Create(0, 0, 0));
  const int cl = atom(kCl, TVector3::Create(1.77, 0, 0));
  const int h = atom(kH, TVector3::Create(2.9, 0.2, 0));  // its circle lies inside Cl's
  model::addBond(base, cl, 1);
  model::addBond(cl, h, 1);
  TSterimol s;
  s.Calculate(base, cl, nullptr);
  EXPECT_EQ(s.TargetAtoms.size(), 2u);
  EXPECT_EQ(s.TargetAtoms2d.size(), 1u);
  for (int k = 1; k <= 5; ++k) EXPECT_NEAR(s.B(k), 1.75, 1e-9) << "B" << k;
  EXPECT_NEAR(s.L(), 2.9 + 1.2, 1e-9);
}

TEST_F(SterimolTest, EqualCirclesMeetByParallelTangents) {
  // Two carbons side by side across the axis: the hull is a stadium.
  const int base = atom(kH, TVector3::Create(0, 0, 0));
  const int c1 = atom(kC, TVector3::Create(1.5, 0, 0));
  const int c2 = atom(kC, TVector3::Create(2.0, 1.4, 0));
  model::addBond(base, c1, 1);
  model::addBond(c1, c2, 1);
  TSterimol s;
  s.Calculate(base, c1, nullptr);
  ASSERT_EQ(s.TargetAtoms2d.size(), 2u);
  EXPECT_EQ(s.Contacts.size(), 2u);
  // The stadium's narrowest half-width about the axis is the radius, its widest 1.4 + r.
  EXPECT_NEAR(s.B(1), 1.7, 1e-6);
  EXPECT_NEAR(s.B(5), 1.4 + 1.7, 1e-6);
}

TEST_F(SterimolTest, RandomGroupsAgreeWithTheSupportFunction) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> offset(-2.5, 2.5);
  const int elements[] = {kH, kC, kCl};
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    model::ResetStore();
    const int base = atom(kC, TVector3::Create(0, 0, 0));
    const int target = atom(kC, TVector3::Create(0.4, 1.2, -0.5));
    model::addBond(base, target, 1);
    const int extra = 2 + trial % 6;
    for (int k = 0; k < extra; ++k) {
      const TVector3 p = TVector3::Create(0.4 + 1.5 + std::fabs(offset(rng)), 1.2 + offset(rng),
                                          -0.5 + offset(rng));
      model::addBond(target, atom(elements[(trial + k) % 3], p), 1);
    }
    TSterimol s;
    std::string error;
    ASSERT_TRUE(s.CheckTargetGroup(base, target, error)) << error;
    s.Calculate(base, target, nullptr);
    double lowest = 1e300;
    double highest = -1e300;
    for (int k = 0; k < 3600; ++k) {
      const double h = support(s, 2 * std::numbers::pi * k / 3600);
      lowest = std::min(lowest, h);
      highest = std::max(highest, h);
    }
    EXPECT_NEAR(s.B(1), lowest, 1e-3);
    EXPECT_NEAR(s.B(5), highest, 1e-3);
    EXPECT_LE(s.B(2), s.B(3));
    EXPECT_LE(s.B(3), s.B(4));
    EXPECT_LE(s.B(1), s.B(2) + 1e-9);
  }
}

TEST_F(SterimolTest, AGroupWithSeveralBondsOutIsRefused) {
  const int base = atom(kC, TVector3::Create(0, 0, 0));
  const int a = atom(kCl, TVector3::Create(1.77, 0, 0));
  const int b = atom(kCl, TVector3::Create(-1.77, 0, 0));
  model::addBond(base, a, 1);
  model::addBond(base, b, 1);
  model::Store().AtomMark[a] = 1;
  model::Store().AtomMark[b] = 1;
  TSterimol s;
  std::string error;
  EXPECT_FALSE(s.CheckTargetGroup(base, a, error));
  EXPECT_EQ(error, "ERROR: Atom group selected may have some unconnected points.");
}

TEST(PerpendicularVectorTest, IsAUnitVectorAtRightAngles) {
  const TVector3 directions[] = {TVector3::Create(1, 0, 0),  TVector3::Create(-1, 0, 0),
                                 TVector3::Create(0, 1, 0),  TVector3::Create(0, 0, 1),
                                 TVector3::Create(1, 1, 1),  TVector3::Create(1, 0.01, 0),
                                 TVector3::Create(-3, 2, 1), TVector3::Create(0.2, -5, 0.1)};
  for (const TVector3& d : directions) {
    const TVector3 v = d.GetNormalized();
    const TVector3 p = PerpendicularVector(v);
    SCOPED_TRACE(std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z));
    EXPECT_NEAR(p.Norm(), 1, 1e-12);
    EXPECT_NEAR(p * v, 0, 1e-12);
  }
}

}  // namespace
}  // namespace sterimol
