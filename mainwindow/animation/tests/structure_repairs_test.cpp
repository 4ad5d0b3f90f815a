#include "mainwindow/animation/structure_repairs.h"
#include "fileio/forms/process_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/dipole_arrow.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_geometry.h"
#include "model/tests/store_fixture.h"
#include "model/vector3.h"

namespace model {
namespace {

using StructureRepairsTest = testing::StoreTest;

struct RepairAtom {
  const char* symbol;
  int element;
};
struct RepairBond {
  int a, b, type;
};

TEST_F(StructureRepairsTest, FormalChargeFromTheBonds) {
  const struct {
    const char* label;
    std::vector<RepairAtom> atoms;
    std::vector<RepairBond> bonds;
    int charge;
    std::vector<std::string> findings;
  } cases[] = {
      {"water", {{"O", 8}, {"H", 1}, {"H", 1}}, {{1, 2, 1}, {1, 3, 1}}, 0, {}},
      {"ammonium",
       {{"N", 7}, {"H", 1}, {"H", 1}, {"H", 1}, {"H", 1}},
       {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}},
       1,
       {"formal charge +1 at N1"}},
      {"hydroxide", {{"O", 8}, {"H", 1}}, {{1, 2, 1}}, -1, {"formal charge -1 at O1"}},
      {"zwitterion: C=N+ and O- of a nitro group",
       {{"C", 6}, {"N", 7}, {"O", 8}, {"O", 8}},
       {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}},
       0,
       {"formal charge +1 at N2", "formal charge -1 at O4"}},
      {"chloride ion", {{"Cl", 17}}, {}, -1, {"formal charge -1 at Cl1"}},
      {"aromatic nitrogen left alone",
       {{"N", 7}, {"C", 6}, {"C", 6}, {"H", 1}},
       {{1, 2, 4}, {1, 3, 4}, {1, 4, 1}},
       0,
       {}},
      {"ignored bond type 5",
       {{"O", 8}, {"H", 1}, {"H", 1}},
       {{1, 2, 1}, {1, 3, 5}},
       -1,
       {"formal charge -1 at O1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ResetStore();
    AllocAtomArrays();
    AllocBondArrays();
    for (const RepairAtom& a : c.atoms) addAtom(a.symbol, a.element, 0, 0, 0);
    for (const RepairBond& b : c.bonds) addBond(b.a, b.b, b.type);
    std::vector<std::string> findings;
    const int id = checkHandlers().add([&](const std::string& t) { findings.push_back(t); });
    EXPECT_EQ(CalcFormalCharge(), c.charge);
    checkHandlers().remove(id);
    EXPECT_EQ(findings, c.findings);
  }
}

TEST_F(StructureRepairsTest, FlatCF3AndSO2GroupsBecomeTetrahedral) {
  ElementEntries.symbol[9] = "F";
  ElementEntries.symbol[16] = "S";
  // A flat drawing: CH3-CF3 and CH3-SO2-CH3, each fluorine and oxygen at its own distance.
  addAtom("C", 6, -1.5, 0, 0);
  const int c = addAtom("C", 6, 0, 0, 0);
  const int f[] = {addAtom("F", 9, 0.5, 1.2, 0), addAtom("F", 9, 0.6, -1.3, 0),
                   addAtom("F", 9, 1.35, 0, 0)};
  const int s1 = addAtom("C", 6, 10, 0.5, 0);
  const int sulphur = addAtom("S", 16, 11.7, 0, 0);
  const int s2 = addAtom("C", 6, 13.4, 0.5, 0);
  const int o[] = {addAtom("O", 8, 11.7, -1.45, 0), addAtom("O", 8, 11.9, 1.4, 0)};
  addBond(1, c, 1);
  for (int a : f) addBond(c, a, 1);
  addBond(s1, sulphur, 1);
  addBond(sulphur, s2, 1);
  for (int a : o) addBond(sulphur, a, 2);
  const double fLengths[] = {Distance3D(1, c, f[0]), Distance3D(1, c, f[1]),
                             Distance3D(1, c, f[2])};
  const double oLengths[] = {Distance3D(1, sulphur, o[0]), Distance3D(1, sulphur, o[1])};

  std::vector<std::string> findings;
  const int id = checkHandlers().add([&](const std::string& t) { findings.push_back(t); });
  EXPECT_EQ(FixCF3Groups(), 1);
  EXPECT_EQ(FixSO2Groups(), 1);
  checkHandlers().remove(id);
  EXPECT_EQ(findings, (std::vector<std::string>{"CF3 group fixed at C2", "SO2 group fixed at S7"}));

  const double tetrahedral = 109.4712206344907, toDegrees = 180.0 / 3.14159265358979323846;
  int inPlane = 0;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(Distance3D(1, c, f[k]), fLengths[k], 1e-9);
    EXPECT_NEAR(bangle(1, 1, c, f[k]) * toDegrees, tetrahedral, 1e-9);
    EXPECT_NEAR(bangle(1, f[k], c, f[(k + 1) % 3]) * toDegrees, tetrahedral, 1e-9);
    inPlane += std::abs(Store().AtomZ[f[k]]) < 1e-12;
  }
  EXPECT_EQ(inPlane, 1);
  EXPECT_NEAR(bangle(1, o[0], sulphur, o[1]) * toDegrees, tetrahedral, 1e-9);
  for (int k = 0; k < 2; ++k) EXPECT_NEAR(Distance3D(1, sulphur, o[k]), oLengths[k], 1e-9);
  EXPECT_NEAR(bangle(1, s1, sulphur, o[0]), bangle(1, s1, sulphur, o[1]), 1e-9);
  EXPECT_NEAR(Store().AtomZ[o[0]], -Store().AtomZ[o[1]] * oLengths[0] / oLengths[1], 1e-9);

