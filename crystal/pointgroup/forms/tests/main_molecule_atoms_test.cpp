/*
 * Checks the way between an atom group and the molecule store: AtomsToMainMolecule replaces the
 * stored molecule, bonds the atoms by covalent radii and can recentre them, and
 * MainMoleculeToAtoms reads them back. Store arrays count from 1 and the group from 0, so Item(1)
 * is the store's atom 2.
 */
#include "crystal/pointgroup/forms/main_molecule_atoms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "crystal/pointgroup/tests/test_molecules.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/tests/stale_molecule.h"
#include "model/tests/store_fixture.h"

namespace crystal::pointgroup {
namespace {

class MainMoleculeAtomsTest : public model::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The tests use H, C and O, so just these radii are filled; an element added to a test needs
    // its radius here too.
    for (int i : {1, 6, 8}) m_param.m_covalentRadius[i] = model::ElementCovRadius[i];
  }
  model::TAtomParam m_param;
};

TEST_F(MainMoleculeAtomsTest, TheGroupReplacesTheMoleculeAndComesBack) {
  AtomsToMainMolecule(testing::Water(), false, m_param);
  auto& s = model::Store();
  ASSERT_EQ(s.AtomCount, 3);
  EXPECT_EQ(s.AtomElement[1], 8);
  EXPECT_EQ(s.AtomSymbol[2], "H");
  EXPECT_DOUBLE_EQ(s.AtomY[2], 0.7572);
  EXPECT_DOUBLE_EQ(s.AtomZ[3], -0.4692);
  ASSERT_EQ(s.BondCount, 2);
  EXPECT_EQ(s.BondAtom1[1], 1);
  EXPECT_EQ(s.BondAtom2[1], 2);
  EXPECT_EQ(s.BondAtom2[2], 3);
  EXPECT_EQ(s.BondType[1], 1);

  model::TGroup<model::TAtom> back;
  // A leftover atom that must vanish: the count of 3 shows that the group does not keep what it
  // held before.
  back.Add(model::TAtom::Create(6, 9, 9, 9));
  MainMoleculeToAtoms(back);
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(back.Item(1).m_number, 1);
  EXPECT_DOUBLE_EQ(back.Item(1).m_position.y, 0.7572);
}

// The group stored over a bigger molecule with every field set leaves nothing of it on its
// atoms; the title and whether the molecule is saved stay the molecule's.
TEST_F(MainMoleculeAtomsTest, TheGroupLeavesNothingOfTheMoleculeBefore) {
  model::testing::showStaleMolecule(5);
  auto& s = model::Store();
  s.MoleculeChanged = 1;
  AtomsToMainMolecule(testing::Water(), false, m_param);
  ASSERT_EQ(s.AtomCount, 3);
  EXPECT_EQ(s.AtomElement[1], 8);
  EXPECT_EQ(s.BondCount, 2);
  EXPECT_FALSE(s.PdbMode);
  EXPECT_EQ(s.MolTitle, "stale title");
  EXPECT_EQ(s.MoleculeChanged, 1);
  EXPECT_EQ(model::testing::staleFields(), std::vector<std::string>{});
}

TEST_F(MainMoleculeAtomsTest, RecentringSetsTheCentreAndTheViewTurnsTheAtoms) {
  auto& s = model::Store();
  s.ViewAngleZ = 90;
  s.CentreX = 7;
  model::TGroup<model::TAtom> atoms;
  atoms.Add(model::TAtom::Create(6, 1, 0, 0));
  atoms.Add(model::TAtom::Create(6, 3, 0, 0));
  std::string log;
  const auto id = model::debugLogHandlers().add([&](const std::string& t) { log += t; });
  AtomsToMainMolecule(atoms, false, m_param);
  // Without recentring the centre stays.
  EXPECT_DOUBLE_EQ(s.CentreX, 7);
  // The centre is x = (1 + 3) / 2 = 2, so the first atom moves to -1 and the 90° turn about z puts
  // it on the y axis. The abs below leaves the direction of the turn open.
  AtomsToMainMolecule(atoms, true, m_param);
  model::debugLogHandlers().remove(id);
  EXPECT_DOUBLE_EQ(s.CentreX, 2);
  EXPECT_NEAR(s.AtomX[1], 0, 1e-12);
  EXPECT_NEAR(std::abs(s.AtomY[1]), 1, 1e-12);
  // The log lists the recentred positions before the view turns them: x is still -1 and 1.
  EXPECT_NE(log.find("C -1.00000 0.000000 0.000000\r\nC 1.000000 0.000000 0.000000\r\n"),
            std::string::npos);
}

TEST_F(MainMoleculeAtomsTest, LargeGroupsGrowTheStore) {
  model::TGroup<model::TAtom> chain;
  // Neighbours 1.5 Å apart are bonded and next neighbours at 3 Å are not, so 3000 atoms give 2999
  // bonds.
  for (int i = 0; i < 3000; ++i) chain.Add(model::TAtom::Create(6, 1.5 * i, 0, 0));
  AtomsToMainMolecule(chain, false, m_param);
  auto& s = model::Store();
  EXPECT_EQ(s.AtomCount, 3000);
  EXPECT_EQ(s.BondCount, 2999);
  EXPECT_DOUBLE_EQ(s.AtomX[3000], 1.5 * 2999);
  // An empty group is valid input and leaves an empty molecule.
  AtomsToMainMolecule({}, false, m_param);
  EXPECT_EQ(s.AtomCount, 0);
  EXPECT_EQ(s.BondCount, 0);
}

}  // namespace
}  // namespace crystal::pointgroup
