/*
 * Exercises the shared molecule store and the free functions that work on it: capacity growth,
 * charges, geometry, bond search, molecules, marking and the Z-matrix. Tests fill the one store
 * returned by Store(), mostly through addAtom, call an operation, then read the result back from
 * the store's arrays. Atoms, bonds and molecules are numbered from 1. Order matters: bonds must
 * exist before SplitIntoMolecules, and the per-molecule sums, formulas and list follow that split.
 * Display coordinates (AtomX, AtomY, AtomZ) and the Cartesian copy (AtomCoord) are separate, so
 * Z-matrix tests call StoreCartesianCopy before xyzint reads the copy.
 */
#include "model/molecule_store.h"
#include "fileio/forms/process_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/debug_log.h"
#include "model/dipole_arrow.h"
#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/store_main_molecule.h"
#include "model/store_molecules.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"
#include "store_fixture.h"

namespace model {
namespace {

constexpr double kPi = 3.14159265358979323846;

class MoleculeStoreTest : public testing::StoreTest {};

// Water, hydrogen chloride far away, and a methane.
void buildSample() {
  // The order of these calls fixes the numbers used in the tests: water is atoms 1 to 3, Cl and
  // its H are 4 and 5, the methane carbon is 6 and its hydrogens are 7 to 10.
  addAtom("O", 8, 0, 0, 0);
  addAtom("H", 1, 0.9572, 0, 0);
  addAtom("H", 1, -0.2400, 0.9266, 0);
  addAtom("Cl", 17, 10, 0, 0);
  addAtom("H", 1, 11.27, 0, 0);
  // Each methane hydrogen is offset by d along all three axes, so its distance from the carbon is
  // d times the square root of 3, which is 1.09.
  const double d = 1.09 / std::sqrt(3.0);
  const int c = addAtom("C", 6, 0, 0, 10);
  addAtom("H", 1, d, d, 10 + d);
  addAtom("H", 1, -d, -d, 10 + d);
  addAtom("H", 1, -d, d, 10 - d);
  addAtom("H", 1, d, -d, 10 - d);
  (void)c;
}

TEST_F(MoleculeStoreTest, CapacityGrowsByTheRule) {
  MoleculeStore& s = Store();
  EXPECT_EQ(s.AtomCapacity, 1000);
  // Growth starts once the need passes 70% of the capacity: 700 of 1000 still fits, 701 does not.
  EnsureAtomCapacity(700);
  EXPECT_EQ(s.AtomCapacity, 1000);
  EnsureAtomCapacity(701);
  EXPECT_EQ(s.AtomCapacity, 1200);
  EnsureAtomCapacity(5000);
  EXPECT_EQ(s.AtomCapacity, 5000);
  // The arrays hold one element more than the capacity, because atom numbers start at 1 and slot 0
  // is extra. With capacity 5000 the last valid index is 5000, and 5001 throws.
  EXPECT_EQ(s.AtomSymbol.size(), 5001);
  EXPECT_EQ(s.AtomCoord[3].size(), 5001);
  EXPECT_THROW((void)s.AtomX[5001], RangeError);
  EnsureBondCapacity(900);
  EXPECT_EQ(s.BondCapacity, 1200);
  EnsureVibrationCapacity(51);
  EXPECT_EQ(s.VibCapacity, 100);
  EXPECT_EQ(s.VibFreq.size(), 101);
  EXPECT_EQ(s.VibVecX[3].size(), 101);
  // These 3000 atoms stay under the growth mark of the 5000 reached above, which is 3500.
  for (int i = 0; i < 3000; ++i) addAtom("C", 6, i, 0, 0);
  EXPECT_EQ(s.AtomCount, 3000);
  EXPECT_THROW((void)s.ExcTransition[2001], RangeError);
  EXPECT_THROW((void)s.AnimFrameIndex[20001], RangeError);
}

// A molecule read goes into the store with room past the growth mark, except a very large one,
// which gets room for its own atoms only; either way every atom holds what the file gave, and
// an atom added later finds room.
TEST_F(MoleculeStoreTest, AStoredMoleculeHoldsItsAtomsWithRoomForWhatItsSizeNeeds) {
  // The sizes stand on both sides of the 100,000 limit, with the limit itself included. The store
  // is not reset between rounds, so storeMolecule must replace the previous molecule rather than
  // append to it.
  for (const int n : {99999, 100000, 250000}) {
    SCOPED_TRACE(n);
    MoleculeData m;
    m.hasResidues = true;
    m.atoms.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      MoleculeAtom& a = m.atoms[static_cast<std::size_t>(k)];
      a.symbol = k % 3 ? "C" : "N";
      a.element = k % 3 ? 6 : 7;
      a.x = 0.5 * k;
      a.y = -0.25 * k;
      a.z = 1.0 + k % 11;
      a.residueNumber = std::to_string(k / 10 + 1);
      a.residueName = "LYS";
      a.atomName = k % 3 ? "CA" : "N";
      a.chain = "A";
    }
    storeMolecule(m);
    const MoleculeStore& s = Store();
    ASSERT_EQ(s.AtomCount, n);
    // At 99,999 atoms the headroom rule asks for a capacity of at least 142,856, so that the atoms
    // fill no more than 70% of it. From 100,000 on the capacity equals the atom count.
    if (n >= 100000)
      EXPECT_EQ(s.AtomCapacity, n);
    else
      EXPECT_GE(s.AtomCapacity * 7LL, n * 10LL);
    // Mismatches are counted and checked once, so a broken field gives one failure instead of up
    // to 250,000.
    int wrong = 0;
    for (int i = 1; i <= n; ++i) {
      const MoleculeAtom& a = m.atoms[static_cast<std::size_t>(i - 1)];
      // The file's position must arrive in three places: the display coordinates, the AtomDraw
      // arrays and the Cartesian copy. In AtomFlagText, row 1 carries the residue number and row 3
      // the atom name.
      wrong += s.AtomSymbol[i] != a.symbol || s.AtomElement[i] != a.element || s.AtomX[i] != a.x ||
               s.AtomY[i] != a.y || s.AtomZ[i] != a.z || s.AtomDrawX[i] != a.x ||
               s.AtomDrawY[i] != a.y || s.AtomDrawZ[i] != a.z || s.AtomCoord[1][i] != a.x ||
               s.AtomCoord[2][i] != a.y || s.AtomCoord[3][i] != a.z ||
               s.AtomFlagText[1][i] != a.residueNumber || s.AtomFlagText[3][i] != a.atomName ||
               s.AtomPdbTag[i].chain != a.chain;
    }
    EXPECT_EQ(wrong, 0);
    // The bonds a whole-molecule search found, and the room they are kept in: from 100,000
    // bonds no more than they need, below that the usual headroom. A bond added after grows the
    // arrays and keeps the bonds found.
    makeAllBonds({});
    const int bonds = s.BondCount;
    ASSERT_GT(bonds, 0);
    if (bonds >= 100000)
      EXPECT_EQ(s.BondCapacity, bonds);
    else
      EXPECT_GE(s.BondCapacity * 7LL, bonds * 10LL);
    std::vector<std::array<int, 3>> found;
    for (int k = 1; k <= bonds; ++k)
      found.push_back({s.BondAtom1[k], s.BondAtom2[k], s.BondType[k]});
    // When the bond array is exactly full, this call has to reallocate, which is why the bonds are
    // saved beforehand and compared afterwards.
    const int extra = addBond(1, n, 2);
    EXPECT_EQ(extra, bonds + 1);
    EXPECT_GT(s.BondCapacity, bonds);
    std::vector<std::array<int, 3>> kept;
    for (int k = 1; k <= bonds; ++k)
      kept.push_back({s.BondAtom1[k], s.BondAtom2[k], s.BondType[k]});
    EXPECT_EQ(kept, found);
    EXPECT_EQ((std::array<int, 3>{s.BondAtom1[extra], s.BondAtom2[extra], s.BondType[extra]}),
              (std::array<int, 3>{1, n, 2}));
    // For the two larger sizes the atom arrays are full at this point, so the call must grow them
    // without losing atom n. The new atom's residue text must be empty, not left over from
    // something else.
    const int added = addAtom("O", 8, 1, 2, 3);
    EXPECT_EQ(added, n + 1);
    EXPECT_GT(s.AtomCapacity, n);
    EXPECT_EQ(s.AtomSymbol[added], "O");
    EXPECT_EQ(s.AtomFlagText[1][added], "");
    EXPECT_EQ(s.AtomSymbol[n], m.atoms.back().symbol);
    EXPECT_EQ(s.AtomX[n], m.atoms.back().x);
  }
}

TEST_F(MoleculeStoreTest, ChargesFromTheBestSet) {
  MoleculeStore& s = Store();
  buildSample();
  // A set's count says how many atoms it covers, and GetAtomCharge takes the first set that
  // reaches the atom: user charges, then ESP, then Mulliken. Atom 1 is in all three and gives
  // -0.5; atom 3 lies beyond the first two and gives the Mulliken 0.4; atom 4 is in none and gives
  // 0.
  s.MullikenCount = 3;
  s.MullikenCharge[1] = -0.8;
  s.MullikenCharge[3] = 0.4;
  s.EspCount = 2;
  s.EspCharge[1] = -0.7;
  s.UserChargeCount = 1;
  s.UserCharge[1] = -0.5;
  EXPECT_DOUBLE_EQ(GetAtomCharge(1), -0.5);
  EXPECT_DOUBLE_EQ(GetAtomCharge(2), s.EspCharge[2]);
  EXPECT_DOUBLE_EQ(GetAtomCharge(3), 0.4);
  EXPECT_DOUBLE_EQ(GetAtomCharge(4), 0.0);
  s.SpinCount = 2;
  ClearCharges();
  EXPECT_EQ(s.MullikenCount + s.EspCount + s.UserChargeCount + s.SpinCount, 0);
  EXPECT_DOUBLE_EQ(GetAtomCharge(1), 0.0);
  // Each pair is two names for a single variable, so writing through one name changes the other.
  EXPECT_EQ(&s.CellMode, &s.TranslationVectorCount);
  EXPECT_EQ(&s.MoFirstAlpha, &s.neigen1);
}

TEST_F(MoleculeStoreTest, AnglesDihedralsAndRotations) {
  buildSample();
  // The vertex is the middle of the three atoms, here the oxygen, and the result is in radians.
  EXPECT_NEAR(bangle(1, 2, 1, 3) * 180 / kPi, 104.52, 0.01);
  EXPECT_NEAR(Distance3D(1, 1, 2), 0.9572, 1e-12);
  // H-C-H of methane and an H-C...H dihedral of 120 degrees.
  EXPECT_NEAR(bangle(1, 7, 6, 8) * 180 / kPi, 109.4712, 1e-3);
  // The absolute value is taken because the sign depends on which way round the hydrogens lie, and
  // only the size matters here.
  EXPECT_NEAR(std::fabs(CalcDihedral(1, 7, 6, 8, 9)) * 180 / kPi, 120.0, 1e-6);
  EXPECT_EQ(bangle(1, 1, 1, 2), 0.0);  // coincident atoms: logged, 0
  // The sign convention: clockwise looking from b to c is positive.
  EXPECT_NEAR(dihedralOfPoints({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}) * 180 / kPi, 90.0,
              1e-12);

  // The arguments are x and then y, the reverse of std::atan2: the point (-1, 0) lies at 180
  // degrees.
  EXPECT_NEAR(ArcTan2Deg(-1, 0), 180.0, 1e-12);
  double x, y, z;
  // The results come first in the argument list and the angles are in degrees about x, y and z. A
  // quarter turn about z takes (1, 0, 0) to (0, 1, 0).
  RotateXYZ(x, y, z, 1, 0, 0, 0, 0, 90);
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(y, 1, 1e-12);
  RotateXYZ(x, y, z, 0, 1, 0, 90, 0, 0);
  EXPECT_NEAR(z, 1, 1e-12);

  MoleculeStore& s = Store();
  const double before[3] = {s.AtomX[5], s.AtomY[5], s.AtomZ[5]};
  // The combined call turns about x, then y, then z. Rotations do not commute, so undoing it takes
  // the opposite angles in the opposite order: z, y, x.
  RotateAtoms(10, 20, 30);
  RotateAtoms(0, 0, -30);
  RotateAtoms(0, -20, 0);
  RotateAtoms(-10, 0, 0);
  EXPECT_NEAR(s.AtomX[5], before[0], 1e-12);
  EXPECT_NEAR(s.AtomY[5], before[1], 1e-12);
  EXPECT_NEAR(s.AtomZ[5], before[2], 1e-12);
}

TEST_F(MoleculeStoreTest, CentresScaleAndGridBox) {
  MoleculeStore& s = Store();
  addAtom("O", 8, 0, 0, 0);
  addAtom("C", 6, 2, 0, 0);
  CalcGeometricCentre();
  // The geometric centre ignores mass, giving (0 + 2) / 2 = 1, while CenterMolecule weights by
  // mass and lands nearer the oxygen, at about 0.858.
  EXPECT_DOUBLE_EQ(s.CentreX, 1.0);
  CenterMolecule(0);
  EXPECT_NEAR(s.CentreX, 2 * 12.011 / (12.011 + 15.999), 1e-12);
  EXPECT_NEAR(s.TotalMass, 28.010, 1e-12);
  EXPECT_EQ(s.ElementAtomCount[6], 1);
  EXPECT_GT(s.MoleculeScale, 0.0);
  EXPECT_NEAR(
      RadiusOfGyration(),
      std::sqrt((15.999 * s.CentreX * s.CentreX + 12.011 * (2 - s.CentreX) * (2 - s.CentreX)) /
                28.010),
      1e-12);
  // With this flag set, CenterMolecule moves the atoms themselves, so the mass-weighted sum of x
  // becomes zero.
  s.CentreAtOrigin = true;
  CenterMolecule(0);
  EXPECT_NEAR(s.AtomX[1] * 15.999 + s.AtomX[2] * 12.011, 0.0, 1e-12);

  // ResetStore has to be followed by AllocAtomArrays before atoms are added again.
  ResetStore();
  AllocAtomArrays();
  addAtom("C", 6, 0, 0, 0);
  addAtom("C", 6, 4, 2, 1);
  double x0, y0, z0, spacing;
  int nx, ny, nz;
  // Mind the argument order: nz, ny, nx, and z0 after the spacing. The atoms span 4 by 2 by 1 Å,
  // and a margin of 3 on both sides makes the box 10 by 8 by 7. The longest edge gets the 41
  // points, hence a step of 10 / 40 = 0.25 Å, and the others follow: 8 / 0.25 + 1 = 33 and 7 /
  // 0.25 + 1 = 29. Origin and spacing come out divided by 0.529177.
  CalcGridBox(41, x0, y0, nz, ny, nx, spacing, z0, 3.0);
  EXPECT_NEAR(x0, -3.0 / 0.529177, 1e-9);
  EXPECT_NEAR(spacing, 10.0 / 40 / 0.529177, 1e-12);
  EXPECT_EQ(nx, 41);
  EXPECT_EQ(ny, 33);
  EXPECT_EQ(nz, 29);
  // The whole molecule shifts by atom 2's position, so atom 1 goes from x = 0 to -4.
  MoveAtomToOrigin(2);
  EXPECT_DOUBLE_EQ(s.AtomX[1], -4.0);
}

TEST_F(MoleculeStoreTest, BondsFromDistances) {
  buildSample();
  MakeBonds(0, 1);
  MoleculeStore& s = Store();
  // Two bonds in water, one in HCl and four in methane.
  EXPECT_EQ(s.BondCount, 2 + 1 + 4);
  EXPECT_NE(FindBond(1, 2), 0);
  // FindBond accepts the two atoms in either order and returns 0 when there is no bond.
  EXPECT_NE(FindBond(5, 4), 0);
  EXPECT_EQ(FindBond(1, 4), 0);
  EXPECT_EQ(CountAtomBondsOf(6), 4);
  std::vector<int> nb;
  EXPECT_EQ(FindNeighbours(6, nb), 4);
  EXPECT_EQ(FindHeavyNeighbours(6, nb), 0);
  EXPECT_EQ(FindHeavyNeighbours(7, nb), 1);
  CountAtomBonds();
  // CountAtomBonds leaves its result in AtomWork. MarkGroup writes its marks to the same array, so
  // a result must be read before the other function runs.
  EXPECT_EQ(s.AtomWork[1], 2);

  DeleteBondsOfAtom(6);
  EXPECT_EQ(s.BondCount, 3);
  // A negative first argument names an atom whose bonds are to be made again. The four methane
  // bonds return and the three others are not doubled: 3 + 4 = 7.
  MakeBonds(-6, 1);
  EXPECT_EQ(s.BondCount, 7);

  // Drop the HCl molecule (atoms 4 and 5) and renumber.
  std::vector<int> map{0, 1, 2, 3, 0, 0, 4, 5, 6, 7, 8};
  // The map is indexed by old number and gives the new one, with 0 for an atom that goes. A bond
  // with a dropped end disappears, so the HCl bond is lost and six remain, with no end above 8.
  RemapBonds(map, 10);
  EXPECT_EQ(s.BondCount, 6);
  for (int k = 1; k <= s.BondCount; ++k) EXPECT_LE(std::max(s.BondAtom1[k], s.BondAtom2[k]), 8);

  // While this is nonzero MakeBonds leaves the bond list alone. It must go back to 0 afterwards,
  // and since EXPECT_EQ does not leave the test on failure, the reset is reached either way.
  SuspendUpdates = 1;
  MakeBonds(0, 1);
  EXPECT_EQ(s.BondCount, 6);
  SuspendUpdates = 0;
}

TEST_F(MoleculeStoreTest, GridBondsEqualAllPairs) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> coordinate(0.0, 12.0);
  for (int i = 0; i < 1500; ++i)
    addAtom(i % 3 ? "C" : "H", i % 3 ? 6 : 1, coordinate(random), coordinate(random),
            coordinate(random));
  MakeBonds(0, 1);
  MoleculeStore& s = Store();
  // Pairs are stored lower number first, so a bond found once from each end would collapse into
  // one entry and show up as a set smaller than BondCount.
  std::set<std::pair<int, int>> grid;
  for (int k = 1; k <= s.BondCount; ++k)
    grid.insert(
        {std::min(s.BondAtom1[k], s.BondAtom2[k]), std::max(s.BondAtom1[k], s.BondAtom2[k])});
  EXPECT_EQ(static_cast<int>(grid.size()), s.BondCount);  // no bond twice
  std::set<std::pair<int, int>> pairs;
  for (int a = 1; a <= s.AtomCount; ++a)
    for (int b = a + 1; b <= s.AtomCount; ++b) {
      // The reference search applies the bond rule to each pair directly. The limit is inclusive:
      // a distance equal to the scaled sum of covalent radii counts as a bond.
      const double limit =
          BondFactor * (ElementCovRadius[s.AtomElement[a]] + ElementCovRadius[s.AtomElement[b]]);
      if (Distance3D(1, a, b) <= limit) pairs.insert({a, b});
    }
  // Without this check two empty sets would also compare equal.
  EXPECT_GT(pairs.size(), 100u);
  EXPECT_EQ(grid, pairs);
}

