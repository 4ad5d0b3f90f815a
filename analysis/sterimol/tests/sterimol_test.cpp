/*
 * Checks the Sterimol calculation against values worked by hand and, for random groups, against a
 * second way of finding the widths. The calculation tests fill the fixture's molecule, take every
 * atom but the base as the group, run Calculate and read L, the widths and the intermediate lists.
 * The random test scans the support function of the projected circles, which needs neither
 * tangents nor hull edges. The remaining tests cover the group check and the perpendicular vector.
 */
#include "analysis/sterimol/sterimol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "fileio/forms/process_tables.h"
#include "fileio/molecule_data.h"
#include "model/element_table.h"

namespace sterimol {
namespace {

constexpr int kH = 1, kC = 6, kCl = 17;

// GoogleTest builds a new fixture for each test, so m starts empty. Add the atoms before calling
// allBut, which sizes the group from the atoms present.
class SterimolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ElementEntries.radius[kH] = 1.2;
    model::ElementEntries.radius[kC] = 1.7;
    model::ElementEntries.radius[kCl] = 1.75;
  }

  int atom(int element, const TVector3& p) {
    fileio::MoleculeAtom a;
    a.symbol = element == kH ? "H" : element == kC ? "C" : "Cl";
    a.element = element;
    a.x = p.x, a.y = p.y, a.z = p.z;
    m.atoms.push_back(a);
    // The size after the push is the new atom's number, counted from 1 as in the bonds and in
    // Table.
    return static_cast<int>(m.atoms.size());
  }
  void bond(int a1, int a2) { m.bonds.push_back({a1, a2, 1}); }
  // The substituent hanging on `base`: every other atom.
  SterimolGroup allBut(int base) const {
    SterimolGroup group(m.atoms.size(), 1);
    group[static_cast<std::size_t>(base - 1)] = 0;
    return group;
  }

  fileio::MoleculeData m;
};

// The support function of the projected circles: the hull's extent in direction theta.
double support(const TSterimol& s, double theta) {
  // Each circle reaches n·centre + r along the unit vector n, and the largest reach is the hull's.
  // For circles of radius 1.7 centred at 0 and 1.4 on one line this gives 3.1 one way and max(1.7,
  // 0.3) = 1.7 the other.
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
  bond(base, cl);
  TSterimol s;
  std::string error;
  ASSERT_TRUE(s.CheckTargetGroup(m, allBut(base), false, error)) << error;
  std::string warning;
  s.Calculate(m, allBut(base), [&](const std::string& w) { warning = w; });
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
  bond(base, cl);
  bond(cl, h);
  TSterimol s;
  s.Calculate(m, allBut(base), nullptr);
  EXPECT_EQ(s.TargetAtoms.size(), 2u);
  // The centres lie 0.2 apart across the axis, less than 1.75 - 1.2 = 0.55, so the hydrogen is
  // left out of the projected list.
  EXPECT_EQ(s.TargetAtoms2d.size(), 1u);
  for (int k = 1; k <= 5; ++k) EXPECT_NEAR(s.B(k), 1.75, 1e-9) << "B" << k;
  // L is taken from the unprojected atoms, so the hydrogen still counts: 2.9 + 1.2 = 4.1 exceeds
  // the chlorine's 1.77 + 1.75 = 3.52.
  EXPECT_NEAR(s.L(), 2.9 + 1.2, 1e-9);
}

TEST_F(SterimolTest, EqualCirclesMeetByParallelTangents) {
  // Two carbons side by side across the axis: the hull is a stadium.
  const int base = atom(kH, TVector3::Create(0, 0, 0));
  const int c1 = atom(kC, TVector3::Create(1.5, 0, 0));
  const int c2 = atom(kC, TVector3::Create(2.0, 1.4, 0));
  bond(base, c1);
  bond(c1, c2);
  TSterimol s;
  s.Calculate(m, allBut(base), nullptr);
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
    m = {};
    const int base = atom(kC, TVector3::Create(0, 0, 0));
    const int target = atom(kC, TVector3::Create(0.4, 1.2, -0.5));
    bond(base, target);
    // Between 2 and 7 atoms join the target. They are bonded to it and not to the base, so one
    // bond still leaves the group.
    const int extra = 2 + trial % 6;
    for (int k = 0; k < extra; ++k) {
      const TVector3 p = TVector3::Create(0.4 + 1.5 + std::fabs(offset(rng)), 1.2 + offset(rng),
                                          -0.5 + offset(rng));
      bond(target, atom(elements[(trial + k) % 3], p));
    }
    TSterimol s;
    std::string error;
    ASSERT_TRUE(s.CheckTargetGroup(m, allBut(base), false, error)) << error;
    s.Calculate(m, allBut(base), nullptr);
    double lowest = 1e300;
    double highest = -1e300;
    for (int k = 0; k < 3600; ++k) {
      const double h = support(s, 2 * std::numbers::pi * k / 3600);
      lowest = std::min(lowest, h);
      highest = std::max(highest, h);
    }
    // The scan steps by 0.1° and can miss the exact extremes slightly, hence the tolerance of
    // 1e-3. The target atom projects onto the axis, which therefore lies inside the hull, where
    // the least support equals the least distance to an edge.
    EXPECT_NEAR(s.B(1), lowest, 1e-3);
    EXPECT_NEAR(s.B(5), highest, 1e-3);
    EXPECT_LE(s.B(2), s.B(3));
    EXPECT_LE(s.B(3), s.B(4));
    // B1 is the least width over the directions around the axis, so B2 cannot be smaller except by
    // rounding.
    EXPECT_LE(s.B(1), s.B(2) + 1e-9);
  }
}

TEST_F(SterimolTest, AGroupWithSeveralBondsOutIsRefused) {
  const int base = atom(kC, TVector3::Create(0, 0, 0));
  const int a = atom(kCl, TVector3::Create(1.77, 0, 0));
  const int b = atom(kCl, TVector3::Create(-1.77, 0, 0));
  bond(base, a);
  bond(base, b);
  // The two chlorines marked as the group: two bonds leave it.
  SterimolGroup marked(m.atoms.size(), 0);
  marked[static_cast<std::size_t>(a - 1)] = marked[static_cast<std::size_t>(b - 1)] = 1;
  TSterimol s;
  std::string error;
  EXPECT_FALSE(s.CheckTargetGroup(m, marked, false, error));
  EXPECT_EQ(error, "ERROR: Atom group selected may have some unconnected points.");
  std::string japanese;
  EXPECT_FALSE(s.CheckTargetGroup(m, marked, true, japanese));
  EXPECT_NE(japanese, error);
  // One chlorine alone hangs by one bond.
  marked[static_cast<std::size_t>(b - 1)] = 0;
  EXPECT_TRUE(s.CheckTargetGroup(m, marked, false, error));
}

TEST(PerpendicularVectorTest, IsAUnitVectorAtRightAngles) {
  // The directions along ±x and (1, 0.01, 0), about 0.6° off x, take the branch built on the y
  // axis; the rest take the other.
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
