#include "mainwindow/edit/copy_group.h"
#include "fileio/forms/process_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwindow/edit/tests/edit_fixture.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/store_geometry.h"
#include "model/tests/stale_molecule.h"
#include "model/zmatrix.h"

namespace edit {
namespace {

const std::vector<testing::ZmatAtom> kWater = {
    {"O", 0, 0, 0, 0, 0, 0}, {"H", 0.96, 0, 0, 1, 0, 0}, {"H", 0.96, 104.5, 0, 1, 2, 0}};

void markAll() {
  model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i) s.AtomWork[i] = 1;
}

// The anchor rule as the plain scan over every earlier atom.
int scannedAnchor(int n) {
  const model::MoleculeStore& s = model::Store();
  int best = 1;
  double bestSquared = 1e30;
  for (int i = 1; i < n; ++i) {
    if (s.AtomSymbol[i] == "Z" || s.AtomSymbol[i][0] == 'H') continue;
    const double dx = s.AtomX[i] - s.AtomX[n], dy = s.AtomY[i] - s.AtomY[n],
                 dz = s.AtomZ[i] - s.AtomZ[n];
    if (dx * dx + dy * dy + dz * dz < bestSquared) {
      bestSquared = dx * dx + dy * dy + dz * dz;
      best = i;
    }
  }
  return best;
}

TEST(CopyGroupTest, ReadsStepsAndCounts) {
  struct Case {
    const char* label;
    char separator;
    CopyGroupSettings settings;
    CopyGrid expected;
  };
  const Case cases[] = {
      {"defaults", '.', {}, {5.0, 5.0, 5.0, 2, 1, 1}},
      {"comma in a dot locale",
       '.',
       {"5,0", "5,0", "5,0", "2", "1", "1"},
       {5.0, 0.0, 0.0, 2, 1, 1}},
      {"comma in a comma locale",
       ',',
       {"2,5", "5.0", "x", "3", "2", "1"},
       {2.5, 5.0, 0.0, 3, 2, 1}},
      {"no numbers", '.', {"", "a", "-", "two", "1.5", ""}, {5.0, 0.0, 0.0, 2, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    model::setUserDecimalSeparator(c.separator);
    const CopyGrid grid = ReadCopyGrid(c.settings);
    EXPECT_DOUBLE_EQ(grid.dx, c.expected.dx);
    EXPECT_DOUBLE_EQ(grid.dy, c.expected.dy);
    EXPECT_DOUBLE_EQ(grid.dz, c.expected.dz);
    EXPECT_EQ(grid.nx, c.expected.nx);
    EXPECT_EQ(grid.ny, c.expected.ny);
    EXPECT_EQ(grid.nz, c.expected.nz);
  }
  model::setUserDecimalSeparator('.');
  EXPECT_EQ(CopiedAtomCount({5, 5, 5, 2, 2, 2}, 3), 21);
  EXPECT_EQ(CopiedAtomCount({5, 5, 5, 0, 2, 2}, 3), 0);
  EXPECT_GT(CopiedAtomCount({5, 5, 5, 1000, 1000, 1000}, 3), kMaxCopyAtoms);
}

TEST(CopyGroupTest, CopiesCarryAValidZmatrix) {
  testing::buildMolecule(kWater);
  markAll();
  EXPECT_EQ(CopyMarkedGroup({5.0, 5.0, 5.0, 2, 1, 1}), 3);
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 6);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_DOUBLE_EQ(s.AtomX[k + 3], s.AtomX[k] + 5.0);
    EXPECT_DOUBLE_EQ(s.AtomY[k + 3], s.AtomY[k]);
    EXPECT_EQ(s.AtomSymbol[k + 3], s.AtomSymbol[k]);
  }
  // The copied oxygen hangs on the first one; the hydrogens on the copied oxygen.
  EXPECT_EQ(s.AtomNA[4], 1);
  EXPECT_NEAR(s.AtomGeo[1][4], 5.0, 1e-9);
  EXPECT_EQ(s.AtomNA[5], 4);
  EXPECT_EQ(s.AtomNA[6], 4);
  EXPECT_NEAR(s.AtomGeo[1][5], 0.96, 1e-9);
  // The Z-matrix gives back the shape.
  model::gmetry();
  for (int i = 1; i <= 6; ++i)
    for (int j = i + 1; j <= 6; ++j) {
      SCOPED_TRACE(std::to_string(i) + "-" + std::to_string(j));
      EXPECT_NEAR(model::Distance3D(0, i, j), model::Distance3D(1, i, j), 1e-6);
    }
}

// The grid finds the atom the scan over every earlier atom finds, ties to the lowest number.
TEST(CopyGroupTest, AnchorsAsTheFullScan) {
  struct Case {
    const char* label;
    std::vector<testing::ZmatAtom> atoms;
    CopyGrid grid;
  };
  const Case cases[] = {
      {"dense lattice", kWater, {1.7, 2.3, 3.1, 4, 3, 3}},
      {"sparse row", kWater, {40.0, 0.0, 0.0, 4, 1, 1}},
      {"copies on the group", kWater, {0.0, 0.0, 0.0, 3, 1, 1}},
      {"hydrogens only",
       {{"H", 0, 0, 0, 0, 0, 0}, {"H", 0.74, 0, 0, 1, 0, 0}},
       {3.0, 3.0, 3.0, 2, 2, 2}},
      {"equal distances",
       {{"C", 0, 0, 0, 0, 0, 0}, {"C", 8.0, 0, 0, 1, 0, 0}},
       {4.0, 0, 0, 2, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testing::buildMolecule(c.atoms);
    markAll();
    const int n0 = model::Store().AtomCount;
    CopyMarkedGroup(c.grid);
    for (int n = n0 + 1; n <= model::Store().AtomCount; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(model::Store().AtomNA[n], scannedAnchor(n));
      EXPECT_LT(model::Store().AtomNB[n], n);
      EXPECT_LT(model::Store().AtomNC[n], n);
    }
  }
}

TEST(CopyGroupTest, CompleteChargeSetsFollowTheCopies) {
  testing::buildMolecule(kWater);
  model::MoleculeStore& s = model::Store();
  s.MullikenCount = 3;
  s.EspCount = 2;
  const double charges[] = {0, -0.8, 0.4, 0.4};
  for (int i = 1; i <= 3; ++i) s.MullikenCharge[i] = s.EspCharge[i] = charges[i];
  markAll();
  s.AtomWork[1] = 0;
  CopyMarkedGroup({5.0, 5.0, 5.0, 2, 2, 1});
  ASSERT_EQ(s.AtomCount, 9);
  EXPECT_EQ(s.MullikenCount, 9);
  EXPECT_EQ(s.EspCount, 2);
  for (int n = 4; n <= 9; ++n) EXPECT_DOUBLE_EQ(s.MullikenCharge[n], 0.4);
}

// The slots the copies take may hold what deleted atoms had there: none of it stays on a copy.
TEST(CopyGroupTest, CopiesTakeNothingOfTheAtomsDeletedBefore) {
  testing::buildMolecule(kWater);
  model::testing::markSlotsStale(4, 12);
  markAll();
  CopyMarkedGroup({5.0, 5.0, 5.0, 3, 1, 1});
  ASSERT_EQ(model::Store().AtomCount, 9);
  EXPECT_EQ(model::testing::staleFields(), std::vector<std::string>{});
}

}  // namespace
}  // namespace edit
