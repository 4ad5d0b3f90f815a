/*
 * Builds small crystals with TCrystalMaker and checks the atom groups it leaves in the TCrystal. A
 * test fills m_FracAsym with fractional coordinates, sets the cell, group, repeats or cutting
 * plane, and calls Execute, which writes m_FracSymm in fractions of the cell and m_CartSymm in Å.
 * The lattice transforms and centring deletions are called after an Execute, on the crystal it has
 * built. The maker is const, so what changes from case to case sits in the crystal, and settings a
 * test leaves alone keep their TCrystal defaults: group 1, one cell along each axis and far-face
 * images on.
 */
#include "crystal/crystal_maker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace crystal {
namespace {

using model::TAtom;
using model::TFormula;
using model::TGroup;
using model::TSymOper;

// With the default edge a fraction of 0.1 is 0.5 Å, which is how the Cartesian numbers in the
// tests below follow from the fractional ones.
TCrystal cubicCell(double a = 5.0) {
  TCrystal c;
  c.SetConstants(a, a, a, 90, 90, 90);
  return c;
}

// The name and the occupancy of 0.75 differ from the empty name and 1.0 expected on generated
// atoms, so a test can tell the given atom from an image of it.
TAtom named(int number, double x, double y, double z, const std::string& name = "X1") {
  TAtom a = TAtom::Create(number, x, y, z);
  a.m_name = name;
  a.m_occupancy = 0.75;
  return a;
}

// x + dx, y, z: a translation along a.
TSymOper shiftAlongA(double dx) {
  // The first three arguments are the coefficients of x, y and z, and the last three carry the
  // translation: 1, dx, 1 in the moving row against 0, 0, 1 in the two fixed ones.
  return TSymOper::Create(TFormula::Create(1, 0, 0, 1, dx, 1), TFormula::Create(0, 1, 0, 0, 0, 1),
                          TFormula::Create(0, 0, 1, 0, 0, 1));
}

// Compares plain coordinates without wrapping, so an atom at x = 1 does not pass for its periodic
// image at x = 0.
void expectAt(const TAtom& a, double x, double y, double z) {
  EXPECT_NEAR(a.m_position.x, x, 1e-12);
  EXPECT_NEAR(a.m_position.y, y, 1e-12);
  EXPECT_NEAR(a.m_position.z, z, 1e-12);
}

// A coordinate of 0 puts the atom on a cell face and adds an image on the opposite face, so the
// count doubles for each zero: 2 on a face, 4 on an edge, 8 at the corner. The given atom stays
// first and keeps its name; the images follow it.
TEST(CrystalMakerTest, BuildsOfOneAtom) {
  struct Case {
    const char* label;
    TVector3 position;
    // True takes the operators from the space group tables, false from m_SymOpers. With that list
    // empty the atom itself must still come out once.
    bool hardCode;
    // True leaves out the images on the far faces, so the atom at x = 0 stays alone.
    bool deleteBoundary;
    int symmetricCount;
  };
  const Case cases[] = {
      {"P 1, general position", {0.25, 0.25, 0.25}, true, false, 1},
      {"own operators, none given", {0.25, 0.25, 0.25}, false, false, 1},
      {"on the face x = 0", {0, 0.3, 0.4}, true, false, 2},
      {"on the face, far faces off", {0, 0.3, 0.4}, true, true, 1},
      {"on an edge", {0, 0, 0.4}, true, false, 4},
      {"at the corner", {0, 0, 0}, true, false, 8},
  };
  const TCrystalMaker maker;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TCrystal crystal = cubicCell();
    crystal.m_bHardCode = c.hardCode;
    crystal.m_bDeleteBoundary = c.deleteBoundary;
    crystal.m_FracAsym.Add(named(6, c.position.x, c.position.y, c.position.z));
    maker.Execute(crystal);
    // Stops the test on a wrong count, because the loop below indexes up to symmetricCount.
    ASSERT_EQ(crystal.m_FracSymm.GetCount(), c.symmetricCount);
    EXPECT_FALSE(crystal.m_FracSymm.Item(0).m_replicated);
    EXPECT_EQ(crystal.m_FracSymm.Item(0).m_name, "X1");
    for (int i = 1; i < c.symmetricCount; ++i) {
      const TAtom& copy = crystal.m_FracSymm.Item(i);
      EXPECT_TRUE(copy.m_replicated);
      EXPECT_EQ(copy.m_name, "") << "far-face images are made new";
      EXPECT_EQ(copy.m_occupancy, 1.0);
      EXPECT_EQ(copy.m_number, 6);
    }
    EXPECT_EQ(crystal.m_CartSymm.GetCount(), c.symmetricCount);
    EXPECT_EQ(crystal.m_TempWork.GetCount(), c.symmetricCount);
  }
  TCrystal face = cubicCell();
  face.m_FracAsym.Add(named(6, 0, 0.3, 0.4));
  maker.Execute(face);
  // The image sits at x = 1 rather than being wrapped back to 0, and a fraction of 1 is 5 Å in
  // this cell.
  expectAt(face.m_FracSymm.Item(1), 1, 0.3, 0.4);
  EXPECT_NEAR(face.m_CartSymm.Item(1).m_position.x, 5.0, 1e-12);
}