// A far atom makes the grid's box too large for one array of cells, so the cells go into
// a hash map; the bonds must come out in the same order either way.
TEST_F(MoleculeStoreTest, SparseAndDenseGridsFindBondsInTheSameOrder) {
  // Indexed by the flag: 0 for the dense grid, 1 for the sparse one. Vectors rather than sets,
  // because the order of the bonds and of their ends is part of what is compared.
  std::vector<std::pair<int, int>> found[2];
  for (const bool sparse : {false, true}) {
    ResetStore();
    AllocAtomArrays();
    AllocBondArrays();
    // The seed is the same in both rounds, so the first 800 atoms are identical.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(0.0, 10.0);
    for (int i = 0; i < 800; ++i)
      addAtom(i % 3 ? "C" : "H", i % 3 ? 6 : 1, coordinate(random), coordinate(random),
              coordinate(random));
    // Added last, so it changes no other atom's number, and too far away to bond with anything.
    if (sparse) addAtom("C", 6, 1e5, -1e5, 1e5);
    MakeBonds(0, 1);
    const MoleculeStore& s = Store();
    for (int k = 1; k <= s.BondCount; ++k)
      found[sparse].emplace_back(s.BondAtom1[k], s.BondAtom2[k]);
  }
  EXPECT_GT(found[0].size(), 100u);
  EXPECT_EQ(found[0], found[1]);
}

