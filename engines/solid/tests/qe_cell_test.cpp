/*
 * Checks that a crystal stays the same crystal when TQE::CheckIBRAV picks an ibrav, fills celldm
 * and rewrites the atoms for the reduced cell. TQE::GetCellParam rebuilds the vectors from those
 * two values, and the helpers compare them with a copy taken beforehand. Sameness is judged up to
 * lattice translations, so atoms in a neighbouring cell still match. Lengths are in angstrom
 * except celldm[0], which is in bohr.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engines/solid/qe.h"

namespace solid {
namespace {

struct Site {
  int element;
  double x, y, z;  // fractional in the conventional cell
};

struct LatticeCase {
  const char* label;
  double a, b, c, alpha, beta, gamma;
  std::vector<Site> sites;
  int ibrav;
};

// Coefficients of p in the basis v by Cramer's rule; vector times vector is a dot product. For
// axes of length 2 and p = (1, 0, 0) the volume is 8, v[1] x v[2] is (4, 0, 0), and the first
// coefficient is 4 / 8 = 0.5. The volume keeps its sign, so left-handed bases work too.
TVector3 solve(const TVector3 v[3], const TVector3& p) {
  const double volume = TVector3::OuterProd(v[0], v[1]) * v[2];
  return {p * TVector3::OuterProd(v[1], v[2]) / volume,
          p * TVector3::OuterProd(v[2], v[0]) / volume,
          p * TVector3::OuterProd(v[0], v[1]) / volume};
}

// Rounding to the nearest integer accepts 0.9999999 as well as 1.0000001. NaN fails the
// comparison, so a flat basis in solve counts as a mismatch.
bool integral(const TVector3& f) {
  return std::fabs(f.x - std::round(f.x)) < 1e-6 && std::fabs(f.y - std::round(f.y)) < 1e-6 &&
         std::fabs(f.z - std::round(f.z)) < 1e-6;
}

// The cell pw.x builds from ibrav and celldm spans the model's lattice: the model's vectors
// are integer combinations of pw.x's, and every model atom is a pw.x atom of its element plus
// a lattice vector of pw.x's cell.
void expectSameCrystal(const TCrystal& model, const TCrystal& reduced, int ibrav,
                       const Celldm& celldm) {
  TVector3 pw[3];
  TQE::GetCellParam(ibrav, celldm, pw[0], pw[1], pw[2]);
  for (const TVector3& v : {model.m_vA, model.m_vB, model.m_vC})
    EXPECT_TRUE(integral(solve(pw, v)));
  const double modelVolume = std::fabs(TVector3::OuterProd(model.m_vA, model.m_vB) * model.m_vC);
  const double pwVolume = std::fabs(TVector3::OuterProd(pw[0], pw[1]) * pw[2]);
  // A pw.x lattice that is too fine would still contain the model's vectors; the volume per atom
  // rules it out. Conventional silicon gives 5.43^3 / 8 = 20.01, and a quarter of that cube with 2
  // atoms gives the same.
  EXPECT_NEAR(modelVolume / model.m_FracAsym.GetCount(), pwVolume / reduced.m_FracAsym.GetCount(),
              1e-6);
  for (const model::TAtom& atom : model.m_FracAsym) {
    const TVector3& f = atom.m_position;
    const TVector3 p = model.m_vA * f.x + model.m_vB * f.y + model.m_vC * f.z;
    bool found = false;
    for (const model::TAtom& r : reduced.m_FracAsym) {
      const TVector3 q = pw[0] * r.m_position.x + pw[1] * r.m_position.y + pw[2] * r.m_position.z;
      found = found || (r.m_number == atom.m_number && integral(solve(pw, p - q)));
    }
    EXPECT_TRUE(found) << "atom at " << f.x << " " << f.y << " " << f.z;
  }
}

TEST(QECellTest, ClassifiesCrystalsIntoCellsPwBuildsAlike) {
  const double h = 0.5;
  // A centring must map atoms onto atoms of the same element. The half diagonal of CsCl joins two
  // elements, so the cell is primitive; (.1, .2, .3) applied twice lands on (.2, .4, .6), where no
  // atom sits.
  const LatticeCase cases[] = {
      {"cubic P", 4, 4, 4, 90, 90, 90, {{29, 0, 0, 0}}, 1},
      {"cubic F",
       4,
       4,
       4,
       90,
       90,
       90,
       {{29, 0, 0, 0}, {29, h, h, 0}, {29, h, 0, h}, {29, 0, h, h}},
       2},
      {"silicon, conventional",
       5.43,
       5.43,
       5.43,
       90,
       90,
       90,
       {{14, 0, 0, 0},
        {14, h, h, 0},
        {14, h, 0, h},
        {14, 0, h, h},
        {14, .25, .25, .25},
        {14, .75, .75, .25},
        {14, .75, .25, .75},
        {14, .25, .75, .75}},
       2},
      {"cubic I", 3, 3, 3, 90, 90, 90, {{26, 0, 0, 0}, {26, h, h, h}}, 3},
      {"CsCl is primitive", 4.1, 4.1, 4.1, 90, 90, 90, {{55, 0, 0, 0}, {17, h, h, h}}, 1},
      {"hexagonal", 3, 3, 5, 90, 90, 120, {{6, 0, 0, 0}, {6, 1.0 / 3, 2.0 / 3, h}}, 4},
      {"tetragonal P", 3, 3, 5, 90, 90, 90, {{22, 0, 0, 0}}, 6},
      {"tetragonal I", 3, 3, 5, 90, 90, 90, {{22, 0, 0, 0}, {22, h, h, h}}, 7},
      {"orthorhombic P", 3, 4, 5, 90, 90, 90, {{8, 0, 0, 0}, {8, .1, .2, .3}}, 8},
      {"orthorhombic C", 3, 4, 5, 90, 90, 90, {{8, 0, 0, 0}, {8, h, h, 0}}, 9},
      {"orthorhombic B has no ibrav", 3, 4, 5, 90, 90, 90, {{8, 0, 0, 0}, {8, h, 0, h}}, 0},
      {"monoclinic, unique axis c", 3, 4, 5, 90, 90, 100, {{8, 0, 0, 0}, {8, .1, .2, .3}}, 12},
      {"monoclinic, unique axis b", 3, 4, 5, 90, 100, 90, {{8, 0, 0, 0}, {8, .1, .2, .3}}, -12},
      {"monoclinic B, unique axis c", 3, 4, 5, 90, 90, 100, {{8, 0, 0, 0}, {8, h, 0, h}}, 13},
      {"monoclinic C has no ibrav", 3, 4, 5, 90, 90, 100, {{8, 0, 0, 0}, {8, h, h, 0}}, 0},
      {"triclinic", 3, 4, 5, 80, 85, 95, {{8, 0, 0, 0}, {8, .1, .2, .3}}, 14},
  };
  for (const LatticeCase& c : cases) {
    SCOPED_TRACE(c.label);
    TCrystal crystal = TCrystal::Create();
    crystal.SetConstants(c.a, c.b, c.c, c.alpha, c.beta, c.gamma);
    for (const Site& s : c.sites)
      crystal.m_FracAsym.Add(model::TAtom::Create(s.element, s.x, s.y, s.z));
    // Copied before the call, because CheckIBRAV rewrites the crystal it is given.
    const TCrystal model = crystal;
    Celldm celldm{};
    const int ibrav = TQE::CheckIBRAV(crystal, celldm);
    EXPECT_EQ(ibrav, c.ibrav);
    // ibrav 0 gives no vectors to rebuild, and after a wrong ibrav the comparison would only
    // repeat the failure.
    if (ibrav != 0 && ibrav == c.ibrav) expectSameCrystal(model, crystal, ibrav, celldm);
  }
}

TEST(QECellTest, PrimitiveCubicCellsInAnyBasis) {
  // The fcc cell (0, 1/2, 1/2), (1/2, 0, 1/2), (1/2, 1/2, 0) is not pw.x's basis but a
  // turned copy of it: the fractions hold in pw.x's vectors too.
  const double a = 5.43, h = a / 2;
  TCrystal crystal = TCrystal::Create();
  crystal.SetTV({0, h, h}, {h, 0, h}, {h, h, 0});
  crystal.m_FracAsym.Add(model::TAtom::Create(14, 0, 0, 0));
  crystal.m_FracAsym.Add(model::TAtom::Create(14, 0.25, 0.25, 0.25));
  Celldm celldm{};
  ASSERT_EQ(TQE::CheckIBRAV(crystal, celldm), 2);
  // The vectors are half face diagonals, so the cube edge is 2h = 5.43, not their length of 3.84.
  EXPECT_NEAR(celldm[0], a * kBohrPerAngstrom, 1e-9);
  ASSERT_EQ(crystal.m_FracAsym.GetCount(), 2);
  // In pw.x's vectors the two atoms are again nearest neighbours at a sqrt(3) / 4.
  TVector3 pw[3];
  TQE::GetCellParam(2, celldm, pw[0], pw[1], pw[2]);
  const TVector3 d =
      crystal.m_FracAsym.GetItem(1).m_position - crystal.m_FracAsym.GetItem(0).m_position;
  // The 27 surrounding translations are tried because d may point to a farther image. A d of (.25,
  // .25, .25) in pw.x's vectors is a(-1, 1, 1) / 4, of length 2.351.
  double nearest = 1e9;
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j)
      for (int k = -1; k <= 1; ++k)
        nearest =
            std::min(nearest, (pw[0] * (d.x + i) + pw[1] * (d.y + j) + pw[2] * (d.z + k)).Norm());
  EXPECT_NEAR(nearest, a * std::sqrt(3.0) / 4, 1e-6);
}

TEST(QECellTest, CellVectorsFromIbrav) {
  Celldm d{};
  // The edges enter as ratios, b = 1.2 x 10 and c = 1.5 x 10, and for ibrav -12 d[4] is the cosine
  // between a and c: v3.x = -2.605, v3.z = 14.772.
  d[0] = 10 * kBohrPerAngstrom, d[1] = 1.2, d[2] = 1.5,
  d[4] = std::cos(100 * std::numbers::pi / 180);
  TVector3 v1, v2, v3;
  TQE::GetCellParam(-12, d, v1, v2, v3);
  EXPECT_NEAR(v1.x, 10, 1e-12);
  EXPECT_NEAR(v2.y, 12, 1e-12);
  EXPECT_NEAR(v3.x, 15 * std::cos(100 * std::numbers::pi / 180), 1e-12);
  EXPECT_NEAR(v3.z, 15 * std::sin(100 * std::numbers::pi / 180), 1e-12);
  TVector3 keep{1, 2, 3};
  TVector3 u = keep, v = keep, w = keep;
  // With ibrav 0 the vectors passed in must come back unchanged.
  TQE::GetCellParam(0, d, u, v, w);
  EXPECT_EQ(u, keep);
  // The reverse direction: components of 1 are half the cube edge, so celldm[0] is 2 angstrom in
  // bohr.
  const Celldm p = TQE::GetCelldmByPrimitiveCell(2, {-1, 0, 1}, {0, 1, 1}, {-1, 1, 0});
  EXPECT_NEAR(p[0], 2 * kBohrPerAngstrom, 1e-12);
}

}  // namespace
}  // namespace solid
