/*
 * Checks the cell geometry of TMD, first on cells passed as values and then on the stored cell,
 * its corners, the atom lists and the trajectory. Value cells come from cellOf, which leaves the
 * store alone, while setCell fills the stored cell and builds its corners. Tests that touch the
 * store rely on the fixture's SetUp to start from no cell and an empty message list. Expected
 * numbers are mostly worked out by hand from edge vectors and origin, so a changed convention
 * shows up as a wrong coordinate.
 */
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

// Compares one component at a time, so a failure names the axis. The default tolerance suits
// results of a few additions and products; the round trip through angles passes a looser one.
void expectNear(const TVector3& got, const TVector3& want, double tolerance = 1e-12) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST_F(MDCellTest, ShapeTests) {
  const struct {
    const char* label;
    TVector3 a, b, c;
    // The flags are nested in these cases: a cubic cell is also cuboid, and a cuboid one also
    // counts as tilt. An edge differing by 1e-7 already stops a cell being cubic, and a zero edge
    // fails all three even when the others lie on their axes.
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
    const model::MoleculeCell cell = cellOf(c.a, c.b, c.c);
    EXPECT_EQ(TMD::IsTiltCell(cell), c.tilt);
    EXPECT_EQ(TMD::IsCuboidCell(cell), c.cuboid);
    EXPECT_EQ(TMD::IsCubicCell(cell), c.cubic);
  }
  EXPECT_FALSE(CellExists) << "the shapes are the value's, not the store's";
}

TEST_F(MDCellTest, TheCornersOfACellAndOfTheStoredOne) {
  const model::MoleculeCell cell = cellOf({2, 0, 0}, {1, 3, 0}, {0, 0, 4}, {-1, -1, -1});
  const model::CellCorners corners = model::cellCorners(cell);
  // The store's corners are built by the same function from its own cell.
  setCell(cell.vectors[0], cell.vectors[1], cell.vectors[2], cell.origin);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(::testing::Message() << i << j << k);
        // Corner (i, j, k) is origin + i·a + j·b + k·c. As b leans along x, j adds to x as well:
        // corner (1, 1, 0) is (-1 + 2 + 1, -1 + 3, -1) = (2, 2, -1).
        const TVector3 want{-1 + 2.0 * i + j, -1 + 3.0 * j, -1 + 4.0 * k};
        expectNear(corners[i][j][k], want);
        expectNear(CellCorner[i][j][k], want);
      }
}

// The view packs into the cell its corners span after they turned with the atoms: taken back
// from the corners, a cell is itself, flags included, and a turned one is turned.
TEST_F(MDCellTest, TheCellItsCornersSpanIsTheCell) {
  model::MoleculeCell cell = cellOf({2, 0.5, 0}, {1, 3, 0}, {0.25, 0, 4}, {-1, 2, -3});
  // Three different flags, so that a dropped or swapped one is noticed.
  cell.periodic = {"p", "f", "s"};
  const model::MoleculeCell back = model::cellOfCorners(model::cellCorners(cell), cell.periodic);
  EXPECT_TRUE(back.set);
  for (std::size_t k = 0; k < 3; ++k) expectNear(back.vectors[k], cell.vectors[k]);
  expectNear(back.origin, cell.origin);
  EXPECT_EQ(back.periodic, cell.periodic);
  // A quarter turn about z: a (2, 0.5, 0) becomes (-0.5, 2, 0).
  model::CellCorners turned = model::cellCorners(cell);
  // The turn is about the coordinate origin, not the cell's, so the cell's origin moves too: (-1,
  // 2, -3) becomes (-2, -1, -3).
  for (auto& plane : turned)
    for (auto& row : plane)
      for (TVector3& p : row) p = {-p.y, p.x, p.z};
  const model::MoleculeCell shown = model::cellOfCorners(turned, cell.periodic);
  expectNear(shown.origin, {-2, -1, -3});
  expectNear(shown.vectors[0], {-0.5, 2, 0});
  expectNear(shown.vectors[2], {0, 0.25, 4});
}

TEST_F(MDCellTest, LengthsAndAnglesRoundTrip) {
  double a, b, c, alpha, beta, gamma;
  // The six outputs start uninitialised, so the sum below also requires the refused call to have
  // set them to zero.
  EXPECT_FALSE(TMD::GetLengthAngles(model::MoleculeCell{}, a, b, c, alpha, beta, gamma));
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
    // Exact comparisons: a may have no y part and b no z part, not even rounding noise from the
    // trigonometry.
    EXPECT_EQ(v[0].y, 0.0);
    EXPECT_EQ(v[1].z, 0.0);
    ASSERT_TRUE(TMD::GetLengthAngles(cellOf(v[0], v[1], v[2]), a, b, c, alpha, beta, gamma));
    expectNear({a, b, c}, k.lengths, 1e-9);
    expectNear({alpha, beta, gamma}, k.angles, 1e-9);
  }
}