  // A CF2H carbon or a sulphur with one terminal oxygen is left as drawn.
  ResetStore();
  AllocAtomArrays();
  AllocBondArrays();
  addAtom("C", 6, 0, 0, 0);
  addAtom("F", 9, 1, 0, 0);
  addAtom("F", 9, 0, 1, 0);
  addAtom("H", 1, -1, 0, 0);
  addAtom("C", 6, 0, -1.5, 0);
  for (int a = 2; a <= 5; ++a) addBond(1, a, 1);
  EXPECT_EQ(FixCF3Groups(), 0);
  EXPECT_EQ(ZExtent(), 0);
}

TEST_F(StructureRepairsTest, FlatRingCarbonsGetTheirSubstituentsAboveAndBelow) {
  const double toDegrees = 180.0 / 3.14159265358979323846;
  // A flat cyclohexane with both hydrogens of each carbon drawn in the ring's plane, and a
  // propane whose middle carbon looks the same but lies in no ring.
  for (int k = 0; k < 6; ++k)
    addAtom("C", 6, 1.52 * std::cos(k * 1.0471975511965976),
            1.52 * std::sin(k * 1.0471975511965976), 0);
  for (int k = 1; k <= 6; ++k) addBond(k, k % 6 + 1, 1);
  for (int k = 1; k <= 6; ++k) {
    const double angle = (k - 1) * 1.0471975511965976;
    for (double spread : {-0.4, 0.45}) {
      const int h = addAtom("H", 1, Store().AtomX[k] + 1.09 * std::cos(angle + spread),
                            Store().AtomY[k] + 1.09 * std::sin(angle + spread), 0);
      addBond(k, h, 1);
    }
  }
  const int p1 = addAtom("C", 6, 10, 0, 0), p2 = addAtom("C", 6, 11.5, 0.5, 0),
            p3 = addAtom("C", 6, 13, 0, 0);
  const int ph[] = {addAtom("H", 1, 11.2, 1.5, 0), addAtom("H", 1, 11.9, 1.5, 0)};
  addBond(p1, p2, 1);
  addBond(p2, p3, 1);
  for (int h : ph) addBond(p2, h, 1);
  // A hint of depth in the drawing (a wedge) is kept: this hydrogen stays below.
  Store().AtomZ[7] = -0.1;
  std::vector<std::string> findings;
  const int id = checkHandlers().add([&](const std::string& t) { findings.push_back(t); });
  EXPECT_EQ(FixRingCarbons(), 6);
  EXPECT_LT(Store().AtomZ[7], -0.5);
  checkHandlers().remove(id);
  ASSERT_EQ(findings.size(), 6u);
  EXPECT_EQ(findings[0], "ring carbon fixed at C1");
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    const int h1 = 7 + 2 * (k - 1), h2 = h1 + 1;
    if (k > 1) {
      EXPECT_NEAR(Distance3D(1, k, h1), 1.09, 1e-9);
    }
    EXPECT_NEAR(bangle(1, h1, k, h2) * toDegrees, 109.4712206344907, 1e-9);
    EXPECT_LT(Store().AtomZ[h1] * Store().AtomZ[h2], 0);
  }
  for (int h : ph) EXPECT_EQ(Store().AtomZ[h], 0);
}

