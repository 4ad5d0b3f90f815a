// Solid or molecule in a box: what decides between a k-point mesh and the Gamma point.
#include "engines/solid/cell_extent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/tests/molecule_values.h"

namespace solid {
namespace {

using model::TVector3;

using model::testing::inCell;
using Placed = model::testing::PlacedAtom;

// A single molecule in Å with O at the origin; each O-H distance is sqrt(0.757² + 0.586²), about
// 0.957.
const std::vector<Placed> kWater = {
    {"O", 8, 0, 0, 0}, {"H", 1, 0.757, 0.586, 0}, {"H", 1, -0.757, 0.586, 0}};

// Takes the atoms by value, so the shared water molecule stays at the origin for the other cases.
std::vector<Placed> shifted(std::vector<Placed> atoms, double dx, double dy, double dz) {
  for (Placed& p : atoms) {
    p.x += dx;
    p.y += dy;
    p.z += dz;
  }
  return atoms;
}

// Contact with an image in one direction is enough to count as extended: the chain repeats only
// along c and the slab only in its plane, and both are true. Where the atoms are drawn must not
// matter, so the water moved several cells away gives the same answer as the one inside.
TEST(CellExtentTest, SolidsReachTheirImagesAndMoleculesInABoxDoNot) {
  // The cubic cell's edge in Å. The primitive vectors are built from its halves, and the two atoms
  // lie sqrt(3)/4 of it apart, about 2.35.
  const double si = 5.43;
  const struct {
    const char* label;
    model::MoleculeData molecule;
    bool extended;
  } cases[] = {
      {"water in a 10 Å box", inCell(kWater, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}), false},
      // Drawn across the corner of the cell: each atom in another image, the molecule whole.
      {"water across the cell's corner",
       inCell(kWater, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}, {0.1, 0.1, 0.1}), false},
      {"water outside its cell",
       inCell(shifted(kWater, 27, -13, 41), {10, 0, 0}, {0, 10, 0}, {0, 0, 10}), false},
      {"silicon, diamond primitive",
       inCell({{"Si", 14, 0, 0, 0}, {"Si", 14, si / 4, si / 4, si / 4}}, {0, si / 2, si / 2},
              {si / 2, 0, si / 2}, {si / 2, si / 2, 0}),
       true},
      {"copper, one atom in the fcc cell",
       inCell({{"Cu", 29, 0, 0, 0}}, {0, 1.805, 1.805}, {1.805, 0, 1.805}, {1.805, 1.805, 0}),
       true},
      {"rock salt",
       inCell({{"Na", 11, 0, 0, 0}, {"Cl", 17, 2.82, 0, 0}}, {0, 2.82, 2.82}, {2.82, 0, 2.82},
              {2.82, 2.82, 0}),
       true},
      {"a copper slab with 15 Å of vacuum",
       inCell({{"Cu", 29, 0, 0, 0}, {"Cu", 29, 1.28, 1.28, 1.81}}, {2.56, 0, 0}, {0, 2.56, 0},
              {0, 0, 18.6}),
       true},
      {"a carbon chain along c",
       inCell({{"C", 6, 5, 5, 0}, {"C", 6, 5, 5, 1.27}}, {10, 0, 0}, {0, 10, 0}, {0, 0, 2.54}),
       true},
      {"a water box, molecules touching through the faces",
       inCell(
           [] {
             std::vector<Placed> box;
             for (int i = 0; i < 2; ++i)
               for (int j = 0; j < 2; ++j)
                 for (int k = 0; k < 2; ++k) {
                   // Eight molecules 3.1 apart fill an edge of 6.2, so the gap across a face
                   // equals the gap inside: along x, neighbouring H atoms are 3.1 - 2 * 0.757 =
                   // 1.586 apart. The offset of 0.8 keeps the leftmost H at 0.043, within the
                   // cell.
                   const auto w = shifted(kWater, 0.8 + 3.1 * i, 0.4 + 3.1 * j, 0.8 + 3.1 * k);
                   box.insert(box.end(), w.begin(), w.end());
                 }
             return box;
           }(),
           {6.2, 0, 0}, {0, 6.2, 0}, {0, 0, 6.2}),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ExtendsThroughCell(c.molecule), c.extended);
  }
  // Atoms without a cell have no images to reach.
  model::MoleculeData noCell;
  noCell.atoms.resize(2);
  EXPECT_FALSE(ExtendsThroughCell(noCell));
}

TEST(CellExtentTest, ABigCellIsDecidedAtOnce) {
  // 32,000 atoms of a simple cubic lattice: a solid, found without comparing every pair.
  std::vector<Placed> atoms;
  const int n = 32;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) atoms.push_back({"C", 6, 1.5 * i, 1.5 * j, 1.5 * k});
  // The last atom of a row is at 46.5 and the edge at 48, so the 1.5 spacing goes on unbroken into
  // the next cell. Comparing all pairs would take over 500 million distances; slowness shows only
  // in the running time, as nothing here reads a clock.
  const double edge = 1.5 * n;
  EXPECT_TRUE(ExtendsThroughCell(inCell(atoms, {edge, 0, 0}, {0, edge, 0}, {0, 0, edge})));
}

}  // namespace
}  // namespace solid
