#include "engines/md/cell/md_cell.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "cell_fixture.h"
#include "engines/md/cell/forms/cell_window.h"
#include "model/molecule_store.h"
#include "model/store_geometry.h"
#include "model/view_frame.h"

namespace md {
namespace {

class MDCellTest : public testing::CellTest {};

void expectNear(const TVector3& got, const TVector3& want, double tolerance = 1e-12) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST_F(MDCellTest, ShapeTests) {
  const struct {
    const char* label;
    TVector3 a, b, c;
    bool tilt, cuboid, cubic;
  } cases[] = {
      {"cube", {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, true, true, true},
      {"cuboid, not cubic", {2, 0, 0}, {0, 2, 0}, {0, 0, 2.0000001}, true, true, false},
      {"box", {3, 0, 0}, {0, 4, 0}, {0, 0, 5}, true, true, false},
      {"lower-triangular tilt", {3, 0, 0}, {1, 4, 0}, {0.5, 0.2, 5}, true, false, false},
      {"a off the x axis", {3, 0.1, 0}, {0, 4, 0}, {0, 0, 5}, false, false, false},
      {"zero vector", {3, 0, 0}, {0, 0, 0}, {0, 0, 5}, false, false, false},
      {"a along y", {0, 3, 0}, {4, 0, 0}, {0, 0, 5}, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    setCell(c.a, c.b, c.c);
    EXPECT_EQ(TMD::IsTiltCell(), c.tilt);
    EXPECT_EQ(TMD::IsCuboidCell(), c.cuboid);
    EXPECT_EQ(TMD::IsCubicCell(), c.cubic);
  }
}

TEST_F(MDCellTest, MakeCellBuildsTheEightCorners) {
  setCell({2, 0, 0}, {1, 3, 0}, {0, 0, 4}, {-1, -1, -1});
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(::testing::Message() << i << j << k);
        expectNear(CellCorner[i][j][k], TVector3{-1 + 2.0 * i + j, -1 + 3.0 * j, -1 + 4.0 * k});
      }
}

TEST_F(MDCellTest, LengthsAndAnglesRoundTrip) {
  double a, b, c, alpha, beta, gamma;
  EXPECT_FALSE(TMD::GetLengthAngles(a, b, c, alpha, beta, gamma));
  EXPECT_EQ(a + b + c + alpha + beta + gamma, 0.0);

  const struct {
    const char* label;
    TVector3 lengths, angles;
  } cases[] = {{"cubic", {10, 10, 10}, {90, 90, 90}},
               {"hexagonal", {3, 3, 5}, {90, 90, 120}},
               {"triclinic", {5.1, 6.2, 7.3}, {81, 97.5, 104}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    std::vector<TVector3> v(3);
    TMD::AngleToVector(k.lengths, k.angles, v);
    EXPECT_EQ(v[0].y, 0.0);
    EXPECT_EQ(v[1].z, 0.0);
    setCell(v[0], v[1], v[2]);
    ASSERT_TRUE(TMD::GetLengthAngles(a, b, c, alpha, beta, gamma));
    expectNear({a, b, c}, k.lengths, 1e-9);
    expectNear({alpha, beta, gamma}, k.angles, 1e-9);
  }
}

TEST_F(MDCellTest, FractionalCoordinatesUseTheUnturnedCell) {
  setCell({4, 0, 0}, {2, 4, 0}, {0, 0, 8}, {1, 1, 1});
  expectNear(TMD::GetFractionalCoordinate({1 + 2 + 1, 1 + 2, 1 + 2}), {0.5, 0.5, 0.25});
  expectNear(TMD::GetDualBasis(1) * 4, {1, -0.5, 0});
  // The shown corners may be turned with the view; the fractions do not change.
  model::RotateAtoms(30, 40, 50);
  expectNear(TMD::GetFractionalCoordinate({5, 5, 9}), {0.5, 1, 1});
  EXPECT_TRUE(messages.empty());

  EXPECT_THROW(TMD::GetDualBasis(4), std::invalid_argument);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MDCellTest, ACellWithoutVolumeHasNoFractions) {
  setCell({4, 0, 0}, {8, 0, 0}, {0, 0, 8});
  EXPECT_THROW(TMD::GetDualBasis(1), DegenerateCellError);
  EXPECT_THROW(TMD::GetFractionalCoordinate({1, 1, 1}), DegenerateCellError);
}

TEST_F(MDCellTest, AtomMassByElementSymbolInAnyCase) {
  EXPECT_DOUBLE_EQ(TMD::GetAtomMass("cl"), 35.453);
  EXPECT_DOUBLE_EQ(TMD::GetAtomMass("O"), 15.999);
  std::vector<std::string> notes;
  const auto note = [&notes](const std::string& text) { notes.push_back(text); };
  EXPECT_DOUBLE_EQ(TMD::GetAtomMass("o", note), 15.999);
  EXPECT_TRUE(notes.empty());
  // The unknown type goes to the caller, who decides whether it stops the work; no box.
  EXPECT_EQ(TMD::GetAtomMass("Qq", note), -1.0);
  EXPECT_EQ(notes, std::vector<std::string>{"ERROR: Failed to set mass. Unknown atom type Qq"});
  EXPECT_EQ(TMD::GetAtomMass("Qq"), -1.0);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MDCellTest, DistinctLabelsAndElements) {
  for (const char* label : {"C1", "H", "c1", "Cl", "H2", "C2"}) model::addAtom(label, 6, 0, 0, 0);
  EXPECT_EQ(GetAtomTypeList(), (std::vector<std::string>{"C1", "H", "Cl", "H2", "C2"}));
  EXPECT_EQ(GetAtomTypeList_Elem(), (std::vector<std::string>{"C", "H", "Cl"}));
  // The labels alone, no store: a case of a label or a digit after it is the same element.
  EXPECT_EQ(TMD::GetAtomTypeList_Elem({"Fe1", "O", "fe", "FE2", "o3"}),
            (std::vector<std::string>{"Fe", "O"}));
  EXPECT_TRUE(TMD::GetAtomTypeList_Elem({}).empty());
}

TEST_F(MDCellTest, BackupSuffixIsTheFirstFreeNumber) {
  const std::string run = m_dir.file("run");
  EXPECT_EQ(TMD::GetSuffixBackupWorkDir(run), "");
  for (const char* name : {"run", "run1", "run2", "run4"})
    std::filesystem::create_directory(m_dir.file(name));
  EXPECT_EQ(TMD::GetSuffixBackupWorkDir(run), "3");
}

TEST_F(MDCellTest, CornersSurviveAnEditAndFollowAPartialMove) {
  setCell({2, 0, 0}, {0, 2, 0}, {0, 0, 2});
  TMD::CurrentCellSave();
  TMD::cell0Save();
  // An edit recomputes positions from the Cartesian copy and rebuilds the corners wrongly;
  // the saved ones come back, shifted by the move of corner 0 the drag made.
  CellCorner = {};
  TMD::CurrentCellLoad();
  expectNear(CellCorner[1][1][1], {2, 2, 2});
  CellOriginSaved = {0.5, 0, 0};
  TMD::cell0Load();
  expectNear(CellCorner[0][0][0], {0.5, 0, 0});
  expectNear(CellCorner[1][1][1], {2.5, 2, 2});

  CellExists = false;
  CellCorner = {};
  TMD::CurrentCellLoad();
  EXPECT_EQ(CellCorner[1][1][1], model::kZeroVector);
}

TEST_F(MDCellTest, TrajectoryFrameLoadsAllButDummyAtoms) {
  model::MoleculeStore& s = model::Store();
  model::addAtom("O", 8, 0, 0, 0);
  model::addAtom("X", 0, 9, 9, 9);
  model::addAtom("H", 1, 1, 0, 0);
  model::addAtom("Z", 0, 7, 7, 7);
  model::ResetViewFrame();
  SizeTrajectory(2, 4);
  ASSERT_EQ(TrajFrameCount(), 2);
  for (int i = 1; i <= 4; ++i) TrajCoord[1][static_cast<std::size_t>(i)] = {i * 1.0, 2.0, 3.0};
  TrajCell[1] = {TVector3{5, 0, 0}, TVector3{0, 6, 0}, TVector3{0, 0, 7}};
  TrajOrigin[1] = {1, 1, 1};
  TrajPeriodic[1] = {"p", "f", "p"};
  LoadTrajectoryXYZ(1);
  EXPECT_TRUE(CellExists);
  EXPECT_EQ(CellPeriodic[1], "f");
  expectNear({s.AtomX[1], s.AtomY[1], s.AtomZ[1]}, {1, 2, 3});
  expectNear({s.AtomX[3], s.AtomY[3], s.AtomZ[3]}, {3, 2, 3});
  EXPECT_EQ(s.AtomCoord[1][3], 3.0);
  expectNear({s.AtomX[2], s.AtomY[2], s.AtomZ[2]}, {9, 9, 9});
  expectNear({s.AtomX[4], s.AtomY[4], s.AtomZ[4]}, {7, 7, 7});
  expectNear(CellCorner[1][1][1], {6, 7, 8});
}

}  // namespace
}  // namespace md