// A chain long enough to be reported on several times: the same bonds as MakeBonds, with the
// share searched rising from 0 and staying below 1.
TEST_F(MoleculeStoreTest, BondSearchReportsHowFarItGot) {
  // At a spacing of 1.5 Å an atom bonds only with its direct neighbours, since the next one along
  // is 3 Å away. A chain of 40,000 atoms therefore has 39,999 bonds.
  for (int i = 0; i < 40000; ++i) addAtom("C", 6, 1.5 * i, 0, 0);
  std::vector<double> shares;
  makeAllBonds([&](double share) { shares.push_back(share); });
  MoleculeStore& s = Store();
  EXPECT_EQ(s.BondCount, 39999);
  // An assertion that ends the test, because front() and back() are undefined on an empty vector.
  // Two reports are the least that can show a rise.
  ASSERT_GE(shares.size(), 2u);
  EXPECT_EQ(shares.front(), 0.0);
  for (std::size_t k = 1; k < shares.size(); ++k) EXPECT_GT(shares[k], shares[k - 1]);
  EXPECT_LT(shares.back(), 1.0);
}

TEST_F(MoleculeStoreTest, AromaticBondsAlternate) {
  for (int i = 0; i < 6; ++i)
    addAtom("C", 6, 1.39 * std::cos(i * kPi / 3), 1.39 * std::sin(i * kPi / 3), 0);
  // The remainder closes the ring: for i = 6 the partner is 6 % 6 + 1 = 1. Bond type 4 marks an
  // aromatic bond.
  for (int i = 1; i <= 6; ++i) addBond(i, i % 6 + 1, 4);
  EXPECT_TRUE(HasAromaticBonds());
  bond44to21();
  EXPECT_FALSE(HasAromaticBonds());
  MoleculeStore& s = Store();
  // Odd bonds become double and even ones single, so each carbon has exactly one double bond.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(s.BondType[i], i % 2 ? 2 : 1);
}

