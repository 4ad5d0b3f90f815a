#include "mainwindow/edit/orientation_commands.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "mainwindow/edit/tests/edit_fixture.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_geometry.h"
#include "model/store_snapshot.h"
#include "model/undo_redo.h"

namespace fs = std::filesystem;

namespace {

using edit::testing::buildMolecule;
using edit::testing::kChain;

class OrientationCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qv_orient_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_stack = pattern;
    model::StackPath = pattern;
    model::Store().UndoFolder = model::StackPath;
    model::Store().UndoDepth = 50;
    buildMolecule(kChain);
    model::addBond(1, 2, 1);
    model::addBond(2, 3, 2);
    model::addBond(1, 4, 4);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_stack, ec);
  }
  // The view turned by the mouse: coordinates and view frame together.
  static void turnView() { model::RotateAtoms(30, -50, 12); }

 private:
  fs::path m_stack;
};

struct Point {
  double x, y, z;
};

std::vector<Point> positions() {
  const model::MoleculeStore& s = model::Store();
  std::vector<Point> p;
  for (int i = 1; i <= s.AtomCount; ++i) p.push_back({s.AtomX[i], s.AtomY[i], s.AtomZ[i]});
  return p;
}

void expectNear(const std::vector<Point>& a, const std::vector<Point>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE("atom " + std::to_string(i + 1));
    EXPECT_NEAR(a[i].x, b[i].x, 1e-9);
    EXPECT_NEAR(a[i].y, b[i].y, 1e-9);
    EXPECT_NEAR(a[i].z, b[i].z, 1e-9);
  }
}

