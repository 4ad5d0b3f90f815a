/*
 * Checks TCrystalModel, which turns its m_Crystal, or its m_Slab in vacuum mode, into the atoms
 * and bonds held in m_Atoms and m_Bonds. Tests edit the crystal directly, so RebuildAtomsBonds has
 * to run before m_Atoms reflects the edit. RandomOccupancy instead rewrites the crystal itself,
 * and its results are read from m_FracAsym and the cell.
 */
#include "crystal/crystal_model.h"

#include <gtest/gtest.h>

#include <random>

namespace crystal {
namespace {

using model::TAtom;
using model::TVector3;

// Radii are indexed by atomic number and set for the four elements these tests use.
model::TAtomParam modelRadii() {
  model::TAtomParam param;
  param.m_covalentRadius[6] = 0.77;
  param.m_covalentRadius[8] = 0.73;
  param.m_covalentRadius[26] = 1.25;
  param.m_covalentRadius[28] = 1.15;
  return param;
}

TEST(CrystalModelTest, StartsWithOneCarbonAtomInACubicCell) {
  const auto param = modelRadii();
  const TCrystalModel model(param);
  EXPECT_EQ(model.GetMode(), SOLID_MODE_CRYSTAL);
  EXPECT_FALSE(model.m_bModified);
  // The atom at the origin and its seven far-face images.
  ASSERT_EQ(model.m_Atoms.GetCount(), 8);
  EXPECT_EQ(model.m_Atoms.Item(0).m_number, 6);
  EXPECT_EQ(model.m_Atoms.Item(0).m_position, model::kZeroVector);
  EXPECT_FALSE(model.m_Atoms.Item(0).m_replicated);
  EXPECT_EQ(model.GetVisibleAtomCount(), 8);
  // Two carbon radii add up to 1.54 Å, far less than the 5 Å between neighbouring corners, so no
  // bond forms.
  EXPECT_EQ(model.m_Bonds.GetCount(), 0);
  EXPECT_EQ(model.m_iSelectedAtom, -1);
}

TEST(CrystalModelTest, ModesShiftsAndCentre) {
  const auto param = modelRadii();
  TCrystalModel model(param);
  model.SetMode(SOLID_MODE_CLEAVE);
  EXPECT_TRUE(model.m_Crystal.m_bCut);
  // Leaving cleave mode must also clear the cut flag, or the crystal would still be cut in the
  // plain mode.
  model.SetMode(SOLID_MODE_CRYSTAL);
  EXPECT_FALSE(model.m_Crystal.m_bCut);

  model.m_Crystal.m_FracAsym.DeleteAll();
  // In group 225 this position has 8 sites, with coordinates of 1/4 or 3/4. Two cells give 16
  // atoms, and as none lies on a face no images are added, although they are not switched off.
  model.m_Crystal.m_FracAsym.Add(TAtom::Create(6, 0.25, 0.25, 0.25));
  model.m_Crystal.m_iSG = 225;
  model.m_Crystal.m_nA = 2;
  model.m_Crystal.m_vShift = TVector3::Create(0.1, 0, 0);
  model.m_iSelectedAtom = 3;
  model.RebuildAtomsBonds();
  EXPECT_EQ(model.m_Atoms.GetCount(), 16);
  for (const TAtom& a : model.m_Atoms) EXPECT_FALSE(a.m_replicated);
  EXPECT_EQ(model.m_iSelectedAtom, 3);
  EXPECT_TRUE(model.m_bModified);
  const TVector3 centre = model.GetCenter();
  // The centre is that of the block, 2 · 5 / 2 along a, and the shift of 0.1 does not move it.
  EXPECT_NEAR(centre.x, 5, 1e-12);
  EXPECT_NEAR(centre.y, 2.5, 1e-12);
  EXPECT_NEAR(centre.z, 2.5, 1e-12);

  model.SetMode(SOLID_MODE_VACUUM);
  model.m_Slab.m_dVacuum = 5;
  // The slab is computed after its vacuum is set and before the rebuild, which takes its atoms
  // from it. One 5 Å cell and 5 Å of vacuum make c 10 Å long and put the centre at 5 Å.
  model.m_Slab.CalcPos(model.m_Crystal);
  model.RebuildAtomsBonds();
  TVector3 a, b, c;
  model.GetLatticeVector(a, b, c);
  EXPECT_NEAR(c.Norm(), 10, 1e-9);
  EXPECT_NEAR(model.GetCenter().z, 5, 1e-9);
  EXPECT_EQ(model.m_Atoms.GetCount(), model.m_Slab.m_CartSymm.GetCount());
}

// Iron and nickel share one site, and for each of the 1000 cells one of them, or neither, is drawn
// by occupancy. With 0.5 each no site may stay empty; with 0.3 each about 400 do. The limits lie
// about four standard deviations from the mean: 500 ± 70 where one deviation is near 16.
TEST(CrystalModelTest, RandomOccupancyDrawsOneAtomPerSite) {
  const auto param = modelRadii();
  struct Case {
    const char* label;
    double first, second;
    int minFirst, maxFirst;  // cells holding the first atom, out of 1000
    int minEmpty, maxEmpty;
  };
  const Case cases[] = {
      {"half and half", 0.5, 0.5, 430, 570, 0, 0},
      {"0.3 and 0.3", 0.3, 0.3, 240, 360, 340, 460},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TCrystalModel model(param);
    model.m_Crystal.m_FracAsym.DeleteAll();
    TAtom fe = TAtom::Create(26, 0.5, 0.5, 0.5);
    fe.m_occupancy = c.first;
    TAtom ni = TAtom::Create(28, 0.5, 0.5, 0.5);
    ni.m_occupancy = c.second;
    model.m_Crystal.m_FracAsym.Add(fe);
    model.m_Crystal.m_FracAsym.Add(ni);
    model.m_Crystal.m_FracAsym.Add(TAtom::Create(8, 0.1, 0.1, 0.1));
    model.m_Crystal.m_nA = model.m_Crystal.m_nB = model.m_Crystal.m_nC = 10;
    // The seed fixes the generator's sequence, but the standard leaves the algorithms of its
    // distributions open, so the counts are checked as ranges.
    std::mt19937 generator(42);
    model.RandomOccupancy(generator);
    int iron = 0, nickel = 0, oxygen = 0;
    for (const TAtom& a : model.m_Crystal.m_FracAsym) {
      iron += a.m_number == 26;
      nickel += a.m_number == 28;
      oxygen += a.m_number == 8;
      for (double v : {a.m_position.x, a.m_position.y, a.m_position.z})
        EXPECT_TRUE(v >= 0 && v < 1);
    }
    EXPECT_EQ(oxygen, 1000);
    EXPECT_GE(iron, c.minFirst);
    EXPECT_LE(iron, c.maxFirst);
    EXPECT_GE(1000 - iron - nickel, c.minEmpty);
    EXPECT_LE(1000 - iron - nickel, c.maxEmpty);
    // The ten repeats are now part of the cell, 10 · 5 Å long, so the repeat count goes back to 1
    // and the group to P 1; otherwise the block would be multiplied again.
    EXPECT_NEAR(model.m_Crystal.GetAA(), 50, 1e-9);
    EXPECT_EQ(model.m_Crystal.m_iSG, 1);
    EXPECT_EQ(model.m_Crystal.m_strHM, "P 1");
    EXPECT_EQ(model.m_Crystal.m_nA, 1);
  }
}

// Unequal edges show that each axis is scaled by itself: 4, 5 and 6 Å become 8, 10 and 12. The 8
// atoms then sit at fractions 0 or 0.5, well apart.
TEST(CrystalModelTest, RandomOccupancyMakesTheSupercellCell) {
  const auto param = modelRadii();
  TCrystalModel model(param);
  model.m_Crystal.SetConstants(4, 5, 6, 90, 90, 90);
  model.m_Crystal.m_FracAsym.DeleteAll();
  model.m_Crystal.m_FracAsym.Add(TAtom::Create(8, 0, 0, 0));
  model.m_Crystal.m_nA = model.m_Crystal.m_nB = model.m_Crystal.m_nC = 2;
  std::mt19937 generator(7);
  model.RandomOccupancy(generator);
  EXPECT_NEAR(model.m_Crystal.GetAA(), 8, 1e-9);
  EXPECT_NEAR(model.m_Crystal.GetBB(), 10, 1e-9);
  EXPECT_NEAR(model.m_Crystal.GetCC(), 12, 1e-9);
  EXPECT_EQ(model.m_Crystal.m_FracAsym.GetCount(), 8);
  EXPECT_FALSE(TCrystalModel::IsTooClose(model.m_Crystal.m_FracAsym));

  model::TGroup<TAtom> close;
  close.Add(TAtom::Create(8, 0, 0, 0));
  // A lone atom must not count as too close to itself.
  EXPECT_FALSE(TCrystalModel::IsTooClose(close));
  close.Add(TAtom::Create(8, 0.0005, 0, 0));
  EXPECT_TRUE(TCrystalModel::IsTooClose(close));
}

}  // namespace
}  // namespace crystal
