#include "crystal/builder/bridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "crystal/pointgroup/tests/test_molecules.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/tests/store_fixture.h"

namespace crystal::builder {
namespace {

class BridgeTest : public model::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    for (int i : {1, 6, 8}) m_param.m_covalentRadius[i] = model::ElementCovRadius[i];
  }
  model::TAtomParam m_param;
};

using crystal::pointgroup::testing::Water;

TEST_F(BridgeTest, FormatVector3CutsEachFieldToItsWidth) {
  const struct {
    char separator;
    const char* expected;
  } cases[] = {{'.', "0.00 -0.7 10.0"}, {',', "0,00 -0,7 10,0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.separator);
    model::DecimalSeparator = c.separator;
    EXPECT_EQ(FormatVector3("###0.000000", " ", 4, {0, -0.7071068, 10}), c.expected);
  }
  model::DecimalSeparator = '.';
}

TEST_F(BridgeTest, AtomsToMainMoleculeWritesPositionsAndBonds) {
  AtomsToMainMolecule(Water(), false, m_param);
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
  EXPECT_EQ(s.BondType[1], 1);  // single bond, numbered from 1 in the store

  model::TGroup<model::TAtom> back;
  back.Add(model::TAtom::Create(6, 9, 9, 9));
  MainMoleculeToAtoms(back);
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(back.Item(1).m_number, 1);
  EXPECT_DOUBLE_EQ(back.Item(1).m_position.y, 0.7572);
}

TEST_F(BridgeTest, RecentreMovesToCentreOfMassAndTurnsByViewAngles) {
  auto& s = model::Store();
  s.ViewAngleX = 0;
  s.ViewAngleY = 0;
  s.ViewAngleZ = 90;
  model::TGroup<model::TAtom> atoms;
  atoms.Add(model::TAtom::Create(6, 1, 0, 0));
  atoms.Add(model::TAtom::Create(6, 3, 0, 0));
  std::string log;
  const auto id = model::debugLogHandlers().add([&](const std::string& t) { log += t; });
  AtomsToMainMolecule(atoms, true, m_param);
  model::debugLogHandlers().remove(id);
  EXPECT_DOUBLE_EQ(s.CentreX, 2);
  // (-1, 0, 0) turned by 90 degrees about z
  EXPECT_NEAR(s.AtomX[1], 0, 1e-12);
  EXPECT_NEAR(std::abs(s.AtomY[1]), 1, 1e-12);
  EXPECT_EQ(log, "C -1.00000 0.000000 0.000000\r\nC 1.000000 0.000000 0.000000\r\n");
}

TEST_F(BridgeTest, LargeGroupsGrowTheStore) {
  model::TGroup<model::TAtom> chain;
  for (int i = 0; i < 3000; ++i) chain.Add(model::TAtom::Create(6, 1.5 * i, 0, 0));
  AtomsToMainMolecule(chain, false, m_param);
  auto& s = model::Store();
  EXPECT_EQ(s.AtomCount, 3000);
  EXPECT_EQ(s.BondCount, 2999);
  EXPECT_DOUBLE_EQ(s.AtomX[3000], 1.5 * 2999);
  AtomsToMainMolecule({}, false, m_param);
  EXPECT_EQ(s.AtomCount, 0);
  EXPECT_EQ(s.BondCount, 0);
}

TEST_F(BridgeTest, GroupCentreOfMass) {
  const struct {
    const char* name;
    model::TGroup<model::TAtom> atoms;
    model::TVector3 centre;
  } cases[] = {
      {"empty", {}, {0, 0, 0}},
      {"one atom",
       [] {
         model::TGroup<model::TAtom> g;
         g.Add(model::TAtom::Create(8, 1, 2, 3));
         return g;
       }(),
       {1, 2, 3}},
      {"massless atoms: the plain centroid",
       [] {
         model::TGroup<model::TAtom> g;
         g.Add(model::TAtom::Create(0, 0, 0, 0));
         g.Add(model::TAtom::Create(0, 2, 4, 0));
         return g;
       }(),
       {1, 2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const model::TVector3 v = GroupCentreOfMass(c.atoms);
    EXPECT_NEAR(v.x, c.centre.x, 1e-12);
    EXPECT_NEAR(v.y, c.centre.y, 1e-12);
    EXPECT_NEAR(v.z, c.centre.z, 1e-12);
  }
  const model::TVector3 w = GroupCentreOfMass(Water());
  EXPECT_GT(w.z, 0.05);  // pulled toward the oxygen
}

}  // namespace
}  // namespace crystal::builder
