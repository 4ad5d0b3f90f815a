/*
 * Checks the conversion between a box given by two corners and three tilts and a cell given by an
 * origin and three vectors, and the helpers that build or enlarge such a box. The conversion is
 * run forth and back on plain values, so no test depends on a cell in the model store. The other
 * tests cover which axes a tilt ties down, the box around a molecule with a margin, and growth
 * along one axis.
 */
#include "mdtools/cell_box.h"

#include <gtest/gtest.h>

#include <tuple>

#include "model/store_cell.h"

namespace mdtools {
namespace {

TEST(CellBoxTest, TheBoxAndTheCellVectorsMapBothWays) {
  CellBox box;
  // The edges are 9 + 1 = 10, 14 - 2 = 12 and 23 - 3 = 20 and become the diagonal of the vectors.
  // The tilts fill the places below it: xy in the second vector, xz and yz in the third.
  box.lo = {-1, 2, 3};
  box.hi = {9, 14, 23};
  box.xy = 1.5;
  box.xz = -0.5;
  box.yz = 2;
  // Built here, with no cell stored: the box and the cell are values both ways.
  const fileio::MoleculeCell cell = cellOfBox(box);
  EXPECT_TRUE(cell.set);
  EXPECT_EQ(cell.origin, (model::TVector3{box.lo[0], box.lo[1], box.lo[2]}));
  EXPECT_EQ(cell.vectors[0], (model::TVector3{10, 0, 0}));
  EXPECT_EQ(cell.vectors[1], (model::TVector3{1.5, 12, 0}));
  EXPECT_EQ(cell.vectors[2], (model::TVector3{-0.5, 2, 20}));
  EXPECT_EQ(cell.periodic, (std::array<std::string, 3>{"p", "p", "p"}));
  // Converting must not touch the global cell flag.
  EXPECT_FALSE(model::MDCellSet);
  const CellBox back = cellBoxOf(cell);
  EXPECT_EQ(back.lo, box.lo);
  EXPECT_EQ(back.hi, box.hi);
  EXPECT_EQ(back.xy, 1.5);
  EXPECT_EQ(back.xz, -0.5);
  EXPECT_EQ(back.yz, 2);
}

// Each tilt blocks the two axes in its name, so xy blocks x and y. A tilt of 5e-6 still counts as
// none.
TEST(CellBoxTest, AnAxisGrowsOnlyWhenNoTiltInvolvesIt) {
  const struct {
    double xy, xz, yz;
    bool x, y, z;
  } cases[] = {{0, 0, 0, true, true, true},
               {1, 0, 0, false, false, true},
               {0, 1, 0, false, true, false},
               {0, 0, 1, true, false, false},
               {0, 0, 5e-6, true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.xy) + " " + std::to_string(c.xz) + " " + std::to_string(c.yz));
    CellBox box;
    box.xy = c.xy;
    box.xz = c.xz;
    box.yz = c.yz;
    EXPECT_EQ(axisWithoutTilt(box, 0), c.x);
    EXPECT_EQ(axisWithoutTilt(box, 1), c.y);
    EXPECT_EQ(axisWithoutTilt(box, 2), c.z);
  }
}

TEST(CellBoxTest, BoundingAndExpandedBoxes) {
  fileio::MoleculeData m;
  // Without atoms the box is the margin around the origin.
  EXPECT_EQ(boundingCellBox(m, 5).lo, (std::array<double, 3>{-5, -5, -5}));
  for (const auto& [x, y, z] : {std::tuple{1.0, 2.0, 3.0}, {-1.0, 4.0, 0.0}}) {
    fileio::MoleculeAtom a;
    a.x = x, a.y = y, a.z = z;
    m.atoms.push_back(a);
  }
  // The atoms span -1 to 1, 2 to 4 and 0 to 3, and the margin of 5 is added on both sides.
  const CellBox box = boundingCellBox(m, 5);
  EXPECT_EQ(box.lo, (std::array<double, 3>{-6, -3, -5}));
  EXPECT_EQ(box.hi, (std::array<double, 3>{6, 9, 8}));
  // The last argument true splits the growth of 10 evenly, 5 to each side. With false the lower
  // corner stays and the upper one takes it all, 8 + 10 = 18.
  EXPECT_EQ(expandedCellBox(box, 2, 10, true).lo[2], -10);
  EXPECT_EQ(expandedCellBox(box, 2, 10, true).hi[2], 13);
  EXPECT_EQ(expandedCellBox(box, 2, 10, false).lo[2], -5);
  EXPECT_EQ(expandedCellBox(box, 2, 10, false).hi[2], 18);
}

}  // namespace
}  // namespace mdtools
