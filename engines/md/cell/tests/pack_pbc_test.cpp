/*
 * Checks how atoms outside the MD cell are folded back into it for drawing. PackPBC works through
 * shared state: a test puts atoms in the store, sets the cell and packMode, calls it and reads the
 * drawn coordinates back. TMD::PackedPositions gets positions, bonds, cell and mode as arguments
 * instead and must fold the same molecule the same way. The cases cover the choice of axes, a
 * turned view, whole molecules and a cell without volume.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "cell_fixture.h"
#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/md_cell.h"
#include "model/molecule_store.h"
#include "model/store_geometry.h"

namespace md {
namespace {

class PackPBCTest : public testing::CellTest {
 protected:
  // Takes an atom number counted from 1 and reads the drawn coordinates, which are kept apart from
  // AtomX, AtomY and AtomZ.
  static TVector3 drawn(int i) {
    const model::MoleculeStore& s = model::Store();
    return {s.AtomDrawX[i], s.AtomDrawY[i], s.AtomDrawZ[i]};
  }
};

// The tolerance is wider than the 1e-11 by which the first test's atom misses the far face, so a
// result at 0 is told from one at 10, but not from one a hair beside 0.
void expectNearPoint(const TVector3& got, const TVector3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.z, want.z, 1e-9);
}

TEST_F(PackPBCTest, WrapsAtomsAlongPeriodicAxesOnly) {
  model::addAtom("C", 6, 10 * (1 - 1e-12), 5, 5);  // a hair inside the far face: on it
  model::addAtom("C", 6, -1e-12, 5, 5);            // a hair outside the near face: on it
  model::addAtom("C", 6, 12, -3, 25);
  model::addAtom("C", 6, -0.5, 10.5, 5);
  // With every axis periodic, atom 3 goes from (12, -3, 25) to (2, 7, 5): one cell back, one
  // forward and two back. An atom on either face is drawn at 0, not at 10.
  const struct {
    const char* label;
    bool cellExists;
    std::array<std::string, 3> periodic;
    PackMode mode;
    TVector3 want[4];
  } cases[] = {
      {"every axis",
       true,
       {"p", "p", "p"},
       PackMode::Atom,
       {{0, 5, 5}, {0, 5, 5}, {2, 7, 5}, {9.5, 0.5, 5}}},
      {"b only",
       true,
       {"f", "p", "n"},
       PackMode::Atom,
       {{10 * (1 - 1e-12), 5, 5}, {-1e-12, 5, 5}, {12, 7, 25}, {-0.5, 0.5, 5}}},
      {"no periodic axis",
       true,
       {"f", "f", "f"},
       PackMode::Atom,
       {{10 * (1 - 1e-12), 5, 5}, {-1e-12, 5, 5}, {12, -3, 25}, {-0.5, 10.5, 5}}},
      {"no cell",
       false,
       {"p", "p", "p"},
       PackMode::Atom,
       {{10 * (1 - 1e-12), 5, 5}, {-1e-12, 5, 5}, {12, -3, 25}, {-0.5, 10.5, 5}}},
      {"packing off",
       true,
       {"p", "p", "p"},
       PackMode::None,
       {{10 * (1 - 1e-12), 5, 5}, {-1e-12, 5, 5}, {12, -3, 25}, {-0.5, 10.5, 5}}},
  };
  // The atoms are added once for all cases. The case without a periodic axis expects x = 12 again
  // after the first one drew 2, so each call has to start from the unpacked positions.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    setCell({10, 0, 0}, {0, 10, 0}, {0, 0, 10});
    // Set after setCell, so that the values of the case are the ones in force.
    CellExists = c.cellExists;
    CellPeriodic = c.periodic;
    packMode = c.mode;
    PackPBC();
    for (int i = 1; i <= 4; ++i) {
      SCOPED_TRACE(i);
      expectNearPoint(drawn(i), c.want[i - 1]);
    }
  }
}

TEST_F(PackPBCTest, WorksInTheTurnedFrameOfTheShownCorners) {
  model::addAtom("C", 6, 11, 1, 1);
  // The cell is sheared: the atom at (11, 1, 1) has the fractions 1.0375, 0.125 and 0.1, so only a
  // has to be taken off.
  setCell({10, 0, 0}, {5, 8, 0}, {0, 0, 10});
  model::RotateAtoms(20, 30, 40);
  packMode = PackMode::Atom;
  PackPBC();
  // Wrapped by -a, then turned back: the drawn atom lies at (1, 1, 1) of the unturned cell.
  TVector3 p = drawn(1);
  // Turns do not commute, so they are undone in reverse order, the last angle first.
  model::RotateXYZ(p.x, p.y, p.z, p.x, p.y, p.z, 0, 0, -40);
  model::RotateXYZ(p.x, p.y, p.z, p.x, p.y, p.z, 0, -30, 0);
  model::RotateXYZ(p.x, p.y, p.z, p.x, p.y, p.z, -20, 0, 0);
  expectNearPoint(p, {1, 1, 1});
}

TEST_F(PackPBCTest, ByMoleculeKeepsABondedMoleculeWhole) {
  // A molecule across the far x face (centre at x = 10.2) and a lone atom outside.
  model::addAtom("O", 8, 9.8, 5, 5);
  model::addAtom("H", 1, 10.4, 5, 5);
  model::addAtom("H", 1, 10.4, 6, 5);
  model::addAtom("Cl", 17, -2, 5, 5);
  model::addBond(1, 2, 1);
  model::addBond(3, 1, 1);
  setCell({10, 0, 0}, {0, 10, 0}, {0, 0, 10});

  // The plain mean of the three x values, 10.2, decides for the whole molecule. All three atoms
  // move by -10, which leaves the oxygen outside the cell at -0.2 but keeps the bonds short.
  packMode = PackMode::Molecule;
  PackPBC();
  expectNearPoint(drawn(1), {-0.2, 5, 5});
  expectNearPoint(drawn(2), {0.4, 5, 5});
  expectNearPoint(drawn(3), {0.4, 6, 5});
  expectNearPoint(drawn(4), {8, 5, 5});

  // Each atom now goes by its own position: the oxygen at 9.8 stays and its hydrogen moves to 0.4,
  // at the other side of the cell.
  packMode = PackMode::Atom;
  PackPBC();
  expectNearPoint(drawn(1), {9.8, 5, 5});
  expectNearPoint(drawn(2), {0.4, 5, 5});
}

// The fold is a function of the positions, bonds, cell and choice it is given: the same
// molecule as above, none of it in the store, no cell stored and the window's choice off.
TEST_F(PackPBCTest, PacksThePositionsAndBondsItIsGiven) {
  model::MoleculeCell cell = cellOf({10, 0, 0}, {0, 10, 0}, {0, 0, 10});
  ASSERT_EQ(model::moleculeAtomCount(), 0);
  ASSERT_FALSE(CellExists);
  const std::vector<TVector3> positions = {{9.8, 5, 5}, {10.4, 5, 5}, {10.4, 6, 5}, {-2, 5, 5}};
  // Bonds name atoms from 1 while the vectors count from 0: {3, 1} joins positions[2] and
  // positions[0]. The order within a pair does not matter.
  const std::vector<std::pair<int, int>> bonds = {{1, 2}, {3, 1}};
  std::vector<TVector3> drawn = TMD::PackedPositions(positions, bonds, &cell, PackMode::Molecule);
  ASSERT_EQ(drawn.size(), 4u);
  expectNearPoint(drawn[0], {-0.2, 5, 5});
  expectNearPoint(drawn[2], {0.4, 6, 5});
  expectNearPoint(drawn[3], {8, 5, 5});
  drawn = TMD::PackedPositions(positions, bonds, &cell, PackMode::Atom);
  expectNearPoint(drawn[0], {9.8, 5, 5});
  expectNearPoint(drawn[1], {0.4, 5, 5});
  // Two ways to switch the fold off: mode None with a cell, and mode Atom with a null cell. Both
  // return the positions as given.
  for (const PackMode mode : {PackMode::None, PackMode::Atom}) {
    SCOPED_TRACE(static_cast<int>(mode));
    drawn = TMD::PackedPositions(positions, bonds, mode == PackMode::None ? &cell : nullptr, mode);
    expectNearPoint(drawn[1], {10.4, 5, 5});
  }
  // Only b periodic: a is left as it is.
  cell.periodic = {"f", "p", "f"};
  drawn = TMD::PackedPositions(positions, bonds, &cell, PackMode::Atom);
  expectNearPoint(drawn[1], {10.4, 5, 5});
  EXPECT_EQ(packMode, PackMode::None);
}

TEST_F(PackPBCTest, ACellWithoutVolumeLeavesAtomsUnwrapped) {
  model::addAtom("C", 6, 12, 13, 14);
  // b is twice a, so the volume is 0 and the point has no fractional coordinates to fold by.
  setCell({10, 0, 0}, {20, 0, 0}, {0, 0, 10});
  for (PackMode mode : {PackMode::Atom, PackMode::Molecule}) {
    packMode = mode;
    PackPBC();
    expectNearPoint(drawn(1), {12, 13, 14});
  }
}

}  // namespace
}  // namespace md
