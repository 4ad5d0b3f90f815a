/*
 * Checks how TSlab puts a crystal into a cell lengthened by vacuum along one axis: the new length,
 * the bounds, the atoms kept and their new coordinates, and the settings it refuses.
 */
#include "crystal/slab.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace crystal {
namespace {

using model::TAtom;

// Two of the three atoms lie on a far face, one at x = 1 and one at z = 1, so the atom count shows
// how the faces are treated.
model::TCrystal source() {
  model::TCrystal c;
  c.SetConstants(4, 6, 10, 90, 90, 90);
  c.m_FracSymm.Add(TAtom::Create(6, 0.2, 0.3, 0.4));
  c.m_FracSymm.Add(TAtom::Create(8, 1, 0.3, 0.5));
  c.m_FracSymm.Add(TAtom::Create(8, 0.2, 0.3, 1));
  return c;
}

TEST(SlabTest, PlacesTheCrystalInTheLengthenedCell) {
  struct Case {
    const char* label;
    int axis;
    int reference;
    double vacuum;
    double planePos;
    double length;  // of the slab cell along the axis
    double minimum, maximum;
    int atoms;
    double firstAlongAxis;  // the first atom's new coordinate along the axis
  };
  // 10 Å of vacuum doubles the 10 Å axis, so z = 0.4 shrinks to 0.2. Centred, the crystal fills
  // 0.25 to 0.75 and the atom moves on to 0.45; with its base at 0 it stays at 0.2.
  const Case cases[] = {
      {"no vacuum, centre", 3, 1, 0, 0.5, 10, 0.5, 0.5, 2, 0.4},
      {"10 Å, centre at the middle", 3, 1, 10, 0.5, 20, 0.25, 0.75, 2, 0.4 / 2 + 0.25},
      {"10 Å, base at the bottom", 3, 0, 10, 0, 20, 0, 0.5, 2, 0.4 / 2},
      {"along a the face x = 1 stays, z = 1 goes", 1, 1, 0, 0.5, 4, 0.5, 0.5, 2, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TSlab slab;
    slab.m_iXYZ = c.axis;
    slab.m_iReference = c.reference;
    slab.m_dVacuum = c.vacuum;
    slab.m_dPlanePos = c.planePos;
    slab.CalcPos(source());
    const double lengths[3] = {slab.GetAA(), slab.GetBB(), slab.GetCC()};
    EXPECT_NEAR(lengths[c.axis - 1], c.length, 1e-9);
    EXPECT_NEAR(slab.m_dMin, c.minimum, 1e-12);
    EXPECT_NEAR(slab.m_dMax, c.maximum, 1e-12);
    ASSERT_EQ(slab.m_FracAsym.GetCount(), c.atoms);
    const auto& p = slab.m_FracAsym.Item(0).m_position;
    EXPECT_NEAR(c.axis == 1 ? p.x : c.axis == 2 ? p.y : p.z, c.firstAlongAxis, 1e-12);
    EXPECT_EQ(slab.m_iSG, 1);
    EXPECT_TRUE(slab.m_bHardCode);
  }
}

TEST(SlabTest, RejectsWhatNoSlabCanBeMadeOf) {
  TSlab slab;
  slab.m_dVacuum = -1;
  EXPECT_THROW(slab.CalcPos(source()), std::invalid_argument);
  // Valid again, so that only the axis can cause the second throw.
  slab.m_dVacuum = 0;
  slab.m_iXYZ = 4;
  EXPECT_THROW(slab.CalcPos(source()), std::invalid_argument);
}

}  // namespace
}  // namespace crystal