TEST_F(MoleculeStoreTest, MoleculesAndGroups) {
  buildSample();
  MakeBonds(0, 1);
  SplitIntoMolecules();
  MoleculeStore& s = Store();
  // Molecules are numbered in the order of their first atom: water 1, HCl 2, methane 3.
  EXPECT_EQ(s.nmols, 3);
  EXPECT_EQ(s.AtomMolecule[3], 1);
  EXPECT_EQ(s.AtomMolecule[5], 2);
  EXPECT_EQ(s.AtomMolecule[10], 3);
  EXPECT_EQ(CountMolecules(), 3);

  // The methyl side of C6 seen from H7: everything but H7.
  EXPECT_EQ(MarkGroup(7, 6), 0);
  // The walk starts at atom 6 and does not cross into atom 7, which leaves the carbon and
  // hydrogens 8 to 10. These get 1 in AtomWork and the count goes to MarkedCount.
  EXPECT_EQ(s.MarkedCount, 4);
  EXPECT_EQ(s.AtomWork[7], 0);
  EXPECT_EQ(s.AtomWork[8], 1);
  // Once an atom is marked by the user, MarkGroup returns 1 and takes the marked atoms as the
  // group, ignoring the atom it was given. The marks of the earlier call are cleared, as atom 6
  // shows.
  s.AtomMark[2] = 1;
  EXPECT_EQ(MarkGroup(0, 6), 1);
  EXPECT_EQ(s.MarkedCount, 1);
  EXPECT_EQ(s.AtomWork[2], 1);
  EXPECT_EQ(s.AtomWork[6], 0);
}

