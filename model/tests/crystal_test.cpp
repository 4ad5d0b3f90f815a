/*
 * Checks cell geometry, recognition of crystal system and centring, the Miller plane, the
 * reduction to a P1 cell, symmetry operations and the lists of symmetry elements. Expected values
 * come from textbook formulas, from a rotated reference cell or from small cells worked out by
 * hand. Each test builds its own objects, so none depends on the order they run in. Within a test
 * the order matters: cell constants, box and plane position are set before the derived values are
 * calculated and compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/crystal.h"
#include "model/lattice.h"
#include "model/sym_oper.h"
#include "model/symmetry.h"

namespace model {
namespace {

// The cell constants are given in degrees, while std::cos and the angles compared below are in
// radians.
double rad(double deg) {
  return deg * std::numbers::pi / 180.0;
}

TEST(TLatticeTest, TriclinicCellMatchesIndependentMetrics) {
  const double a = 5.1, b = 6.3, c = 7.7, al = 81.0, be = 97.5, ga = 112.25;
  TLattice lat;
  lat.SetConstants(a, b, c, al, be, ga);
  // Compared exactly: the getters must give back the constants as set, not values recomputed from
  // the vectors with rounding.
  EXPECT_EQ(lat.GetAA(), a);
  EXPECT_EQ(lat.GetGA(), ga);

  // Lengths and angles of the built vectors.
  EXPECT_NEAR(lat.m_vA.Norm(), a, 1e-12);
  EXPECT_NEAR(lat.m_vB.Norm(), b, 1e-12);
  EXPECT_NEAR(lat.m_vC.Norm(), c, 1e-12);
  EXPECT_NEAR(TVector3::GetAngleBetween(lat.m_vB, lat.m_vC), rad(al), 1e-12);
  EXPECT_NEAR(TVector3::GetAngleBetween(lat.m_vA, lat.m_vC), rad(be), 1e-12);
  EXPECT_NEAR(TVector3::GetAngleBetween(lat.m_vA, lat.m_vB), rad(ga), 1e-12);
  // The standard orientation has b in the xy plane and c above it. The zeros are exact, so a
  // component that merely rounds to almost nothing fails.
  EXPECT_EQ(lat.m_vA.y, 0.0);
  EXPECT_EQ(lat.m_vB.z, 0.0);
  EXPECT_GT(lat.m_vC.z, 0.0);

  // Volume from the textbook formula against the triple product.
  const double ca = std::cos(rad(al)), cb = std::cos(rad(be)), cg = std::cos(rad(ga));
  const double volume = a * b * c * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
  // Multiplying two vectors gives their scalar product, so this is (a x b) . c. The volume is
  // positive, so a left-handed set of vectors would fail here too.
  EXPECT_NEAR(TVector3::OuterProd(lat.m_vA, lat.m_vB) * lat.m_vC, volume, 1e-10);

  // Reciprocal lengths from the textbook formula; a* . a = 1 and a* . b = 0.
  EXPECT_NEAR(lat.m_vRA.Norm(), b * c * std::sin(rad(al)) / volume, 1e-13);
  EXPECT_NEAR(lat.m_vRC.Norm(), a * b * std::sin(rad(ga)) / volume, 1e-13);
  // A product of 1 fixes the scale: the reciprocal vectors carry no factor of 2 pi.
  EXPECT_NEAR(lat.m_vRA * lat.m_vA, 1.0, 1e-13);
  EXPECT_NEAR(lat.m_vRA * lat.m_vB, 0.0, 1e-13);
  EXPECT_NEAR(lat.m_vRB * lat.m_vC, 0.0, 1e-13);

  // MatP against the cross-product form of the inverse cell matrix.
  const TMatrix33 p = TLattice::MatP(lat.m_vA, lat.m_vB, lat.m_vC);
  // Each row is the cross product of two cell vectors over the volume, so its product with a
  // Cartesian vector is one fractional coordinate.
  const TVector3 rows[3] = {TVector3::OuterProd(lat.m_vB, lat.m_vC) / volume,
                            TVector3::OuterProd(lat.m_vC, lat.m_vA) / volume,
                            TVector3::OuterProd(lat.m_vA, lat.m_vB) / volume};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(p.e[i][0], rows[i].x, 1e-13);
    EXPECT_NEAR(p.e[i][1], rows[i].y, 1e-13);
    EXPECT_NEAR(p.e[i][2], rows[i].z, 1e-13);
  }
  // The negative coordinate lies outside the cell, so the round trip also shows that the matrices
  // do not wrap positions back into it.
  const TVector3 frac = TVector3::Create(0.25, -0.5, 0.75);
  const TVector3 cart = lat.m_vA * frac.x + lat.m_vB * frac.y + lat.m_vC * frac.z;
  const TVector3 back = lat.m_MatToFrac * cart;
  EXPECT_NEAR(back.x, frac.x, 1e-13);
  EXPECT_NEAR(back.y, frac.y, 1e-13);
  EXPECT_NEAR(back.z, frac.z, 1e-13);
  const TVector3 real = lat.m_MatToReal * frac;
  EXPECT_NEAR((real - cart).Norm(), 0.0, 1e-12);
}

TEST(TLatticeTest, ImpossibleAnglesGiveNaNNotACrash) {
  TLattice lat;
  // No cell has these angles, since 100 is more than 10 + 10. The expression under the root in the
  // volume formula is about -1.31, which leaves c without a real height.
  lat.SetConstants(1, 1, 1, 10, 100, 10);
  EXPECT_TRUE(std::isnan(lat.m_vC.z));
}

TEST(TLatticeTest, SetTVRebuildsStandardOrientation) {
  TLattice ref;
  ref.SetConstants(4, 5, 6, 70, 80, 100);
  // The same cell turned about an arbitrary axis.
  const TMatrix33 r = TMatrix33::GetRotMatAround(TVector3::Create(1, 2, 3).GetNormalized(), 0.7);
  TLattice lat;
  // A rotation changes no length or angle, so the cell rebuilt from the turned vectors must fall
  // back onto the reference orientation.
  TLattice::SetTV(lat, r * ref.m_vA, r * ref.m_vB, r * ref.m_vC);
  EXPECT_NEAR(lat.GetBE(), 80.0, 1e-10);
  EXPECT_NEAR((lat.m_vC - ref.m_vC).Norm(), 0.0, 1e-10);
  EXPECT_EQ(lat.m_vA.y, 0.0);
}

TEST(TLatticeTest, CrystalSystemFromMetrics) {
  // Equal edges at 75 degrees are rhombohedral, but at 60 degrees, or at 109.47 (the arccosine of
  // -1/3), the same kind of cell is the primitive cell of a cubic lattice, so system 7 is expected
  // with F or I. The angle rounded to seven decimals also requires the check to allow a small
  // tolerance.
  const struct {
    const char* label;
    double a, b, c, al, be, ga;
    int system;
    const char* letter;
  } cases[] = {
      {"triclinic", 4, 5, 6, 80, 85, 95, 1, "P"},
      {"monoclinic", 4, 5, 6, 90, 100, 90, 2, "P"},
      {"orthorhombic", 4, 5, 6, 90, 90, 90, 3, "P"},
      {"tetragonal", 4, 4, 6, 90, 90, 90, 4, "P"},
      {"rhombohedral", 5, 5, 5, 75, 75, 75, 5, "R"},
      {"hexagonal", 3, 3, 5, 90, 90, 120, 6, "P"},
      {"cubic", 5, 5, 5, 90, 90, 90, 7, "P"},
      {"primitive cell of cubic F", 3, 3, 3, 60, 60, 60, 7, "F"},
      {"primitive cell of cubic I", 3, 3, 3, 109.4712206, 109.4712206, 109.4712206, 7, "I"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TLattice lat;
    lat.SetConstants(c.a, c.b, c.c, c.al, c.be, c.ga);
    std::string letter;
    EXPECT_EQ(TLattice::CheckCrystalSystem(lat, letter), c.system);
    EXPECT_EQ(letter, c.letter);
  }
}

TEST(TCrystalTest, InitAndMillerPlane) {
  TCrystal crystal;
  EXPECT_EQ(crystal.GetAA(), 5.0);
  EXPECT_EQ(crystal.m_strBravais, "P");
  EXPECT_TRUE(crystal.m_bHardCode);
  EXPECT_TRUE(crystal.m_bPositiveSelect);
  EXPECT_EQ(crystal.m_Miller.m_m3, 1);
  EXPECT_EQ(crystal.m_Miller.m_dPlanePos, 100.0);

  crystal.SetConstants(4, 4, 8, 90, 90, 90);
  crystal.m_Miller.m_vMin = kZeroVector;
  crystal.m_Miller.m_vMax = TVector3::Create(4, 4, 8);
  // The position is a percentage of the way through the box along the plane normal: 25 % of 8 puts
  // the plane at z = 2. With c = 8 the 0 0 1 normal has length 1/8 = 0.125, and the origin sits at
  // the middle of the section, x = 2.
  crystal.m_Miller.m_dPlanePos = 25;
  crystal.CalcExtra();
  const TMiller& m = crystal.m_Miller;
  EXPECT_NEAR((m.m_vMiller - TVector3::Create(0, 0, 0.125)).Norm(), 0.0, 1e-15);
  EXPECT_NEAR(m.m_vPlaneOrigin.z, 2.0, 1e-12);
  EXPECT_NEAR(m.m_vPlaneOrigin.x, 2.0, 1e-12);
  // The rectangle lies in the plane and covers the 4 x 4 section.
  EXPECT_NEAR(m.m_vDir1 * m.m_vMiller, 0.0, 1e-12);
  EXPECT_NEAR(m.m_vDir2 * m.m_vMiller, 0.0, 1e-12);
  // Taken as half diagonals of the rectangle, the two directions give half edges as half their sum
  // and difference: (2, -2) and (2, 2) give (2, 0) and (0, 2), each of length 2.
  const TVector3 u = (m.m_vDir1 + m.m_vDir2) * 0.5, w = (m.m_vDir2 - m.m_vDir1) * 0.5;
  EXPECT_NEAR(u.Norm(), 2.0, 1e-12);
  EXPECT_NEAR(w.Norm(), 2.0, 1e-12);

  // Indices 0 0 0 define no plane, and their normal has zero length. The directions must come out
  // as zero and the origin must not turn into NaN through a division by that length.
  crystal.m_Miller.m_m1 = crystal.m_Miller.m_m2 = crystal.m_Miller.m_m3 = 0;
  crystal.CalcExtra();
  EXPECT_EQ(crystal.m_Miller.m_vDir1, kZeroVector);
  EXPECT_FALSE(std::isnan(crystal.m_Miller.m_vPlaneOrigin.x));
}

TEST(TCrystalTest, DiscardSymmetryMakesOneP1Cell) {
  TCrystal crystal;
  crystal.SetConstants(3, 4, 5, 90, 90, 90);
  // Two cells along a become one with an edge of 2 x 3 = 6, so fractional x is halved: 1.0 becomes
  // 0.5. The atom at 2.0 would land on 1.0, the periodic image of 0.
  crystal.m_nA = 2;
  crystal.m_strHM = "P 21/c";
  crystal.m_iSG = 14;
  crystal.m_SymOpers.push_back(TSymOper::Identity());
  TAtom inside = TAtom::Create(6, 1.0, 0.5, 0.5);
  // Both flags are set against their expected values, so the test shows that the conversion resets
  // them.
  inside.m_replicated = true;
  inside.m_visible = false;
  crystal.m_FracSymm.Add(inside);
  crystal.m_FracSymm.Add(TAtom::Create(8, 2.0, 0.5, 0.5));  // on the far face: dropped
  crystal.m_FracSlide.Add(inside);
  crystal.DiscardSymmetry();
  EXPECT_EQ(crystal.GetAA(), 6.0);
  // ASSERT rather than EXPECT, because the next line reads item 0 and must not run on an empty
  // list.
  ASSERT_EQ(crystal.m_FracAsym.GetCount(), 1);
  const TAtom a = crystal.m_FracAsym.GetItem(0);
  EXPECT_EQ(a.m_position, TVector3::Create(0.5, 0.5, 0.5));
  EXPECT_TRUE(a.m_visible);
  EXPECT_FALSE(a.m_replicated);
  EXPECT_EQ(crystal.m_FracSymm.GetCount(), 0);
  // The slide list is not part of the conversion and keeps its atom.
  EXPECT_EQ(crystal.m_FracSlide.GetCount(), 1);
  EXPECT_TRUE(crystal.m_SymOpers.empty());
  EXPECT_EQ(crystal.m_strHM, "P 1");
  EXPECT_EQ(crystal.m_nA, 1);
}

TEST(TCrystalTest, CheckBravaisFromCentringTranslations) {
  const struct {
    const char* label;
    std::vector<TVector3> extra;
    const char* letter;
  } cases[] = {
      {"primitive", {}, "P"},
      {"face", {{0.5, 0.5, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}}, "F"},
      {"body", {{0.5, 0.5, 0.5}}, "I"},
      {"rhombohedral", {{1.0 / 3, 1.0 / 3, 1.0 / 3}, {2.0 / 3, 2.0 / 3, 2.0 / 3}}, "R"},
      {"C", {{0.5, 0.5, 0}}, "C"},
      {"A", {{0, 0.5, 0.5}}, "A"},
      {"B", {{0.5, 0, 0.5}}, "B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TCrystal crystal;
    // With one atom at the origin, the position of each further atom of the same element is itself
    // the centring translation to be recognised.
    crystal.m_FracSymm.Add(TAtom::Create(1, 0, 0, 0));
    for (const TVector3& v : c.extra) crystal.m_FracSymm.Add(TAtom::Create(1, v.x, v.y, v.z));
    EXPECT_EQ(TCrystal::CheckBravais(crystal), c.letter);
  }
}

TEST(TSymOperTest, OperateUsesOldCoordinates) {
  TSymOper op;
  // (y, -x + 1/2, z + 1/4)
  op.Assign(TFormula::Create(0, 1, 0, 0, 0, 1), TFormula::Create(-1, 0, 0, 1, 1, 2),
            TFormula::Create(0, 0, 1, 1, 1, 4));
  double x = 0.1, y = 0.2, z = 0.3;
  // By hand: x = 0.2, y = -0.1 + 1/2 = 0.4, z = 0.3 + 1/4 = 0.55. Had the second formula seen the
  // new x of 0.2, y would be 0.3.
  op.Operate(x, y, z);
  EXPECT_DOUBLE_EQ(x, 0.2);
  EXPECT_DOUBLE_EQ(y, 0.4);
  EXPECT_DOUBLE_EQ(z, 0.55);
}

TEST(TSymmetryTest, SettersAppendDrawnElements) {
  TSymmetry s = TSymmetry::Create();
  s.SetC(3, kZeroVector, kUnitZ);
  s.SetS(6, kZeroVector, kUnitZ);
  s.SetM(kZeroVector, kUnitX);
  s.SetI(kUnitY);
  EXPECT_EQ(s.m_nCRot.size(), 1u);
  EXPECT_TRUE(s.m_bCRot[0]);
  EXPECT_EQ(s.m_nSRot[0], 6);
  EXPECT_TRUE(s.m_bMirror[0]);
  EXPECT_TRUE(s.m_bCenter && s.m_bDrawCenter);
  // The lists and the centre flag were filled above, so finding them empty afterwards is the work
  // of Init.
  s.Init();
  EXPECT_TRUE(s.m_lCRot.empty());
  EXPECT_TRUE(s.m_pMirror.empty());
  EXPECT_FALSE(s.m_bCenter);
}

}  // namespace
}  // namespace model