TEST_F(MDCellTest, FractionalCoordinatesUseTheUnturnedCell) {
  const model::MoleculeCell cell = cellOf({4, 0, 0}, {2, 4, 0}, {0, 0, 8}, {1, 1, 1});
  // The point is origin + a/2 + b/2 + c/4: x gets 2 from a and 1 from b, y gets 2 from b, z gets 2
  // from c.
  expectNear(TMD::GetFractionalCoordinate(cell, {1 + 2 + 1, 1 + 2, 1 + 2}), {0.5, 0.5, 0.25});
  // The first dual vector is (0.25, -0.125, 0): its product with a is 1, and with b it is 0.5 -
  // 0.5 = 0.
  expectNear(TMD::GetDualBasis(cell, 1) * 4, {1, -0.5, 0});
  // The stored cell's shown corners turn with the view; the cell the window hands out does not.
  setCell(cell.vectors[0], cell.vectors[1], cell.vectors[2], cell.origin);
  model::RotateAtoms(30, 40, 50);
  // Less the origin the point is (4, 4, 8), which is a/2 + b + c in the unturned cell.
  expectNear(TMD::GetFractionalCoordinate(mainCell(), {5, 5, 9}), {0.5, 1, 1});
  EXPECT_TRUE(messages.empty());

  // Edges are numbered from 1, so 4 is out of range and throws instead of showing a message.
  EXPECT_THROW(TMD::GetDualBasis(cell, 4), std::invalid_argument);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MDCellTest, ACellWithoutVolumeHasNoFractions) {
  // b is twice a, so the volume is zero although no edge is.
  const model::MoleculeCell flat = cellOf({4, 0, 0}, {8, 0, 0}, {0, 0, 8});
  EXPECT_THROW(TMD::GetDualBasis(flat, 1), DegenerateCellError);
  EXPECT_THROW(TMD::GetFractionalCoordinate(flat, {1, 1, 1}), DegenerateCellError);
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
  // The callback is optional; without one the unknown type is told by the -1 alone.
  EXPECT_EQ(TMD::GetAtomMass("Qq"), -1.0);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MDCellTest, DistinctLabelsAndElements) {
  // Every atom gets atomic number 6, yet H and Cl are expected below, so the elements must come
  // from the labels. "c1" repeats "C1", and the first spelling is kept.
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
  // The gap at 3 is taken, not the number after the highest.
  EXPECT_EQ(TMD::GetSuffixBackupWorkDir(run), "3");
}

TEST_F(MDCellTest, CornersSurviveAnEditAndFollowAPartialMove) {
  setCell({2, 0, 0}, {0, 2, 0}, {0, 0, 2});
  model::SaveShownCellCorners();
  model::SaveShownCellOrigin();
  // An edit recomputes positions from the Cartesian copy and rebuilds the corners wrongly;
  // the saved ones come back, shifted by the move of corner 0 the drag made.
  CellCorner = {};
  model::LoadShownCellCorners();
  expectNear(CellCorner[1][1][1], {2, 2, 2});
  // Corner 0 is at zero, so the shift is (0.5, 0, 0) and every corner moves by it.
  CellOriginSaved = {0.5, 0, 0};
  model::ShiftShownCellToSavedOrigin();
  expectNear(CellCorner[0][0][0], {0.5, 0, 0});
  expectNear(CellCorner[1][1][1], {2.5, 2, 2});

  // Without a cell the load must leave the cleared corners alone, although saved ones remain.
  CellExists = false;
  CellCorner = {};
  model::LoadShownCellCorners();
  EXPECT_EQ(CellCorner[1][1][1], model::kZeroVector);
}

TEST_F(MDCellTest, TrajectoryFrameLoadsAllButDummyAtoms) {
  model::MoleculeStore& s = model::Store();
  model::addAtom("O", 8, 0, 0, 0);
  model::addAtom("X", 0, 9, 9, 9);
  model::addAtom("H", 1, 1, 0, 0);
  model::addAtom("Z", 0, 7, 7, 7);
  model::ResetViewFrame();
  // Frames as a reader returns them, stored as the window's import stores them.
  std::vector<TrajectoryFrame> frames(2);
  // Positions are indexed from 1 like the atoms, so four atoms need five entries.
  for (TrajectoryFrame& f : frames) f.position.resize(5);
  for (int i = 1; i <= 4; ++i)
    frames[1].position[static_cast<std::size_t>(i)] = {i * 1.0, 2.0, 3.0};
  frames[1].cell = {TVector3{5, 0, 0}, TVector3{0, 6, 0}, TVector3{0, 0, 7}};
  frames[1].origin = {1, 1, 1};
  frames[1].periodic = {"p", "f", "p"};
  SizeTrajectory(5, 1);
  storeTrajectory(frames, 0);
  ASSERT_EQ(TrajFrameCount(), 2);
  // Frame 0 was given no flags and reads back as periodic along all three axes.
  EXPECT_EQ(TrajPeriodic[0], (std::array<std::string, 3>{"p", "p", "p"}));
  LoadTrajectoryXYZ(1);
  EXPECT_TRUE(CellExists);
  EXPECT_EQ(CellPeriodic[1], "f");
  expectNear({s.AtomX[1], s.AtomY[1], s.AtomZ[1]}, {1, 2, 3});
  expectNear({s.AtomX[3], s.AtomY[3], s.AtomZ[3]}, {3, 2, 3});
  EXPECT_EQ(s.AtomCoord[1][3], 3.0);
  // The frame holds (2, 2, 3) and (4, 2, 3) for atoms 2 and 4, but atoms with atomic number 0 keep
  // their own places.
  expectNear({s.AtomX[2], s.AtomY[2], s.AtomZ[2]}, {9, 9, 9});
  expectNear({s.AtomX[4], s.AtomY[4], s.AtomZ[4]}, {7, 7, 7});
  // The far corner is the frame's origin plus its three edges: (1 + 5, 1 + 6, 1 + 7).
  expectNear(CellCorner[1][1][1], {6, 7, 8});
}

}  // namespace
}  // namespace md