TEST_F(MoleculeStoreTest, MoleculeListLogsMassFormulaAndCentre) {
  buildSample();
  MakeBonds(0, 1);
  SplitIntoMolecules();
  std::vector<std::string> log;
  const int id = debugLogHandlers().add([&](const std::string& line) { log.push_back(line); });
  const std::vector<double> mass = SumMoleculeMasses();
  const std::vector<int> kind = ClassifyMolecules();
  const std::vector<TVector3> centre = CalcMoleculeCentroids();
  // Drops whatever the calls above may have logged, so that only the lines of ListMolecules are
  // counted.
  log.clear();
  ListMolecules();
  // The handler refers to the local log, so it is removed before the first ASSERT, which could
  // otherwise leave the test with the handler still registered.
  debugLogHandlers().remove(id);
  // Three molecules and the extra slot 0, so results can be indexed by molecule number.
  ASSERT_EQ(mass.size(), 4u);
  EXPECT_NEAR(mass[1], 15.999 + 2 * 1.008, 1e-9);
  EXPECT_NEAR(mass[3], 12.011 + 4 * 1.008, 1e-9);
  EXPECT_EQ(kind, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(moleculeFormula(1), "H2O");
  // Without carbon the elements go in alphabetical order, hence ClH; with carbon, C comes first
  // and H next.
  EXPECT_EQ(moleculeFormula(2), "ClH");
  EXPECT_EQ(moleculeFormula(3), "CH4");
  EXPECT_NEAR(centre[3].z, 10, 1e-12);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2], "molecule 3 atoms 5 mass 16.043 CH4 centre 0 0 10");
}

