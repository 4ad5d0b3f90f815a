/*
 * Tests the TMD functions against the global model they work on: the atom store, the MDCell
 * variables and trj_xyz. Each test fills these globals directly, calls the function and compares
 * the result or the last captured message. The cell test uses a skewed cell with a shifted origin,
 * so that mixed-up axes or a forgotten origin show in the numbers.
 */
#include "engines/md/cell/tmd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "fileio/tests/fileio_fixture.h"
#include "model/element_table.h"
#include "model/md_cell.h"
#include "model/molecule_store.h"

namespace md {
namespace {

class TMDTest : public fileio::testing::FileioTest {};

TEST_F(TMDTest, AtomTypesInOrderOfFirstAppearance) {
  // The digits in "O1" and "O2" are dropped, so both count as one type, listed where the first one
  // stands.
  model::addAtom("O1", 8, 0, 0, 0);
  model::addAtom("Si", 14, 1, 0, 0);
  model::addAtom("O2", 8, 2, 0, 0);
  EXPECT_EQ(TMD::GetAtomTypeList_Elem(), (std::vector<std::string>{"O", "Si"}));
  EXPECT_NEAR(TMD::GetAtomMass("si"), model::ElementMass[14], 1e-12);
  EXPECT_EQ(TMD::GetAtomMass("Xq"), -1.0);
  EXPECT_EQ(m_messages.back(), "ERROR: Failed to set mass. Unknown atom type Xq");
}

TEST_F(TMDTest, CellLengthsAnglesAndFractions) {
  double a, b, c, al, be, ga;
  EXPECT_FALSE(TMD::GetLengthAngles(a, b, c, al, be, ga));
  // The six variables start uninitialised, so this also shows that they are cleared when there is
  // no cell.
  EXPECT_EQ(a + b + c + al + be + ga, 0.0);
  model::MDCellSet = true;
  model::MDCellOrigin = {1, 0, 0};
  model::MDCellVectors = {{{2, 0, 0}, {1, 2, 0}, {0, 0, 3}}};
  ASSERT_TRUE(TMD::GetLengthAngles(a, b, c, al, be, ga));
  EXPECT_NEAR(b, std::sqrt(5.0), 1e-12);
  EXPECT_NEAR(al, 90, 1e-9);
  // a . b = 2 and the lengths are 2 and sqrt(5), so the cosine is 1 / sqrt(5).
  EXPECT_NEAR(ga, std::acos(1 / std::sqrt(5.0)) * 180 / std::numbers::pi, 1e-9);
  TVector3 f;
  // Less the origin the point is (2, 2, 1.5), which is 0.5 a + 1 b + 0.5 c.
  TMD::GetFractionalCoordinate({3, 2, 1.5}, f);
  EXPECT_NEAR(f.x, 0.5, 1e-12);
  EXPECT_NEAR(f.y, 1.0, 1e-12);
  EXPECT_NEAR(f.z, 0.5, 1e-12);
  TMD::MakeCell();
  // Corner 7 is origin + a + b + c = (4, 2, 3).
  EXPECT_NEAR(MDCellCorners[7].x, 4, 1e-12);
  EXPECT_NEAR(MDCellCorners[7].z, 3, 1e-12);
}

TEST_F(TMDTest, BackupSuffixAndFileExistence) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tmd_test_work";
  std::filesystem::remove_all(dir);
  EXPECT_EQ(TMD::GetSuffixBackupWorkDir(dir.string()), "");
  std::filesystem::create_directories(dir);
  std::filesystem::create_directories(dir.string() + "1");
  // The folder and its copy 1 both exist, so 2 is the first free number.
  EXPECT_EQ(TMD::GetSuffixBackupWorkDir(dir.string()), "2");
  EXPECT_TRUE(CheckFileExistence(dir.string(), true));
  EXPECT_EQ(m_messages.back(), "ERROR: Delete or rename " + dir.string() + ".");
  EXPECT_FALSE(CheckFileExistence(dir.string() + "9", false));
  EXPECT_EQ(m_messages.back(), "ERROR: " + dir.string() + "9 was not found.");
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(dir.string() + "1");
}

TEST_F(TMDTest, LoadsTrajectoryFrameAndRefusesOthers) {
  model::addAtom("H", 1, 0, 0, 0);
  TrajectoryFrame frame;
  frame.position = {{}, {1, 2, 3}};
  frame.cell = {TVector3{4, 0, 0}, TVector3{0, 4, 0}, TVector3{0, 0, 4}};
  // Entry 0 is a placeholder, so this trajectory has one frame, number 1, and frame 2 is refused.
  trj_xyz = {TrajectoryFrame{}, frame};
  TMD::LoadTrajectoryXYZ(1);
  EXPECT_EQ(model::Store().AtomCoord[3][1], 3.0);
  EXPECT_TRUE(model::MDCellSet);
  EXPECT_EQ(model::MDCellVectors[2][2], 4.0);
  EXPECT_THROW(TMD::LoadTrajectoryXYZ(2), std::out_of_range);
  // The frame now holds two atoms against one in the store.
  trj_xyz[1].position.push_back({});
  EXPECT_THROW(TMD::LoadTrajectoryXYZ(1), std::out_of_range);
  // The trajectory is global, so it is emptied for the tests that follow.
  trj_xyz.clear();
}

}  // namespace
}  // namespace md
