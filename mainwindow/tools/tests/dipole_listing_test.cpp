/*
 * Checks the dipole list, the choice of one of its lines and the gyration report against values
 * put straight into the process-wide molecule store. The fixture resets the store before each test
 * and gives it a dipole of 1 along x. Lines are compared as whole strings, so a change in column
 * width or decimals fails here.
 */
#include "mainwindow/tools/dipole_listing.h"
#include "fileio/forms/process_tables.h"

#include <gtest/gtest.h>

#include "mainwindow/tools/radius_of_gyration.h"
#include "model/element_table.h"
#include "model/molecule_store.h"

namespace {

using mainwindow::tools::ChooseDipoleLine;
using mainwindow::tools::DipoleListLines;

class DipoleListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::MoleculeStore& s = model::Store();
    s.DipoleX = 1.0;
    s.DipoleTotal = 1.0;
  }
  static void setTransDipole(int k, double x, double y, double z, double length) {
    model::MoleculeStore& s = model::Store();
    s.TransDipole[0][k] = x;
    s.TransDipole[1][k] = y;
    s.TransDipole[2][k] = z;
    s.TransDipole[3][k] = length;
  }
};

TEST_F(DipoleListingTest, DebyeAndAtomicUnitLines) {
  std::vector<std::string> lines = DipoleListLines(false);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], " 0   1.0000    0.0000    0.0000    1.0000  Dipole moment");
  model::Store().TransDipoleCount = 1;
  // One atomic unit is about 2.54175 debye: this vector becomes -1.0000, and the molecule's 1.0
  // debye becomes 0.3934.
  setTransDipole(1, -2.54175, 0, 0, 2.54175);
  lines = DipoleListLines(true);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " 0   0.3934    0.0000    0.0000    0.3934  Dipole moment");
  EXPECT_EQ(lines[1], " 1  -1.0000    0.0000    0.0000    1.0000  Transition dipole");
}

TEST_F(DipoleListingTest, ChoosesALineAndStopsAtTheStoredHundred) {
  model::MoleculeStore& s = model::Store();
  s.TransDipoleCount = 250;  // more than a reader can have stored
  for (int k = 1; k <= 100; ++k) setTransDipole(k, k, 0, 0, k);
  EXPECT_EQ(DipoleListLines(false).size(), 101u);
  EXPECT_TRUE(ChooseDipoleLine(3));
  EXPECT_EQ(s.DipoleRef[0], 3.0);
  EXPECT_EQ(s.DipoleRefTotal, 3.0);
  EXPECT_TRUE(ChooseDipoleLine(0));
  EXPECT_EQ(s.DipoleRef[0], 1.0);
  EXPECT_FALSE(ChooseDipoleLine(101));
  EXPECT_FALSE(ChooseDipoleLine(-1));
  // A refused line leaves the earlier choice in place.
  EXPECT_EQ(s.DipoleRef[0], 1.0);
}

TEST_F(DipoleListingTest, RadiusOfGyrationReport) {
  const double kept = model::ElementMass[6];
  model::ElementEntries.mass[6] = 12.011;
  model::addAtom("C", 6, -1, 0, 0);
  model::addAtom("C", 6, 1, 0, 0);
  // Two masses of 12.011 sum to 24.022, and both atoms lie 1 Å from their centre.
  EXPECT_EQ(mainwindow::tools::RadiusOfGyrationReport(),
            "Molecular Weight      24.02\r\nRadius of Gyration       1.00\r\n");
  model::ElementEntries.mass[6] = kept;
}

}  // namespace