TEST_F(MoleculeStoreTest, BondOrdersFromTheElementPairs) {
  // Acetonitrile's C-C and C#N, a carbonyl C=O, and a nitro group drawn with single bonds,
  // whose nitrogen already has the three bonds of its valence: short as they are, its N-O
  // bonds stay single rather than make a five-valent nitrogen.
  ElementEntries.symbol[7] = "N";
  // The three groups lie 5 Å apart in y so that they do not disturb one another. The lengths that
  // decide are 2.62 - 1.46 = 1.16 for C-N and 1.21 for C-O.
  const int c1 = addAtom("C", 6, 0, 0, 0), c2 = addAtom("C", 6, 1.46, 0, 0),
            n = addAtom("N", 7, 2.62, 0, 0);
  const int c3 = addAtom("C", 6, 0, 5, 0), o = addAtom("O", 8, 1.21, 5, 0);
  // Both N-O distances are about 1.22, almost the carbonyl's length, so only the nitrogen's
  // valence can keep them single.
  const int nn = addAtom("N", 7, 0, 10, 0), o1 = addAtom("O", 8, 1.22, 10, 0),
            o2 = addAtom("O", 8, -0.6, 11.06, 0), c4 = addAtom("C", 6, -0.75, 8.7, 0);
  for (auto [a, b] : {std::pair{c1, c2}, {c2, n}, {c3, o}, {nn, o1}, {nn, o2}, {nn, c4}})
    addBond(a, b, 1);
  AssignBondOrders();
  MoleculeStore& s = Store();
  EXPECT_EQ(s.BondType[FindBond(c1, c2)], 1);
  EXPECT_EQ(s.BondType[FindBond(c2, n)], 3);
  EXPECT_EQ(s.BondType[FindBond(c3, o)], 2);
  EXPECT_EQ(s.BondType[FindBond(nn, o1)], 1);
  EXPECT_EQ(s.BondType[FindBond(nn, o2)], 1);
  EXPECT_EQ(s.BondType[FindBond(nn, c4)], 1);
}

TEST_F(MoleculeStoreTest, ZmatrixToDisplayAndBackToTheAnchor) {
  addAtom("O", 8, 0, 0, 0);
  addAtom("H", 1, 0.96, 0, 0);
  addAtom("H", 1, -0.24, 0.93, 0);
  StoreCartesianCopy();
  // Setting -1 here before xyzint leaves the choice of reference atoms to it.
  Store().AtomNA[2] = -1;
  xyzint();
  // Row 1 of AtomGeo is the distance to the first reference atom, so this stretches one O-H bond
  // from 0.96 to 1.5, and zmtxyz carries the change to the display coordinates.
  Store().AtomGeo[1][2] = 1.5;
  zmtxyz();
  EXPECT_NEAR(Distance3D(1, 1, 2), 1.5, 1e-9);
  MoleculeStore& s = Store();
  s.Atom1AnchorX = 1;
  s.Atom1AnchorY = 2;
  s.Atom1AnchorZ = 3;
  const double dx = s.AtomX[2] - s.AtomX[1];
  // The molecule is shifted as a whole to put atom 1 on the anchor, so differences between atoms
  // stay as they were.
  ReanchorMolecule();
  EXPECT_DOUBLE_EQ(s.AtomX[1], 1);
  EXPECT_DOUBLE_EQ(s.AtomZ[1], 3);
  EXPECT_NEAR(s.AtomX[2] - s.AtomX[1], dx, 1e-12);
}

TEST_F(MoleculeStoreTest, MarksAtomsStrictlyInsideTheRectangle) {
  MoleculeStore& s = Store();
  addAtom("C", 6, 1, 1, 0);    // inside
  addAtom("X", 109, 2, 2, 0);  // dummy: skipped
  addAtom("O", 8, 5, 1, 0);    // on the edge: outside
  addAtom("N", 7, 9, 9, 0);    // outside, marked before
  addAtom("Y", 0, 3, 3, 0);    // skipped
  s.AtomMark[4] = 1;
  s.DipoleX = 1;
  s.DipoleArrowShown = 1;
  UpdateDipoleArrow();
  // UpdateDipoleArrow has appended two atoms, 6 and 7, to the five added above.
  ASSERT_EQ(s.AtomCount, 7);
  // A projection that flips y as the screen does, with the arrow atoms inside the rectangle.
  const ScreenProjection project = [](int atom, double& x, double& y) {
    const MoleculeStore& st = Store();
    x = atom >= 6 ? 2.5 : st.AtomX[atom];
    y = atom >= 6 ? -2.5 : -st.AtomY[atom];
  };
  // The corners may come in any order; here the first x is the larger one. Atom 4 lies outside but
  // keeps its earlier mark, since the call adds marks and removes none. The arrow atoms project
  // inside and still stay unmarked.
  MarkAtomsInRect(5, -4, 0, 0, project);
  const int expected[] = {0, 1, 0, 0, 1, 0, 0, 0};
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(s.AtomMark[i], expected[i]) << "atom " << i;
}

