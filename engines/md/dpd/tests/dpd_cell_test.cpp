/*
 * Checks how bead strings become a cell: the order of the beads, the bonds between them, the size
 * and origin of the box, and the strings that are refused. MakeDPDCell returns the cell as a value
 * and leaves the molecule store alone, while BuildDPDCell also writes it to the store, so the two
 * are compared on equal random numbers. Beads and bonds are numbered from 1 in the bonds and the
 * store, but from 0 in the vector of atoms.
 */
#include "engines/md/dpd/dpd_cell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/dpd/forms/dpd_cell_commit.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"

namespace dpd {
namespace {

class DPDCellTest : public md::testing::CellTest {
 protected:
  double bondLength(int k) const {
    const model::MoleculeStore& s = model::Store();
    const int a = s.BondAtom1[k], b = s.BondAtom2[k];
    return std::hypot(s.AtomX[a] - s.AtomX[b], s.AtomY[a] - s.AtomY[b], s.AtomZ[a] - s.AtomZ[b]);
  }
  // A fixed seed gives each test the same numbers, since every test has a fixture of its own.
  std::mt19937 m_engine{7};
  std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
  std::function<double()> uniform = [this] { return m_uniform(m_engine); };
};

TEST_F(DPDCellTest, BeadElementsGetColoursAndIndex) {
  EXPECT_EQ(BeadElementIndex.at("CGD"), 204);
  const std::vector<BeadElementEntry> beads = BeadElementEntries();
  ASSERT_EQ(beads.size(), 30u);
  // The entries run from element 201 to 230, so element 204 is at index 3.
  const auto bead = [&](int element) { return beads[static_cast<std::size_t>(element - 201)]; };
  EXPECT_EQ(bead(204).element, 204);
  EXPECT_EQ(bead(204).rgb, (std::array<int, 3>{0, 255, 255}));
  EXPECT_EQ(bead(204).symbol, "CGD");
  EXPECT_EQ(bead(230).rgb, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(bead(230).radius, 1.4);
  // Beyond the six named beads an entry keeps whatever symbol the table gives it.
  EXPECT_EQ(bead(207).symbol, "");
}

// The cell is a value: the store stays empty.
TEST_F(DPDCellTest, TwoCopiesOfABInAUnitBondCell) {
  const std::vector<TDPDMonomer> monomers = {{"A", 1, 0, Monomer}, {"B", 1, 0, Monomer}};
  const std::vector<TDPDPolymer> polymers = {{beadString(monomers), 2}};
  EXPECT_EQ(polymers[0].Name, "AB");
  // Two copies of two beads at density 5 fill 4 / 5 = 0.8, so the cube's edge is about 0.928.
  const DPDCell cell = MakeDPDCell(polymers, 5.0, uniform);
  EXPECT_EQ(model::Store().AtomCount, 0);
  const md::MdSystem& s = cell.system;
  ASSERT_EQ(s.atoms.size(), 4u);
  const double edge = std::cbrt(0.8);
  EXPECT_NEAR(edge, 0.928, 1e-3);
  const char* symbols[] = {"CGA", "CGB", "CGA", "CGB"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.atoms[static_cast<std::size_t>(i)].symbol, symbols[i]);
  EXPECT_EQ(s.atoms[1].element, 202);
  ASSERT_EQ(s.bonds.size(), 2u);
  // Positions are compared as they stand, without wrapping into the cell: a bond of 1.0 is longer
  // than the edge.
  for (const auto& [a, b] : s.bonds)
    EXPECT_NEAR((s.atoms[static_cast<std::size_t>(a - 1)].pos -
                 s.atoms[static_cast<std::size_t>(b - 1)].pos)
                    .Norm(),
                1.0, 1e-12);
  // A bond names the later bead first, then the bead it is attached to.
  EXPECT_EQ(s.bonds[0], (std::pair<int, int>{2, 1}));
  // Indexes 0 and 2 start the two chains and lie inside the cell. The other beads are not checked,
  // because a step of 1.0 can leave a cell 0.928 wide.
  for (std::size_t i : {0u, 2u})
    for (double v : {s.atoms[i].pos.x, s.atoms[i].pos.y, s.atoms[i].pos.z}) {
      EXPECT_GE(v, -edge / 2);
      EXPECT_LT(v, edge / 2);
    }
  EXPECT_TRUE(cell.unbranched);
  EXPECT_TRUE(s.cell.set);
  EXPECT_NEAR(s.cell.vectors[0].x, edge, 1e-12);
  // The box is centred on zero, so its origin is half an edge below it on the axis.
  EXPECT_NEAR(s.cell.origin.y, -edge / 2, 1e-12);
}

// The window's builder puts the cell in the store: the beads, their bonds, the MD cell and
// the backbone.
TEST_F(DPDCellTest, TheWindowsBuilderStoresTheCell) {
  // The same numbers as the fixture's.
  std::mt19937 again{7};
  std::uniform_real_distribution<double> between{0.0, 1.0};
  // This generator has the same seed as the fixture's, which has drawn nothing yet, so both builds
  // see the same sequence and the coordinates can be compared exactly.
  const DPDCell cell = MakeDPDCell({{"AB", 2}}, 5.0, [&] { return between(again); });
  BuildDPDCell({{"AB", 2}}, 5.0, uniform);
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 4);
  for (int i = 1; i <= 4; ++i) {
    const md::MdAtom& a = cell.system.atoms[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(s.AtomSymbol[i], a.symbol);
    EXPECT_EQ(s.AtomX[i], a.pos.x);
    EXPECT_EQ(s.AtomZ[i], a.pos.z);
  }
  ASSERT_EQ(s.BondCount, 2);
  EXPECT_EQ(s.BondAtom1[1], 2);
  EXPECT_EQ(s.BondAtom2[1], 1);
  // With no branches, every bead is part of the backbone, in order and across both copies.
  EXPECT_EQ(model::MonomerBackbone, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(md::CellExists);
  EXPECT_NEAR(md::CellOrigin().y, cell.system.cell.origin.y, 1e-15);

  // A branched cell leaves the backbone list alone, and a refused one the molecule.
  model::MonomerBackbone = {9};
  // The 9 set above is no result of a build, so finding it afterwards shows that the list was not
  // written.
  BuildDPDCell({{"AA[C]B", 1}}, 3.0, uniform);
  EXPECT_EQ(model::MonomerBackbone, std::vector<int>{9});
  EXPECT_THROW(BuildDPDCell({{"[A]B", 1}}, 5.0, uniform), std::invalid_argument);
  // The four beads are those of AA[C]B from the build before; the refused string has changed
  // nothing.
  EXPECT_EQ(model::Store().AtomCount, 4);
}

TEST_F(DPDCellTest, BranchAttachesToTheBeadBeforeIt) {
  // The entries spell out beads 1 and 2 as A, 3 as C inside the branch and 4 as B after it.
  const std::vector<TDPDMonomer> monomers = {{"A", 2, 0, Monomer},
                                             {"", 0, 1, StartBranch},
                                             {"C", 1, 1, Monomer},
                                             {"", 0, 0, EndBranch},
                                             {"B", 1, 0, Monomer}};
  EXPECT_EQ(beadString(monomers), "AA[C]B");
  const DPDCell cell = MakeDPDCell({{"AA[C]B", 1}}, 3.0, uniform);
  ASSERT_EQ(cell.system.bonds.size(), 3u);
  EXPECT_EQ(cell.system.atoms[2].symbol, "CGC");
  EXPECT_EQ(cell.system.bonds[1], (std::pair<int, int>{3, 2}));
  // Closing the branch returns to bead 2, so B is bonded to 2 and not to 3, the bead placed just
  // before it.
  EXPECT_EQ(cell.system.bonds[2], (std::pair<int, int>{4, 2}));
  EXPECT_FALSE(cell.unbranched);
}

TEST_F(DPDCellTest, RefusesStringsThatWouldTakeFromAnEmptyStack) {
  // A branch needs a bead before it, and each close needs an open branch. In A[B]]C the second
  // close finds none left, while A[B may end with its branch open.
  const struct {
    const char* label;
    const char* beads;
    bool refused;
  } cases[] = {
      {"branch first", "[A]B", true},   {"unmatched close", "AB]C", true},
      {"closed twice", "A[B]]C", true}, {"open branch left open", "A[B", false},
      {"nested", "A[B[C]D]E", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The check and the builder have to agree: a string with a problem text throws, and one
    // without it builds.
    EXPECT_EQ(!beadStringProblem(c.beads).empty(), c.refused);
    if (c.refused)
      EXPECT_THROW((void)MakeDPDCell({{c.beads, 1}}, 5.0, uniform), std::invalid_argument);
    else
      EXPECT_NO_THROW((void)MakeDPDCell({{c.beads, 2}}, 5.0, uniform));
  }
}

}  // namespace
}  // namespace dpd