// Coordinates are brought into a cell that starts slightly below 0 and ends equally far below 1.
// So 0.999995 becomes -0.000005, next to the atoms at 0, instead of staying at the far face, and
// -1.3 gains 2 to become 0.7.
TEST(CrystalMakerTest, WrapsIntoTheCell) {
  struct Case {
    double x;
    double wrapped;
  };
  // 1e9 + 0.5 is exactly representable as a double, so the wrapped 0.5 can be checked as tightly
  // as the small values.
  const Case cases[] = {{0.999995, -0.000005}, {-1.3, 0.7}, {2.25, 0.25}, {1e9 + 0.5, 0.5}};
  const TCrystalMaker maker;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    TCrystal crystal = cubicCell();
    crystal.m_bDeleteBoundary = true;
    crystal.m_FracAsym.Add(named(8, c.x, 0.5, 0.5));
    maker.Execute(crystal);
    // Execute writes the wrapped position back into the asymmetric unit as well, so the input
    // group is changed by a build.
    EXPECT_NEAR(crystal.m_FracAsym.Item(0).m_position.x, c.wrapped, 1e-9);
    EXPECT_NEAR(crystal.m_FracSymm.Item(0).m_position.x, c.wrapped, 1e-9);
  }
}

// The identity and a small shift give two images of one atom, dx apart, and the count shows
// whether they were merged. 0.04 of a 5 Å cell and 0.005 of a 40 Å cell are both 0.2 Å, yet the
// first pair stays two and the second becomes one; a change to the closeness test has to satisfy
// both.
TEST(CrystalMakerTest, MergesCoincidentImages) {
  struct Case {
    const char* label;
    int group;
    // The images lie at x and x + dx. For 0.0005 and -0.001 the second is at -0.0005, which wraps
    // to 0.9995, so the pair is found only if distance is measured across the cell face.
    double x;
    double dx;
    int kept;
    double cell = 5.0;
  };
  const Case cases[] = {
      {"0.02 apart", 2, 0.3, 0.02, 1},
      {"0.04 apart", 2, 0.3, 0.04, 2},
      {"either side of a cell face", 2, 0.0005, -0.001, 1},
      {"either side of a face of a 40 Å cell", 2, 0.002, -0.004, 1, 40.0},
      {"group 1 with the file's own operators", 1, 0.3, 0.02, 1},
      // Close in fractions, but a C-H bond apart in a large cell.
      {"1.09 Å apart in a 40 Å cell", 2, 0.3, 1.09 / 40, 2, 40.0},
      {"0.2 Å apart in a 40 Å cell", 2, 0.3, 0.2 / 40, 1, 40.0},
  };
  const TCrystalMaker maker;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TCrystal crystal = cubicCell(c.cell);
    // Makes the two operators below the whole symmetry. Were the inversion of group 2 added, the
    // atom at 0.3 would also appear near 0.7 and the counts would be higher.
    crystal.m_bHardCode = false;
    crystal.m_iSG = c.group;
    crystal.m_bDeleteBoundary = true;
    crystal.m_SymOpers = {TSymOper::Identity(), shiftAlongA(c.dx)};
    crystal.m_FracAsym.Add(named(8, c.x, 0.5, 0.5));
    maker.Execute(crystal);
    EXPECT_EQ(crystal.m_FracSymm.GetCount(), c.kept);
  }
  // Built from the tables, P 1 compares nothing: two atoms of the asymmetric unit 0.02
  // apart both stay.
  TCrystal p1 = cubicCell();
  p1.m_bDeleteBoundary = true;
  p1.m_FracAsym.Add(named(8, 0.3, 0.5, 0.5));
  p1.m_FracAsym.Add(named(8, 0.32, 0.5, 0.5));
  maker.Execute(p1);
  EXPECT_EQ(p1.m_FracSymm.GetCount(), 2);
}

