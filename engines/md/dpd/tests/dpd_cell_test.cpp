#include "engines/md/dpd/dpd_cell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

#include "engines/md/cell/tests/cell_fixture.h"
#include "model/element_table.h"
#include "model/md_cell.h"
#include "model/molecule_store.h"

namespace dpd {
namespace {

class DPDCellTest : public md::testing::CellTest {
 protected:
  void SetUp() override {
    CellTest::SetUp();
    InitDPDBeadElements();
  }
  double bondLength(int k) const {
    const model::MoleculeStore& s = model::Store();
    const int a = s.BondAtom1[k], b = s.BondAtom2[k];
    return std::hypot(s.AtomX[a] - s.AtomX[b], s.AtomY[a] - s.AtomY[b], s.AtomZ[a] - s.AtomZ[b]);
  }
  std::mt19937 m_engine{7};
  std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
  std::function<double()> uniform = [this] { return m_uniform(m_engine); };
};

TEST_F(DPDCellTest, BeadElementsGetColoursAndIndex) {
  EXPECT_EQ(BeadElementIndex.at("CGD"), 204);
  EXPECT_EQ(model::ElementRGB[1][204], 0);
  EXPECT_EQ(model::ElementRGB[2][204], 255);
  EXPECT_EQ(model::ElementRGB[3][204], 255);
  EXPECT_EQ(model::ElementRGB[1][230], 0);
  EXPECT_EQ(model::ElementRadius[230], 1.4);
  // The beads' symbols are found in the table, as a reader of bead files looks them up.
  EXPECT_EQ(model::ElementSymbol[204], "CGD");
  EXPECT_EQ(model::ElementIndexOf("cgb"), 202);
}

TEST_F(DPDCellTest, TwoCopiesOfABInAUnitBondCell) {
  const std::vector<TDPDMonomer> monomers = {{"A", 1, 0, Monomer}, {"B", 1, 0, Monomer}};
  const std::vector<TDPDPolymer> polymers = {{beadString(monomers), 2}};
  EXPECT_EQ(polymers[0].Name, "AB");
  BuildDPDCell(polymers, 5.0, uniform);
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 4);
  const double edge = std::cbrt(0.8);
  EXPECT_NEAR(edge, 0.928, 1e-3);
  const char* symbols[] = {"CGA", "CGB", "CGA", "CGB"};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(s.AtomSymbol[i], symbols[i - 1]) << i;
  EXPECT_EQ(s.AtomElement[2], 202);
  ASSERT_EQ(s.BondCount, 2);
  for (int k = 1; k <= 2; ++k) EXPECT_NEAR(bondLength(k), 1.0, 1e-12);
  EXPECT_EQ(s.BondAtom1[1], 2);
  EXPECT_EQ(s.BondAtom2[1], 1);
  for (int i : {1, 3})
    for (double v : {s.AtomX[i], s.AtomY[i], s.AtomZ[i]}) {
      EXPECT_GE(v, -edge / 2);
      EXPECT_LT(v, edge / 2);
    }
  EXPECT_EQ(model::MonomerBackbone, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(md::CellExists);
  EXPECT_NEAR(md::CellA().x, edge, 1e-12);
  EXPECT_NEAR(md::CellOrigin().y, -edge / 2, 1e-12);
}

TEST_F(DPDCellTest, BranchAttachesToTheBeadBeforeIt) {
  const std::vector<TDPDMonomer> monomers = {{"A", 2, 0, Monomer},
                                             {"", 0, 1, StartBranch},
                                             {"C", 1, 1, Monomer},
                                             {"", 0, 0, EndBranch},
                                             {"B", 1, 0, Monomer}};
  EXPECT_EQ(beadString(monomers), "AA[C]B");
  model::MonomerBackbone = {9};
  BuildDPDCell({{"AA[C]B", 1}}, 3.0, uniform);
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.BondCount, 3);
  EXPECT_EQ(s.AtomSymbol[3], "CGC");
  EXPECT_EQ(s.BondAtom1[2], 3);
  EXPECT_EQ(s.BondAtom2[2], 2);
  EXPECT_EQ(s.BondAtom1[3], 4);
  EXPECT_EQ(s.BondAtom2[3], 2);
  // A branched cell leaves the backbone list alone.
  EXPECT_EQ(model::MonomerBackbone, std::vector<int>{9});
}

TEST_F(DPDCellTest, RefusesStringsThatWouldTakeFromAnEmptyStack) {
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
    EXPECT_EQ(!beadStringProblem(c.beads).empty(), c.refused);
    if (c.refused) {
      model::addAtom("C", 6, 0, 0, 0);
      EXPECT_THROW(BuildDPDCell({{c.beads, 1}}, 5.0, uniform), std::invalid_argument);
      EXPECT_EQ(model::Store().AtomCount, 1);
      model::ResetStore();
    } else {
      EXPECT_NO_THROW(BuildDPDCell({{c.beads, 2}}, 5.0, uniform));
    }
  }
}

}  // namespace
}  // namespace dpd