TEST_F(MoleculeStoreTest, ZmatrixRoundTrip) {
  buildSample();
  MoleculeStore& s = Store();
  StoreCartesianCopy();
  s.AtomNA[2] = -1;
  xyzint();
  EXPECT_NEAR(s.AtomGeo[1][2], 0.9572, 1e-12);
  EXPECT_NEAR(s.AtomGeo[2][3], 104.52, 0.01);
  // A reference must have a lower number than the atom it places, because gmetry builds the atoms
  // in order.
  for (int i = 2; i <= s.AtomCount; ++i) EXPECT_LT(s.AtomNA[i], i);
  // gmetry rebuilds AtomCoord and leaves the display coordinates alone, so these still hold the
  // original geometry to compare with. A first argument of 0 reads the rebuilt copy, 1 the
  // display.
  gmetry();
  // Rigid motion only: every distance and the handedness stay.
  for (int a = 1; a <= s.AtomCount; ++a)
    for (int b = a + 1; b <= s.AtomCount; ++b) {
      const double d0 =
          PointDistance(s.AtomX[a], s.AtomY[a], s.AtomZ[a], s.AtomX[b], s.AtomY[b], s.AtomZ[b]);
      EXPECT_NEAR(Distance3D(0, a, b), d0, 1e-9) << a << "-" << b;
    }
  // Distances are the same in a mirror image, so the signed dihedral is what shows that the
  // handedness survived.
  EXPECT_NEAR(CalcDihedral(0, 7, 6, 8, 9), CalcDihedral(1, 7, 6, 8, 9), 1e-9);
  EXPECT_NEAR(s.AtomCoord[1][1], 0.0, 1e-15);
  EXPECT_NEAR(s.AtomCoord[2][2], 0.0, 1e-15);
  EXPECT_NEAR(s.AtomCoord[3][3], 0.0, 1e-15);

  // A Z-matrix given by hand: hydrogen peroxide with a dihedral of +120 degrees.
  ResetStore();
  AllocAtomArrays();
  for (const char* symbol : {"O", "O", "H", "H"})
    addAtom(symbol, symbol[0] == 'O' ? 8 : 1, 0, 0, 0);
  // Row i - 1 describes atom i, with angles in degrees. The last row places atom 4 at 0.97 from
  // atom 2, at 100 degrees to atom 1 and turned 120 degrees from atom 3. Unused references are 0.
  const struct {
    int na, nb, nc;
    double r, angle, dihedral;
  } zmat[] = {{0, 0, 0, 0, 0, 0},
              {1, 0, 0, 1.45, 0, 0},
              {1, 2, 0, 0.97, 100, 0},
              {2, 1, 3, 0.97, 100, 120}};
  for (int i = 1; i <= 4; ++i) {
    const auto& z = zmat[i - 1];
    s.AtomNA[i] = z.na;
    s.AtomNB[i] = z.nb;
    s.AtomNC[i] = z.nc;
    s.AtomGeo[1][i] = z.r;
    s.AtomGeo[2][i] = z.angle;
    s.AtomGeo[3][i] = z.dihedral;
  }
  gmetry();
  EXPECT_NEAR(Distance3D(0, 2, 4), 0.97, 1e-12);
  EXPECT_NEAR(bangle(0, 1, 2, 4) * 180 / kPi, 100.0, 1e-9);
  EXPECT_NEAR(CalcDihedral(0, 3, 1, 2, 4) * 180 / kPi, 120.0, 1e-9);
  EXPECT_NEAR(s.AtomCoord[3][3], 0.0, 1e-15);
  EXPECT_GT(s.AtomCoord[2][3], 0.0);
  xyzint();
  EXPECT_NEAR(s.AtomGeo[3][4], 120.0, 1e-9);

  s.AtomNA[3] = 9;  // not an earlier atom
  EXPECT_THROW(gmetry(), RangeError);
}