// The counts are those of the special positions: 4 Na and 4 Cl, 8 Si, 2 Ti and 4 O, and 4 for a
// general position in P 21/c. Coincident images must therefore merge. A cubic cell serves for all
// the groups, since the operators act on fractions.
TEST(CrystalMakerTest, ExpandsBySpaceGroupIntoUniqueSites) {
  struct Case {
    const char* label;
    int group;
    // Chooses the origin for group 227. The Si atom is at 0 in one setting and at 1/8 in the
    // other, and both must give the same 8 sites.
    int setting;
    std::vector<TAtom> asymmetric;
    int sites;
  };
  const Case cases[] = {
      {"NaCl F m -3 m", 225, 1, {named(11, 0, 0, 0, "Na"), named(17, 0.5, 0.5, 0.5, "Cl")}, 8},
      {"Si F d -3 m origin 1", 227, 1, {named(14, 0, 0, 0, "Si")}, 8},
      {"Si F d -3 m origin 2", 227, 2, {named(14, 0.125, 0.125, 0.125, "Si")}, 8},
      {"rutile P 42/m n m", 136, 1, {named(22, 0, 0, 0, "Ti"), named(8, 0.305, 0.305, 0, "O")}, 6},
      {"P 21/c general", 14, 1, {named(6, 0.1, 0.2, 0.3, "C1")}, 4},
  };
  const TCrystalMaker maker;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TCrystal crystal = cubicCell();
    crystal.m_iSG = c.group;
    crystal.m_iSt = c.setting;
    crystal.m_bDeleteBoundary = true;
    for (const TAtom& a : c.asymmetric) crystal.m_FracAsym.Add(a);
    maker.Execute(crystal);
    EXPECT_EQ(crystal.m_FracSymm.GetCount(), c.sites);
    for (int i = 0; i < crystal.m_FracSymm.GetCount(); ++i) {
      const TVector3& p = crystal.m_FracSymm.Item(i).m_position;
      // The same half-open range as in the wrapping test: a site may be a hair below 0 but not
      // within 1e-5 of 1.
      for (double v : {p.x, p.y, p.z}) EXPECT_TRUE(v >= -1e-5 && v < 1 - 1e-5) << v;
      // The given atoms come first, in their own order, and the flag marks the sites that symmetry
      // added after them.
      EXPECT_EQ(crystal.m_FracSymm.Item(i).m_replicated,
                i >= static_cast<int>(c.asymmetric.size()));
    }
  }
}

