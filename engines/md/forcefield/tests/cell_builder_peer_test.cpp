// generate.sh run by bash with GROMACS's editconf, solvate and insert-molecules and Open
// Babel's obabel, and the cell read back into the main window.
#include <gtest/gtest.h>

#include <filesystem>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/forcefield/cell_builder.h"
#include "engines/md/forcefield/forms/cell_build_commit.h"
#include "engines/md/forcefield/tests/forcefield_fixture.h"
#include "engines/md/gromacs/tests/gromacs_peer_fixture.h"
#include "fileio/mol2_format.h"
#include "fileio/molecule_data.h"
#include "model/number_text.h"
#include "model/store_molecules.h"
#include "model/view_frame.h"

namespace forcefield {
namespace {

using forcefield::testing::thrownTexts;

constexpr const char* kUreaMol2 =
    "@<TRIPOS>MOLECULE\nurea\n 8 7 1 0 0\nSMALL\nUSER_CHARGES\n\n@<TRIPOS>ATOM\n"
    "      1 C1    0.0000    0.0000    0.0000 C.2   1  URE   0.8800\n"
    "      2 O1    0.0000    1.2300    0.0000 O.2   1  URE  -0.6100\n"
    "      3 N1   -1.1500   -0.7000    0.0000 N.am  1  URE  -0.9200\n"
    "      4 H11  -2.0000   -0.2000    0.0000 H     1  URE   0.3950\n"
    "      5 H12  -1.1500   -1.7100    0.0000 H     1  URE   0.3950\n"
    "      6 N2    1.1500   -0.7000    0.0000 N.am  1  URE  -0.9200\n"
    "      7 H21   2.0000   -0.2000    0.0000 H     1  URE   0.3950\n"
    "      8 H22   1.1500   -1.7100    0.0000 H     1  URE   0.3950\n"
    "@<TRIPOS>BOND\n     1     1     2    2\n     2     1     3   am\n     3     1     6   am\n"
    "     4     3     4    1\n     5     3     5    1\n     6     6     7    1\n"
    "     7     6     8    1\n";

class CellBuilderPeerTest : public gromacs::testing::GromacsPeerTest,
                            public testing::MoleculeBuilders {
 protected:
  void SetUp() override {
    GromacsPeerTest::SetUp();
    model::ResetViewFrame();
    addElements();
  }
  // Urea with charges as the solute.
  static void addChargedUrea() {
    addUrea(0);
    anchorAtom1();
    model::MoleculeStore& s = model::Store();
    for (int i = 1; i <= 8; ++i) s.UserCharge[i] = 0.01 * i;
    s.UserChargeCount = 8;
  }
  static CellBuildSettings cube(const char* edge) {
    CellBuildSettings s;
    s.bDensity = false;
    s.bBoxSize = true;
    s.strBoxA = s.strBoxB = s.strBoxC = edge;
    return s;
  }
};

TEST_F(CellBuilderPeerTest, SolvatesTheSoluteWithWater) {
  addChargedUrea();
  std::vector<std::string> notes;
  ASSERT_EQ(thrownTexts([&] {
              notes = BuildMDCellInStore(
                  m_dir.file("urea.gro"),
                  {soluteSpecies(fileio::moleculeFromStore()), waterSpecies("500")}, cube("3"));
            }),
            std::vector<std::string>{});
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(model::moleculeAtomCount(), 8 + 3 * 500);
  EXPECT_EQ(s.UserChargeCount, 8 + 3 * 500);
  EXPECT_DOUBLE_EQ(s.UserCharge[3], 0.03);
  EXPECT_DOUBLE_EQ(s.UserCharge[9], 0.0);
  EXPECT_EQ(s.MoleculeChanged, 1);
  EXPECT_TRUE(md::CellExists);
  EXPECT_NEAR(md::CellA().x, 30.0, 1e-6);
}

TEST_F(CellBuilderPeerTest, InsertsMol2SpeciesFromScratch) {
  addChargedUrea();
  TMDMol urea = readMol2Species(m_dir.write("urea.mol2", kUreaMol2));
  urea.Nmol = "10";
  urea.bInsertRandom = true;
  std::vector<std::string> notes;
  ASSERT_EQ(
      thrownTexts([&] { notes = BuildMDCellInStore(m_dir.file("urea.gro"), {urea}, cube("3")); }),
      std::vector<std::string>{});
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(model::moleculeAtomCount(), 80);
  EXPECT_EQ(s.UserChargeCount, 80);
  EXPECT_DOUBLE_EQ(s.UserCharge[1], 0.88);
  EXPECT_DOUBLE_EQ(s.UserCharge[73], 0.88);
  EXPECT_DOUBLE_EQ(s.UserCharge[80], 0.395);
}

TEST_F(CellBuilderPeerTest, ChargesOfAChargedMol2StayThroughTheBuild) {
  addChargedUrea();
  const TMDMol salt = [&] {
    TMDMol m = readMol2Species(std::string(QV_TEST_DATA_DIR) + "/salt.mol2");
    m.Nmol = "3";
    m.bInsertRandom = true;
    return m;
  }();
  const fileio::MoleculeData read =
      fileio::readMol2File(std::string(QV_TEST_DATA_DIR) + "/salt.mol2");
  ASSERT_EQ(salt.dCharge.GetCount(), 8);
  std::vector<std::string> notes;
  ASSERT_EQ(
      thrownTexts([&] { notes = BuildMDCellInStore(m_dir.file("urea.gro"), {salt}, cube("3")); }),
      std::vector<std::string>{});
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(model::moleculeAtomCount(), 24);
  ASSERT_EQ(s.UserChargeCount, 24);
  double total = 0;
  for (int i = 1; i <= 24; ++i) {
    EXPECT_NEAR(s.UserCharge[i], read.atoms[static_cast<std::size_t>((i - 1) % 8)].charge, 1e-4)
        << "atom " << i;
    total += s.UserCharge[i];
  }
  EXPECT_NEAR(total, 0, 1e-4);
  EXPECT_EQ(read.charge, 0);
  // The bonds are the file's, three times; each sodium stands apart.
  EXPECT_EQ(s.BondCount, 18);
  EXPECT_EQ(model::CountMolecules(), 6);
}

// A water left 1.85 Å from a chlorine of the solute, closer than the distance that makes a
// bond: the molecules stay the two that were put in, and the contact is reported.
TEST_F(CellBuilderPeerTest, MoleculesAreThoseBuiltNotThoseDistancesSuggest) {
  addChloroform(0);
  anchorAtom1();
  const double d = 1.77 + 1.85;
  const double ox = 0.943 * d, oz = -0.333 * d;
  const auto atomLine = [](const char* head, double x, double y, double z, const char* tail) {
    return std::string(head) + " " + model::FloatToStrDot(x) + " " + model::FloatToStrDot(y) + " " +
           model::FloatToStrDot(z) + " " + tail + "\n";
  };
  const std::string water =
      "@<TRIPOS>MOLECULE\nwater\n 3 2 1 0 0\nSMALL\nUSER_CHARGES\n\n@<TRIPOS>ATOM\n" +
      atomLine("1 O", ox, 0, oz, "O.3 1 HOH -0.8") +
      atomLine("2 H1", ox + 0.757, 0.586, oz, "H 1 HOH 0.4") +
      atomLine("3 H2", ox + 0.757, -0.586, oz, "H 1 HOH 0.4") + "@<TRIPOS>BOND\n1 1 2 1\n2 1 3 1\n";
  TMDMol fixed = readMol2Species(m_dir.write("water.mol2", water));
  fixed.Nmol = "1";
  fixed.bInsertRandom = false;
  std::vector<std::string> notes;
  ASSERT_EQ(thrownTexts([&] {
              notes = BuildMDCellInStore(m_dir.file("urea.gro"),
                                         {soluteSpecies(fileio::moleculeFromStore()), fixed},
                                         cube("3"));
            }),
            std::vector<std::string>{});
  ASSERT_EQ(model::moleculeAtomCount(), 8);
  EXPECT_EQ(model::CountMolecules(), 2);
  EXPECT_EQ(model::Store().BondCount, 6);
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(notes.size(), 1u);
  // The .gro keeps 0.01 Å, so the last digit of the distance may move.
  EXPECT_EQ(notes[0].rfind("WARNING: atoms of different molecules are closer than a bond:\n"
                           "Cl 3 - O 6 (1.8",
                           0),
            0u)
      << notes[0];
}

TEST_F(CellBuilderPeerTest, TooDenseRequestKeepsTheMolecule) {
  addChargedUrea();
  const std::vector<std::string> shown = thrownTexts([&] {
    (void)BuildMDCellInStore(m_dir.file("urea.gro"),
                             {soluteSpecies(fileio::moleculeFromStore()), waterSpecies("2000")},
                             cube("3"));
  });
  EXPECT_EQ(model::moleculeAtomCount(), 8);
  EXPECT_EQ(model::Store().UserChargeCount, 8);
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            "NOTE: System specified may be too dense. Expand simulation box or set density "
            "lower. See urea_builder_tmp\\generate.log for more detail.");
  const std::string log = m_dir.read(m_dir.file("urea_builder_tmp/generate.log"));
  EXPECT_NE(log.find("molecules are inserted. Set lower density or larger box size."),
            std::string::npos)
      << log;
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("urea_builder_tmp/output.gro")));
}

}  // namespace
}  // namespace forcefield