// Past a few hundred atoms the references come from a grid of cells, not from a scan of every
// earlier atom; they must be the very atoms the scan picks, ties (a lattice, a flat layer,
// fragments far apart) going to the lower number as before.
TEST_F(MoleculeStoreTest, ZmatrixReferencesOfALargeMoleculeAreTheScansOnes) {
  struct Case {
    const char* label;
    std::function<std::array<double, 3>(int)> place;
  };
  std::mt19937 random(11);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  // 700 atoms are enough to reach the grid search. The lattice and the layer give many equal
  // distances, the jittered box few, and the layer also puts every 50th atom 400 Å away.
  const Case cases[] = {
      {"lattice with equal distances",
       [](int i) {
         return std::array<double, 3>{1.5 * (i % 9), 1.5 * (i / 9 % 9), 1.5 * (i / 81)};
       }},
      {"jittered box",
       [&](int i) {
         return std::array<double, 3>{1.4 * (i % 10) + jitter(random),
                                      1.4 * (i / 10 % 10) + jitter(random),
                                      1.4 * (i / 100) + jitter(random)};
       }},
      {"flat layer with a far fragment",
       [](int i) {
         const double far = i % 50 == 0 ? 400.0 : 0.0;
         return std::array<double, 3>{1.2 * (i % 25) + far, 1.3 * (i / 25), 0.0};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ResetStore();
    AllocAtomArrays();
    for (int i = 0; i < 700; ++i) {
      const auto p = c.place(i);
      addAtom("C", 6, p[0], p[1], p[2]);
    }
    MoleculeStore& s = Store();
    StoreCartesianCopy();
    s.AtomNA[2] = -1;
    xyzint();
    const auto at = [&s](int j) {
      return std::array<double, 3>{s.AtomCoord[1][j], s.AtomCoord[2][j], s.AtomCoord[3][j]};
    };
    const auto d2 = [&](int j, const std::array<double, 3>& to) {
      const auto p = at(j);
      return (p[0] - to[0]) * (p[0] - to[0]) + (p[1] - to[1]) * (p[1] - to[1]) +
             (p[2] - to[2]) * (p[2] - to[2]);
    };
    // The scan: the first of the nearest earlier atoms that the condition allows.
    const auto scan = [&](const std::array<double, 3>& to, int before,
                          const std::function<bool(int)>& allowed) {
      // 0 stands for no atom found yet. The strict comparison keeps the earlier atom on a tie,
      // which is the rule the grid search has to reproduce.
      int best = 0;
      for (int j = 1; j < before; ++j)
        if (allowed(j) && (best == 0 || d2(j, to) < d2(best, to))) best = j;
      return best;
    };
    int mismatches = 0;
    for (int i = 2; i <= s.AtomCount; ++i) {
      const int a = scan(at(i), i, [](int) { return true; });
      // The second reference is the atom nearest to the first reference, not to atom i, and must
      // differ from it. Atom 2 has only one earlier atom, so its second reference is 0.
      const int b = i > 2 ? scan(at(a), i, [a](int j) { return j != a; }) : 0;
      mismatches += s.AtomNA[i] != a || s.AtomNB[i] != b;
    }
    EXPECT_EQ(mismatches, 0);
  }
}

// RegenerateZmatrix leaves the Z-matrix owed. Whatever comes first (an ask for one early atom,
// the display coordinates copied over the Cartesian copy, a renumbering, a deletion, the store
// copied and put back) meets the Z-matrix that making it at once would have given.
TEST_F(MoleculeStoreTest, AnOwedZmatrixIsTheOneMadeAtOnce) {
  // The generator is seeded inside the lambda, so both builds of a case start from the same atoms.
  const auto build = [] {
    ResetStore();
    AllocAtomArrays();
    std::mt19937 random(5);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    // Past the atoms made one by one, so the grid's pass is met too.
    for (int i = 0; i < 400; ++i)
      addAtom("C", 6, 1.4 * (i % 8) + jitter(random), 1.4 * (i / 8 % 8) + jitter(random),
              1.4 * (i / 64) + jitter(random));
    RegenerateZmatrix();
  };
  const auto zmatrix = [] {
    const MoleculeStore& s = Store();
    std::vector<double> values;
    for (int i = 1; i <= s.AtomCount; ++i)
      values.insert(values.end(), {double(s.AtomNA[i]), double(s.AtomNB[i]), double(s.AtomNC[i]),
                                   s.AtomGeo[1][i], s.AtomGeo[2][i], s.AtomGeo[3][i]});
    return values;
  };
  struct Case {
    const char* label;
    std::function<void()> first;
  };
  const Case cases[] = {
      {"nothing", [] {}},
      {"an early atom asked for", [] { (void)Store().AtomNC[6]; }},
      {"the display coordinates moved into the Cartesian copy",
       [] {
         MoleculeStore& s = Store();
         for (int i = 1; i <= s.AtomCount; ++i) s.AtomX[i] += 0.01 * (i % 7);
         StoreCartesianCopy();
       }},
      {"the atoms renumbered backwards",
       [] {
         const int n = Store().AtomCount;
         std::vector<int> map(static_cast<std::size_t>(n) + 1, 0);
         for (int i = 1; i <= n; ++i) map[static_cast<std::size_t>(i)] = n + 1 - i;
         permuteAtoms(map);
       }},
      {"an atom deleted",
       [] {
         const int n = Store().AtomCount;
         std::vector<int> map(static_cast<std::size_t>(n) + 1, 0);
         for (int i = 1, next = 0; i <= n; ++i)
           map[static_cast<std::size_t>(i)] = i == 9 ? 0 : ++next;
         compactAtoms(map);
       }},
      {"the store copied, its Cartesian copy moved and the copy put back",
       [] {
         MoleculeStore& s = Store();
         // Copies only the StoreData part of the store, and the assignment below puts back just
         // that part. The Z-matrix still owed has to travel with the copy and be worked out from
         // the coordinates kept in it.
         const StoreData kept = s;
         for (int i = 1; i <= s.AtomCount; ++i) s.AtomCoord[1][i] += 1.0;
         static_cast<StoreData&>(s) = kept;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    build();
    // The reference run settles the Z-matrix before the action; the second run does the action
    // while it is still owed.
    settleZmatrix();
    c.first();
    const std::vector<double> atOnce = zmatrix();
    build();
    // Makes sure the second run really starts with the Z-matrix unmade; otherwise both runs would
    // test the same path.
    EXPECT_TRUE(zmatrixOwed(Store().AtomCount));
    c.first();
    // The values are compared exactly, without a tolerance: the delayed calculation must give
    // identical numbers.
    EXPECT_EQ(zmatrix(), atOnce);
  }
}

}  // namespace
}  // namespace model