TEST(CrystalMakerTest, RepeatsShiftsAndCentresTheBlock) {
  const TCrystalMaker maker;
  TCrystal crystal = cubicCell();
  crystal.m_bDeleteBoundary = true;
  crystal.m_FracAsym.Add(named(6, 0.6, 0.2, 0.3));
  crystal.m_FracAsym.Add(named(8, 0.1, 0.7, 0.4));
  crystal.m_nA = 2;
  crystal.m_nC = 3;
  maker.Execute(crystal);
  // Two atoms times 2 · 1 · 3 cells. For index 11 the formula below gives ((2·2·1) + 0·2 + 1)·2 +
  // 1, the second atom moved by one cell along a and two along c.
  ASSERT_EQ(crystal.m_FracSymm.GetCount(), 12);
  // Atom i moved by (ka, kb, kc) at ((kc·nA·nB) + kb·nA + ka)·n + i.
  expectAt(crystal.m_FracSymm.Item(2), 1.6, 0.2, 0.3);
  expectAt(crystal.m_FracSymm.Item(3), 1.1, 0.7, 0.4);
  expectAt(crystal.m_FracSymm.Item(11), 1.1, 0.7, 2.4);

  TCrystal shifted = cubicCell();
  shifted.m_bDeleteBoundary = true;
  shifted.m_FracAsym.Add(named(6, 0.6, 0.2, 0.3));
  // 0.6 + 0.5 = 1.1 wraps to 0.1 in m_FracSlide, while m_FracSymm keeps the unshifted 0.6.
  shifted.m_vShift = TVector3::Create(0.5, 0, 0);
  maker.Execute(shifted);
  ASSERT_EQ(shifted.m_FracSlide.GetCount(), 1);
  expectAt(shifted.m_FracSlide.Item(0), 0.1, 0.2, 0.3);
  expectAt(shifted.m_FracSymm.Item(0), 0.6, 0.2, 0.3);

  TCrystal even = cubicCell();
  even.m_bDeleteBoundary = true;
  // Two cells per axis now run from -1 to 1, so the first copy is moved by -1 along all three axes
  // and the last one is the given atom's own place.
  even.m_bEvenRepeat = true;
  even.m_nA = even.m_nB = even.m_nC = 2;
  even.m_FracAsym.Add(named(6, 0.6, 0.2, 0.3));
  maker.Execute(even);
  ASSERT_EQ(even.m_FracSymm.GetCount(), 8);
  expectAt(even.m_FracSymm.Item(0), -0.4, -0.8, -0.7);
  expectAt(even.m_FracSymm.Item(7), 0.6, 0.2, 0.3);

  // The far face of a centred block: x = 1 for two cells (-1 .. 1), x = 2 for three (-1 .. 2).
  for (const auto& [count, face] : {std::pair{2, 1.0}, std::pair{3, 2.0}}) {
    SCOPED_TRACE(count);
    TCrystal centred = cubicCell();
    centred.m_bEvenRepeat = true;
    centred.m_nA = count;
    centred.m_FracAsym.Add(named(6, 0, 0.5, 0.5));
    maker.Execute(centred);
    // One atom per cell plus a single image closing the block, which is stored last.
    ASSERT_EQ(centred.m_FracSymm.GetCount(), count + 1);
    expectAt(centred.m_FracSymm.Item(count), face, 0.5, 0.5);
  }
}

TEST(CrystalMakerTest, CutByPlaneKeepsOneSideOfTheSlab) {
  // A (001) plane through z = 2.5 Å of a 5 Å cube, travelling from z = 0.5 to z = 2.5 Å.
  TCrystal crystal = cubicCell();
  crystal.m_bDeleteBoundary = true;
  for (double z : {0.05, 0.15, 0.45, 0.7}) crystal.m_FracAsym.Add(named(6, 0.5, 0.5, z));
  crystal.m_Miller.m_vMiller = TVector3::Create(0, 0, 0.2);
  // Seen from the origin at (2.5, 2.5), the two directions and their negatives point to the four
  // corners of the cube's section, so the rectangle leaves out none of the four atoms, which all
  // stand at its centre.
  crystal.m_Miller.m_vDir1 = TVector3::Create(2.5, -2.5, 0);
  crystal.m_Miller.m_vDir2 = TVector3::Create(2.5, 2.5, 0);
  crystal.m_Miller.m_vPlaneOrigin = TVector3::Create(2.5, 2.5, 2.5);
  crystal.m_Miller.m_vMin = TVector3::Create(0, 0, 0.5);
  crystal.m_Miller.m_vMax = TVector3::Create(0, 0, 2.5);
  crystal.m_bCut = true;
  const TCrystalMaker maker;

  struct Case {
    bool positive;
    std::vector<bool> visible;  // z = 0.25, 0.75, 2.25, 3.5 Å
  };
  // The slab is as thick as the plane's travel, 2 Å (not |m_vMax − 2·m_vMin|, 1.5 Å): below
  // the plane for the positive side, above it otherwise.
  for (const Case& c :
       {Case{true, {false, true, true, false}}, Case{false, {false, false, false, true}}}) {
    SCOPED_TRACE(c.positive);
    crystal.m_bPositiveSelect = c.positive;
    // The same crystal is built again for the second case, so visibility has to be worked out
    // afresh: the atom at 3.5 Å is hidden in the first build and must be shown in the second.
    maker.Execute(crystal);
    ASSERT_EQ(crystal.m_CartSymm.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(crystal.m_CartSymm.Item(i).m_visible, c.visible[static_cast<std::size_t>(i)]) << i;
    }
  }
  // Outside the plane's rectangle nothing is kept.
  crystal.m_Miller.m_vDir1 = TVector3::Create(0.1, -0.1, 0);
  crystal.m_Miller.m_vDir2 = TVector3::Create(0.1, 0.1, 0);
  // Moves the atom at height 0.75 Å to x = 4.5 Å, 2 Å from the plane's origin. Its height is still
  // inside the slab, so only the rectangle can hide it, while the next atom stays at the centre
  // and visible.
  crystal.m_FracAsym.Item(1).m_position.x = 0.9;
  crystal.m_bPositiveSelect = true;
  maker.Execute(crystal);
  EXPECT_FALSE(crystal.m_CartSymm.Item(1).m_visible);
  EXPECT_TRUE(crystal.m_CartSymm.Item(2).m_visible);
}