TEST_F(OrientationCommandsTest, EachCommandPushesOneStateThatOneUndoRestoresExactly) {
  struct Case {
    const char* label;
    std::function<bool()> run;
  } cases[] = {
      {"Set Default", [] { return edit::SetDefaultOrientation(); }},
      {"Set Default (3points)", [] { return edit::SetDefaultByThreeAtoms(2, 1, 4); }},
      {"Set Origin", [] { return edit::SetOriginAtAtom(3); }},
      {"Mirror Image", [] { return edit::MirrorImage(); }},
      {"Duplicate Enantiomer",
       [] {
         int before = 0;
         return edit::DuplicateEnantiomer(before);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    turnView();
    const model::StoreSnapshot before = model::TakeStoreSnapshot();
    const int undo = model::Store().UndoCount;
    ASSERT_TRUE(c.run());
    EXPECT_EQ(model::Store().UndoCount, undo + 1);
    EXPECT_EQ(model::Store().RedoCount, 0);
    EXPECT_EQ(model::Store().MoleculeChanged, 1);
    ASSERT_TRUE(model::UndoOrRedo(0));
    EXPECT_TRUE(model::TakeStoreSnapshot() == before);
    // Redo brings the command's result back, and a new command empties the redo history.
    ASSERT_TRUE(model::UndoOrRedo(1));
    EXPECT_EQ(model::Store().RedoCount, 0);
  }
}

TEST_F(OrientationCommandsTest, BackToDefaultUndoesTheViewTurnsAndPushesNothing) {
  const std::vector<Point> start = positions();
  turnView();
  turnView();
  edit::BackToDefaultOrientation();
  expectNear(positions(), start);
  EXPECT_EQ(model::Store().UndoCount, 0);
  // After Set Default the turned orientation is the default: Back to Default keeps it.
  turnView();
  const std::vector<Point> turned = positions();
  ASSERT_TRUE(edit::SetDefaultOrientation());
  edit::BackToDefaultOrientation();
  expectNear(positions(), turned);
}

TEST_F(OrientationCommandsTest, ThreeAtomsNameTheOriginTheAxisAndThePlane) {
  turnView();
  ASSERT_TRUE(edit::SetDefaultByThreeAtoms(2, 1, 4));
  const model::MoleculeStore& s = model::Store();
  EXPECT_NEAR(s.AtomX[2], 0, 1e-9);
  EXPECT_NEAR(s.AtomY[2], 0, 1e-9);
  EXPECT_NEAR(s.AtomZ[2], 0, 1e-9);
  EXPECT_NEAR(s.AtomX[1], 1.45, 1e-9);
  EXPECT_NEAR(s.AtomY[1], 0, 1e-9);
  EXPECT_NEAR(s.AtomZ[1], 0, 1e-9);
  EXPECT_NEAR(s.AtomZ[4], 0, 1e-9);
  // The same atom twice names no frame and pushes nothing.
  struct Case {
    const char* label;
    int p, q, r;
  } refused[] = {{"first twice", 1, 1, 3}, {"last twice", 1, 3, 3}, {"no such atom", 1, 2, 9}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(edit::ThreeDifferentAtoms(c.p, c.q, c.r));
    EXPECT_FALSE(edit::SetDefaultByThreeAtoms(c.p, c.q, c.r));
    EXPECT_EQ(s.UndoCount, 1);
  }
}

TEST_F(OrientationCommandsTest, MirrorImageTwiceRestoresCoordinatesAndDihedrals) {
  turnView();
  const std::vector<Point> start = positions();
  const model::MoleculeStore& s = model::Store();
  ASSERT_TRUE(edit::MirrorImage());
  EXPECT_NEAR(s.AtomGeo[3][4], 240, 1e-9);
  EXPECT_NEAR(s.AtomX[3], -start[2].x, 0);
  ASSERT_TRUE(edit::MirrorImage());
  expectNear(positions(), start);
  for (std::size_t i = 0; i < kChain.size(); ++i)
    EXPECT_NEAR(s.AtomGeo[3][static_cast<int>(i) + 1], kChain[i].dihedral, 1e-9);
}

TEST_F(OrientationCommandsTest, EnantiomerIsAMirroredBondedCopy) {
  turnView();
  const std::vector<Point> start = positions();
  const model::MoleculeStore& s = model::Store();
  const double plane = s.MoleculeScale;
  model::Store().CentreAtOrigin = false;
  int before = 0;
  ASSERT_TRUE(edit::DuplicateEnantiomer(before));
  EXPECT_EQ(before, 4);
  ASSERT_EQ(s.AtomCount, 8);
  ASSERT_EQ(s.BondCount, 6);
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE("copy of atom " + std::to_string(i));
    EXPECT_EQ(s.AtomSymbol[i + 4], s.AtomSymbol[i]);
    EXPECT_NEAR(s.AtomX[i + 4], 2 * plane - start[static_cast<std::size_t>(i - 1)].x, 1e-9);
    EXPECT_NEAR(s.AtomY[i + 4], start[static_cast<std::size_t>(i - 1)].y, 1e-9);
  }
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(s.BondAtom1[j + 3], s.BondAtom1[j] + 4);
    EXPECT_EQ(s.BondAtom2[j + 3], s.BondAtom2[j] + 4);
    EXPECT_EQ(s.BondType[j + 3], s.BondType[j]);
  }
  // Mirrored: the copy's dihedral has the other sign.
  EXPECT_NEAR(model::CalcDihedral(1, 8, 5, 6, 7), -model::CalcDihedral(1, 4, 1, 2, 3), 1e-9);
}

TEST_F(OrientationCommandsTest, EnantiomerKeepsCellCornersLast) {
  model::MoleculeStore& s = model::Store();
  for (int k = 0; k < 8; ++k)
    model::addAtom("X", 0, k & 1 ? 10 : 0, k & 2 ? 10 : 0, k & 4 ? 10 : 0);
  s.TranslationVectorCount = 3;
  int before = 0;
  ASSERT_TRUE(edit::DuplicateEnantiomer(before));
  EXPECT_EQ(before, 4);
  ASSERT_EQ(s.AtomCount, 16);
  for (int i = 9; i <= 16; ++i) EXPECT_EQ(s.AtomSymbol[i], "X");
  EXPECT_EQ(s.AtomSymbol[5], "O");
  EXPECT_EQ(s.AtomSymbol[8], "H");
}

}  // namespace
