/*
 * Checks how TDLSystem derives angles, dihedrals, impropers and molecule numbers from its atom
 * types and bonds, and how removing atoms renumbers what refers to them. Dihedrals and impropers
 * also depend on the library text that a test loads first. Coordinates play no part, so the
 * systems are built from types and bonds alone.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "tools/polymer/dl_dreiding_lib.h"
#include "tools/polymer/dl_system.h"
#include "tools/polymer/tests/test_support.h"

namespace polymer {
namespace {

class DLSystemTopologyTest : public testing::LibraryTest {
 protected:
  // The bonds index into the list of types, from 0; the positions stay at their defaults.
  static TDLSystem molecule(const std::vector<int>& types, const std::vector<TDLBond>& bonds) {
    TDLSystem system;
    for (int type : types) {
      system.atoms.emplace_back();
      system.atoms.back().type = type;
    }
    system.bonds = bonds;
    return system;
  }
  // Ethane: carbons 0 and 1, hydrogens 2–7.
  static TDLSystem ethane() {
    return molecule({7, 7, 0, 0, 0, 0, 0, 0},
                    {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}, {1, 5, 0}, {1, 6, 0}, {1, 7, 0}});
  }
};

TEST_F(DLSystemTopologyTest, AnglesComeFromEveryPairOfBondsAtAnAtom) {
  // Atom 0 is the second atom of the first and last bond, so a centre must be found at either end
  // of a bond.
  TDLSystem system = molecule({22, 0, 0, 0}, {{1, 0, 0}, {0, 2, 0}, {3, 0, 0}});
  system.MakeAngles();
  ASSERT_EQ(system.atomBonds.size(), 4u);
  // The list holds indices into bonds, not the neighbouring atoms.
  EXPECT_EQ(system.atomBonds[0], (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(system.angles, (std::vector<TDLAngle>{{1, 0, 2}, {1, 0, 3}, {2, 0, 3}}));
  TDLSystem ethaneSystem = ethane();
  ethaneSystem.MakeAngles();
  // Four bonds at a carbon make 4 * 3 / 2 = 6 pairs, and there are two carbons.
  EXPECT_EQ(ethaneSystem.angles.size(), 12u);
}

TEST_F(DLSystemTopologyTest, DihedralsNeedATorsionEntry) {
  load("torsion bond kcal dreiding single\nH_ C_3 C_3 H_ 1.0 3 180\n");
  TDLSystem system = ethane();
  system.MakeDihedrals();
  // Three hydrogens on one carbon times three on the other, about the single C–C bond.
  EXPECT_EQ(system.dihedrals.size(), 9u);
  EXPECT_EQ(system.dihedrals.front(), (TDLDihedral{2, 0, 1, 5}));

  // The entry is now for double bonds, while the C–C bond has code 0, so nothing matches. The nine
  // dihedrals from before must be cleared, not kept.
  load("torsion bond kcal dreiding double\nH_ C_3 C_3 H_ 1.0 3 180\n");
  system.MakeDihedrals();
  EXPECT_TRUE(system.dihedrals.empty());
}

TEST_F(DLSystemTopologyTest, ImpropersAtPlanarCentresInKeyOrder) {
  load("inversion squared bond kcal only3\nC_2 X X X 40.0\n");
  // Planar carbon 0 bonded to a C_3 first and to two hydrogens after it.
  TDLSystem system = molecule({10, 7, 0, 0}, {{0, 1, 0}, {0, 2, 0}, {3, 0, 0}});
  system.MakeImpropers();
  // The centre comes first. The hydrogens 2 and 3 precede carbon 1 although its bond is listed
  // first, so the order follows the types and not the bonds.
  EXPECT_EQ(system.impropers, (std::vector<TDLImproper>{{0, 2, 3, 1}}));

  // A planar centre needs three neighbours; the ethane below has enough of them but no planar
  // centre.
  TDLSystem twoBonds = molecule({10, 0, 0}, {{0, 1, 0}, {0, 2, 0}});
  twoBonds.MakeImpropers();
  EXPECT_TRUE(twoBonds.impropers.empty());
  TDLSystem sp3 = ethane();
  sp3.MakeImpropers();
  EXPECT_TRUE(sp3.impropers.empty());

  TDLSystem untyped = molecule({0, -1}, {{0, 1, 0}});
  try {
    untyped.MakeImpropers();
    ADD_FAILURE() << "no error";
  } catch (const FatalError& error) {
    EXPECT_STREQ(error.what(), "Error : Invalid atom type in TDLAtom::IsPlanar().");
  }
}

TEST_F(DLSystemTopologyTest, RemovesFlaggedAtomsAndRenumbers) {
  TDLSystem chain =
      molecule({7, 7, 7, 7, 7, 7}, {{0, 1, 0}, {1, 2, 0}, {2, 3, 1}, {3, 4, 0}, {4, 5, 0}});
  chain.backbone = {0, 1, 2, 3, 4, 5};
  chain.atoms[2].residue = "KEEP";
  chain.atoms[1].removed = true;
  chain.atoms[4].removed = true;
  // Filled by hand, as is the bond list by MakeAngles, so that the checks below see old atom
  // numbers really being dropped.
  chain.cellIndex[{0, 0, 0}] = {0, 1};
  chain.MakeAngles();
  chain.RemoveFlaggedAtoms();
  ASSERT_EQ(chain.atoms.size(), 4u);
  EXPECT_EQ(chain.atoms[1].residue, "KEEP");
  // Atoms 0, 2, 3 and 5 become 0 to 3. Only the bond 2–3 has both ends left, and it turns into 1–2
  // with its type kept.
  EXPECT_EQ(chain.bonds, (std::vector<TDLBond>{{1, 2, 1}}));
  EXPECT_EQ(chain.backbone, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_TRUE(chain.cellIndex.empty());
  EXPECT_TRUE(chain.atomBonds.empty());
  chain.MakeAngles();
  EXPECT_EQ(chain.atomBonds.size(), 4u);
  EXPECT_TRUE(chain.angles.empty());
}

TEST_F(DLSystemTopologyTest, NumbersMoleculesByLowestAtom) {
  TDLSystem waters =
      molecule({22, 0, 0, 22, 0, 0, 29}, {{0, 1, 0}, {0, 2, 0}, {4, 3, 0}, {3, 5, 0}});
  // From here on this name hides the fixture's helper, so the system has to be built before it.
  std::vector<int32_t> molecule;
  EXPECT_EQ(waters.GetMolecules(molecule), 3);
  // The second water is numbered 1 although its first bond starts at atom 4, and the unbonded last
  // atom is a molecule of its own.
  EXPECT_EQ(molecule, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 2}));
}

}  // namespace
}  // namespace polymer