// Compares the cut with a direct height test on 27 atoms in a 3 × 3 × 3 grid. For (0, 0, 1) the
// plane stands at 3 Å, with layers at 0.83, 2.5 and 4.17 Å, so 18 atoms are below and 9 above. In
// none of the three directions does an atom lie on the plane, so it does not matter that both
// comparisons include equality.
TEST(CrystalMakerTest, CutsSimpleCubicCellsAlongMillerPlanes) {
  struct Case {
    int h, k, l;
  };
  const TCrystalMaker maker;
  const double fractions[] = {1.0 / 6, 0.5, 5.0 / 6};
  for (const Case& c : {Case{0, 0, 1}, Case{1, 1, 0}, Case{1, 1, 1}}) {
    for (bool positive : {true, false}) {
      SCOPED_TRACE(std::to_string(c.h) + std::to_string(c.k) + std::to_string(c.l) +
                   (positive ? " below" : " above"));
      TCrystal crystal = cubicCell();
      crystal.m_bDeleteBoundary = true;
      for (double x : fractions) {
        for (double y : fractions) {
          for (double z : fractions) crystal.m_FracAsym.Add(named(6, x, y, z));
        }
      }
      // The plane travels from the lowest to the highest cell corner along its normal and
      // stands at 60 per cent of the way.
      const TVector3 normal = TVector3::Create(c.h, c.k, c.l).GetNormalized();
      crystal.m_Miller.m_m1 = c.h;
      crystal.m_Miller.m_m2 = c.k;
      crystal.m_Miller.m_m3 = c.l;
      crystal.m_Miller.m_vMin = model::kZeroVector;
      // The cell corner farthest along the normal; an axis with index 0 contributes nothing,
      // giving (5, 5, 0) for (1, 1, 0).
      crystal.m_Miller.m_vMax =
          TVector3::Create(5.0 * (c.h != 0), 5.0 * (c.k != 0), 5.0 * (c.l != 0));
      crystal.m_Miller.m_dPlanePos = 60;
      // The previous test sets the normal, directions and plane origin by hand; here they are
      // derived, so the indices, limits and position must be in place before this call.
      crystal.CalcExtra();
      crystal.m_bCut = true;
      crystal.m_bPositiveSelect = positive;
      maker.Execute(crystal);
      // The product of two vectors is their dot product, so this is 60 per cent of the travel
      // measured along the unit normal.
      const double level = 0.6 * (crystal.m_Miller.m_vMax * normal);
      int expected = 0;
      int visible = 0;
      for (const TAtom& a : crystal.m_CartSymm) {
        const double height = a.m_position * normal;
        const bool inside = positive ? height <= level : height >= level;
        expected += inside;
        visible += a.m_visible;
        EXPECT_EQ(a.m_visible, inside)
            << a.m_position.x << " " << a.m_position.y << " " << a.m_position.z;
      }
      EXPECT_EQ(visible, expected);
      // Both sides must hold some atoms, so a cut that shows everything or nothing cannot pass.
      EXPECT_GT(visible, 0);
      EXPECT_LT(visible, 27);
    }
  }
}

