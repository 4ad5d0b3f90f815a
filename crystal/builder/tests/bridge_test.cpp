/*
 * Tests turning a group of atoms into a molecule with positions, symbols, bonds and a log,
 * together with fixed-width vector text and the centre of mass. The fixture prepares the covalent
 * radii that the conversion tests pass in. Expected values come from groups small enough to work
 * out by hand.
 */
#include "crystal/builder/bridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "crystal/pointgroup/tests/test_molecules.h"
#include "fileio/forms/process_tables.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/tests/store_fixture.h"

namespace crystal::builder {
namespace {

// The store fixture for the element table; the bridge leaves the store as it is.
class BridgeTest : public model::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Only hydrogen, carbon and oxygen get a radius here. The base set-up has to run first,
    // because it provides the element table being copied.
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
    model::ProgramNumberFormat.decimal = c.separator;
    // Fields are cut, not padded: the mask makes 10.000000, and four characters of it leave 10.0.
    // The sign and the separator count towards the width.
    EXPECT_EQ(FormatVector3("###0.000000", " ", 4, {0, -0.7071068, 10}), c.expected);
  }
  // The separator is global, so it is put back for whatever runs next in this process.
  model::ProgramNumberFormat.decimal = '.';
}

TEST_F(BridgeTest, GroupToMoleculeGivesPositionsAndBondsLeavingTheStore) {
  const GroupMolecule g = GroupToMolecule(Water(), false, m_param, {0, 0, 0});
  const fileio::MoleculeData& m = g.molecule;
  ASSERT_EQ(m.atoms.size(), 3u);
  EXPECT_EQ(m.atoms[0].element, 8);
  EXPECT_EQ(m.atoms[1].symbol, "H");
  EXPECT_DOUBLE_EQ(m.atoms[1].y, 0.7572);
  EXPECT_DOUBLE_EQ(m.atoms[2].z, -0.4692);
  // Two bonds, not three: each hydrogen joins the oxygen, and the hydrogens do not join each
  // other.
  ASSERT_EQ(m.bonds.size(), 2u);
  EXPECT_EQ(m.bonds[0].atom1, 1);
  EXPECT_EQ(m.bonds[0].atom2, 2);
  EXPECT_EQ(m.bonds[1].atom2, 3);
  EXPECT_EQ(m.bonds[0].type, 1);  // single bond, numbered from 1 as the store numbers it
  // Without recentring, the reported centre stays at the origin.
  EXPECT_DOUBLE_EQ(g.centre.z, 0);
  // An element outside the table gets no symbol.
  model::TGroup<model::TAtom> odd;
  odd.Add(model::TAtom::Create(999, 0, 0, 0));
  EXPECT_EQ(GroupToMolecule(odd, false, m_param, {0, 0, 0}).molecule.atoms[0].symbol, "");
  EXPECT_EQ(model::Store().AtomCount, 0);
}

TEST_F(BridgeTest, RecentreMovesToCentreOfMassAndTurnsByViewAngles) {
  model::TGroup<model::TAtom> atoms;
  atoms.Add(model::TAtom::Create(6, 1, 0, 0));
  atoms.Add(model::TAtom::Create(6, 3, 0, 0));
  // Equal masses at x = 1 and x = 3 put the centre at 2, so the atoms move to -1 and +1 before the
  // turn.
  const GroupMolecule g = GroupToMolecule(atoms, true, m_param, {0, 0, 90});
  EXPECT_DOUBLE_EQ(g.centre.x, 2);
  // (-1, 0, 0) turned by 90 degrees about z
  EXPECT_NEAR(g.molecule.atoms[0].x, 0, 1e-12);
  // The absolute value leaves the sense of the rotation open; only its size is checked.
  EXPECT_NEAR(std::abs(g.molecule.atoms[0].y), 1, 1e-12);
  // The log keeps the unturned positions about the centre.
  EXPECT_EQ(g.log, "C -1.00000 0.000000 0.000000\r\nC 1.000000 0.000000 0.000000\r\n");
  // An empty group has no mass to divide by, and must still give an empty molecule.
  EXPECT_TRUE(GroupToMolecule({}, true, m_param, {0, 0, 90}).molecule.atoms.empty());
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
         // With no mass to weight by, the plain mean is expected: (0 + 2) / 2 = 1 and (0 + 4) / 2
         // = 2.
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
