#include "mdtools/forms/cell_model_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "model/tests/stale_molecule.h"
#include "model/tests/store_fixture.h"

namespace mdtools {
namespace {

TCellModel storedCube(double edge, const std::vector<TVector3>& atoms,
                      const std::vector<std::pair<int, int>>& bonds) {
  TCellModel m;
  m.Init();
  m.cell_exist = true;
  m.v_a = {edge, 0, 0};
  m.v_b = {0, edge, 0};
  m.v_c = {0, 0, edge};
  m.cell_bc = {"p", "p", "p"};
  m.resize(static_cast<int>(atoms.size()), static_cast<int>(bonds.size()));
  m.nAtom = static_cast<int>(atoms.size());
  m.nBond = static_cast<int>(bonds.size());
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    m.atom_name[i + 1] = "C";
    m.v_xyz[i + 1] = atoms[i];
  }
  for (std::size_t j = 0; j < bonds.size(); ++j) {
    m.bond1[j + 1] = bonds[j].first;
    m.bond2[j + 1] = bonds[j].second;
    m.bond_type[j + 1] = 1;
  }
  return m;
}

void expectNearStored(const TVector3& got, const TVector3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.z, want.z, 1e-9);
}

class CellModelStoreTest : public model::testing::StoreTest {};

// A file the central reader refuses comes back to the window as the reader's error, with the
// molecule as it was and no box shown by the read.
TEST_F(CellModelStoreTest, AFileTheReaderRefusesIsThrown) {
  model::addAtom("C", 6, 0, 0, 0);
  std::vector<std::string> shown;
  const int handler =
      model::messageHandlers().add([&shown](const std::string& m) { shown.push_back(m); });
  model::testing::TempDir dir;
  for (const std::string& file :
       {dir.file("missing.mol2"), dir.write("cell.unknowntype", "1\nC 0 0 0\n")}) {
    SCOPED_TRACE(file);
    TCellModel m;
    m.Init();
    EXPECT_THROW((void)ReadCellModelFromFile(file, m), std::exception);
    EXPECT_EQ(model::Store().AtomCount, 1);
    EXPECT_EQ(m.nAtom, 0);
  }
  model::messageHandlers().remove(handler);
  EXPECT_TRUE(shown.empty()) << shown.front();
}

// The cell set back is a new molecule: nothing of the atoms that had its atoms' numbers before
// (element, residue, chain, formal charge, flag rows, charges) nor the title goes onto it; each
// label becomes its element, a type name giving way to the element's symbol.
TEST_F(CellModelStoreTest, SetBackLeavesNothingOfTheMoleculeBefore) {
  model::MoleculeStore& s = model::Store();
  model::ElementEntries.typeName[8] = "OW";
  model::testing::showStaleMolecule(5);
  s.MoleculeChanged = 1;
  TCellModel cell = storedCube(10, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{1, 2}});
  cell.atom_name[2] = "OW";
  cell.atom_name[3] = "n";
  SetBackCellModel(cell);
  model::ElementEntries.typeName[8].clear();
  EXPECT_FALSE(s.PdbMode);
  EXPECT_EQ(s.MolTitle, "");
  EXPECT_EQ(s.MoleculeChanged, 1);
  ASSERT_EQ(s.AtomCount, 3);
  EXPECT_EQ(s.AtomElement[1], 6);
  EXPECT_EQ(s.AtomElement[2], 8);
  EXPECT_EQ(s.AtomSymbol[2], "O");
  EXPECT_EQ(s.AtomElement[3], 7);
  EXPECT_EQ(s.BondCount, 1);
  EXPECT_EQ(model::testing::staleFields(), std::vector<std::string>{});
  model::MDCellSet = false;
}

// The store's own coordinates are written too, so that a save holds the new positions.
TEST_F(CellModelStoreTest, SetBackWritesStoredAndShownPositionsAndReadsThemBack) {
  TCellModel m = storedCube(10, {{1, 2, 3}, {4, 5, 6}}, {{1, 2}});
  m.cell_bc = {"p", "p", "f"};
  m.charge_type = 1;
  m.charge[2] = 0.25;
  model::MonomerBackbone = {1, 2};
  SetBackCellModel(m);
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 2);
  EXPECT_EQ(s.AtomCoord[1][2], 4);
  EXPECT_EQ(s.AtomCoord[3][1], 3);
  EXPECT_EQ(s.BondCount, 1);
  EXPECT_EQ(s.MullikenCount, 2);
  EXPECT_EQ(s.MullikenCharge[2], 0.25);
  EXPECT_TRUE(model::MDCellSet);
  EXPECT_EQ(model::MDCellPeriodic[2], "f");
  EXPECT_TRUE(model::MonomerBackbone.empty());
  const TCellModel back = CellModelFromStore();
  EXPECT_EQ(back.nAtom, 2);
  EXPECT_EQ(back.charge_type, 1);
  expectNearStored(back.v_xyz[2], {4, 5, 6});
  expectNearStored(back.v_c, {0, 0, 10});
  model::MDCellSet = false;
}

}  // namespace
}  // namespace mdtools