// Passing the crystal's own lattice vectors leaves the cell as it was but replaces the single atom
// by the 4 sites of P 21/c. The new asymmetric unit is made of fresh atoms, without names and with
// full occupancy.
TEST(CrystalMakerTest, IdentityTransformKeepsOneCellAsAsymmetricUnit) {
  const TCrystalMaker maker;
  TCrystal crystal;
  crystal.SetConstants(4, 5, 6, 90, 100, 90);
  crystal.m_iSG = 14;
  crystal.m_FracAsym.Add(named(6, 0.1, 0.2, 0.3, "C1"));
  maker.Execute(crystal);
  const int sites = 4;
  TVector3 A = crystal.m_vA;
  TVector3 B = crystal.m_vB;
  TVector3 C = crystal.m_vC;
  maker.ExpandTransformLattice(crystal, A, B, C);
  ASSERT_EQ(crystal.m_FracAsym.GetCount(), sites);
  for (const TAtom& a : crystal.m_FracAsym) {
    EXPECT_EQ(a.m_name, "");
    EXPECT_EQ(a.m_occupancy, 1.0);
  }
  EXPECT_NEAR(crystal.GetAA(), 4, 1e-9);
  EXPECT_NEAR(crystal.GetCC(), 6, 1e-9);
  EXPECT_NEAR(crystal.GetBE(), 100, 1e-9);
  EXPECT_EQ(crystal.m_nA, 1);
  // The symmetric group is left empty, so Execute has to run again before it is read.
  EXPECT_EQ(crystal.m_FracSymm.GetCount(), 0);
}

// With far-face images off, a face-centred cell holds 4 lattice points and a body-centred one 2.
// Dropping those related by the centring leaves one, and the deletions need the expanded atoms, so
// Execute comes first.
TEST(CrystalMakerTest, DeletesCentringPoints) {
  const TCrystalMaker maker;
  TCrystal fcc = cubicCell();
  fcc.m_iSG = 225;
  fcc.m_bDeleteBoundary = true;
  fcc.m_FracAsym.Add(named(29, 0, 0, 0, "Cu"));
  maker.Execute(fcc);
  ASSERT_EQ(fcc.m_FracSymm.GetCount(), 4);
  maker.DeleteFPoints(fcc);
  ASSERT_EQ(fcc.m_FracAsym.GetCount(), 1);
  expectAt(fcc.m_FracAsym.Item(0), 0, 0, 0);

  TCrystal bcc = cubicCell();
  bcc.m_iSG = 229;
  bcc.m_bDeleteBoundary = true;
  bcc.m_FracAsym.Add(named(26, 0, 0, 0, "Fe"));
  maker.Execute(bcc);
  ASSERT_EQ(bcc.m_FracSymm.GetCount(), 2);
  maker.DeleteIPoints(bcc);
  EXPECT_EQ(bcc.m_FracAsym.GetCount(), 1);
}

// The first build wraps 1.1 to 0.1 and -0.25 to 0.75 in the asymmetric unit, so the second starts
// from different input and must still arrive at the same atoms.
TEST(CrystalMakerTest, BuildingTwiceGivesTheSameCrystal) {
  const TCrystalMaker maker;
  TCrystal crystal = cubicCell();
  crystal.m_iSG = 62;
  crystal.m_nB = 2;
  crystal.m_FracAsym.Add(named(6, 1.1, -0.25, 0.3));
  maker.Execute(crystal);
  // A copy, because the next Execute fills m_FracSymm again.
  const TGroup<TAtom> first = crystal.m_FracSymm;
  maker.Execute(crystal);
  EXPECT_EQ(crystal.m_FracSymm, first);
}

TEST(CrystalMakerTest, RejectsBadInput) {
  const TCrystalMaker maker;
  TCrystal notANumber = cubicCell();
  notANumber.m_FracAsym.Add(named(6, std::numeric_limits<double>::quiet_NaN(), 0, 0));
  EXPECT_THROW(maker.Execute(notANumber), std::invalid_argument);

  TCrystal flat = cubicCell();
  flat.m_FracAsym.Add(named(6, 0.1, 0.2, 0.3));
  maker.Execute(flat);
  TVector3 A = TVector3::Create(5, 0, 0);
  // B is twice A, so the three vectors span no volume and cannot form a cell. The refused
  // transform must leave the atoms and the cell untouched.
  TVector3 B = TVector3::Create(10, 0, 0);
  TVector3 C = TVector3::Create(0, 0, 5);
  EXPECT_THROW(maker.TransformLattice(flat, A, B, C), std::invalid_argument);
  EXPECT_EQ(flat.m_FracAsym.GetCount(), 1);
  EXPECT_NEAR(flat.GetAA(), 5, 1e-12);

  TCrystal huge = cubicCell();
  huge.m_FracAsym.Add(named(6, 0.1, 0.2, 0.3));
  // A thousand million cells of one atom each: the size has to be refused with an exception
  // instead of being built.
  huge.m_nA = huge.m_nB = huge.m_nC = 1000;
  EXPECT_THROW(maker.Execute(huge), std::length_error);
}

}  // namespace
}  // namespace crystal