TEST_F(StructureRepairsTest, TwistedAmideTurnedFlat) {
  // N-methylacetamide, heavy atoms and the N-H, with the nitrogen's side twisted about C-N.
  const int c = addAtom("C", 6, 0, 0, 0);
  const int o = addAtom("O", 8, -0.6, 1.05, 0);
  const int methyl = addAtom("C", 6, -0.8, -1.25, 0);
  const int n = addAtom("N", 7, 1.33, 0, 0);
  const int h = addAtom("H", 1, 1.83, 0.87, 0);
  const int cn = addAtom("C", 6, 2.05, -1.25, 0);
  addBond(c, o, 2);
  addBond(c, methyl, 1);
  addBond(c, n, 1);
  addBond(n, h, 1);
  addBond(n, cn, 1);
  const TVector3 axis{1, 0, 0};
  for (int a : {h, cn}) {
    const TVector3 p =
        TVector3{Store().AtomX[a] - 1.33, Store().AtomY[a], Store().AtomZ[a]}.Rotate(axis, 0.7);
    Store().AtomX[a] = p.x + 1.33;
    Store().AtomY[a] = p.y;
    Store().AtomZ[a] = p.z;
  }
  const double length = Distance3D(1, n, cn);
  EXPECT_EQ(FixOCNCGroups(), 1);
  EXPECT_NEAR(std::fabs(CalcDihedral(1, o, c, n, cn)), 3.14159265358979323846, 1e-9);
  EXPECT_NEAR(std::fabs(CalcDihedral(1, o, c, n, h)), 0, 1e-9);
  EXPECT_NEAR(Distance3D(1, n, cn), length, 1e-9);
  // Already flat: nothing more to do.
  EXPECT_EQ(FixOCNCGroups(), 0);
}

TEST_F(StructureRepairsTest, DrawingScaledToCovalentBondLengths) {
  EXPECT_EQ(ScaleToBondLength(), 1.0);
  addAtom("C", 6, 0, 0, 0);
  addAtom("C", 6, 1, 0, 0);
  addAtom("O", 8, 1, 0.8, 0);
  addBond(1, 2, 1);
  addBond(2, 3, 2);
  const double expected = (0.76 + 0.76) + 0.87 * (0.76 + 0.66);
  EXPECT_NEAR(ScaleToBondLength(), expected / 1.8, 1e-12);
  EXPECT_NEAR(Distance3D(1, 1, 2) + Distance3D(1, 2, 3), expected, 1e-12);
  CalcGeometricCentre();
  EXPECT_NEAR(Store().CentreX, 2.0 / 3.0, 1e-12);
  EXPECT_NEAR(Store().CentreY, 0.8 / 3.0, 1e-12);
}

TEST_F(StructureRepairsTest, ZExtentOfTheMoleculeOnly) {
  EXPECT_EQ(ZExtent(), 0);
  addAtom("C", 6, 0, 0, -0.2);
  addAtom("C", 6, 1, 0, 0.3);
  EXPECT_DOUBLE_EQ(ZExtent(), 0.5);
  MoleculeStore& s = Store();
  s.DipoleZ = 9;
  s.DipoleRef[2] = 9;
  s.DipoleArrowShown = 1;
  UpdateDipoleArrow();
  EXPECT_DOUBLE_EQ(ZExtent(), 0.5);
}

}  // namespace
}  // namespace model
