#include "model/store_clean.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "model/clean_force_field.h"
#include "model/clean_minimizer.h"
#include "model/hooks.h"
#include "model/store_bonds.h"
#include "model/store_cell.h"
#include "model/store_geometry.h"
#include "model/store_hydrogens.h"
#include "model/undo_redo.h"
#include "store_fixture.h"

namespace model {
namespace {

constexpr double kPi = 3.14159265358979323846;
double degrees(double radians) {
  return radians * 180.0 / kPi;
}

struct SmallMolecule {
  const char* label;
  CleanInput input;
  std::vector<double> x;
};

// Slightly distorted small molecules covering every kind of term: tetrahedral, trigonal and
// linear centres, a double bond, an aromatic ring and a conjugated nitrogen, and atoms close
// enough to repel.
std::vector<SmallMolecule> smallMolecules() {
  std::vector<SmallMolecule> out;
  out.push_back(
      {"methane",
       {{6, 1, 1, 1, 1}, {0.76, 0.31, 0.31, 0.31, 0.31}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}},
       {0.01, 0.02, -0.03, 1.1, 0.1, 0.05, -0.3, 1.0, 0.1, -0.4, -0.5, 0.9, -0.2, -0.4, -0.8}});
  out.push_back({"ethylene",
                 {{6, 6, 1, 1, 1, 1},
                  {0.76, 0.76, 0.31, 0.31, 0.31, 0.31},
                  {{0, 1, 2}, {0, 2}, {0, 3}, {1, 4}, {1, 5}}},
                 {0, 0, 0.05, 1.3, 0.1, 0, -0.5, 0.9, 0.2, -0.6, -0.9, -0.1, 1.9, 1.0, 0.3, 1.8,
                  -0.8, -0.2}});
  out.push_back({"formamide",
                 {{6, 8, 7, 1, 1, 1},
                  {0.76, 0.66, 0.71, 0.31, 0.31, 0.31},
                  {{0, 1, 2}, {0, 2}, {0, 3}, {2, 4}, {2, 5}}},
                 {0, 0, 0, 0.6, 1.0, 0.1, 1.3, -0.6, 0.2, -1.0, -0.3, -0.2, 2.2, -0.1, 0.4, 1.2,
                  -1.6, -0.3}});
  out.push_back({"acetylene and a crowded neighbour",
                 {{6, 6, 1, 1, 8}, {0.76, 0.76, 0.31, 0.31, 0.66}, {{0, 1, 3}, {0, 2}, {1, 3}}},
                 {0, 0, 0, 1.2, 0.1, 0, -1.0, 0.1, 0.05, 2.3, -0.1, 0.1, 0.6, 0.9, 0.2}});
  CleanInput ring{{}, {}, {}};
  std::vector<double> x;
  for (int k = 0; k < 6; ++k) {
    ring.element.push_back(6);
    ring.covalentRadius.push_back(0.76);
    ring.bonds.push_back({k, (k + 1) % 6, 4});
    x.push_back(1.4 * std::cos(k * kPi / 3) + 0.01 * k);
    x.push_back(1.4 * std::sin(k * kPi / 3));
    x.push_back(0.05 * (k % 2 ? 1 : -1));
  }
  out.push_back({"benzene ring", ring, x});
  return out;
}

// Central differences of the energy against the analytic gradient.
template <typename Energy>
void expectGradient(const std::vector<double>& x, Energy energy, const std::string& what) {
  SCOPED_TRACE(what);
  std::vector<double> g(x.size(), 0.0);
  energy(x, g);
  constexpr double h = 1e-6;
  for (std::size_t i = 0; i < x.size(); ++i) {
    std::vector<double> plus = x, minus = x, unused(x.size(), 0.0);
    plus[i] += h;
    minus[i] -= h;
    const double numeric = (energy(plus, unused) - energy(minus, unused)) / (2 * h);
    EXPECT_NEAR(g[i], numeric, 1e-4 * std::max(1.0, std::fabs(numeric))) << "coordinate " << i;
  }
}

TEST(CleanForceFieldTest, AnalyticGradientsMatchFiniteDifferences) {
  for (const SmallMolecule& m : smallMolecules()) {
    SCOPED_TRACE(m.label);
    CleanForceField field(m.input);
    EXPECT_FALSE(field.bondTerms().empty());
    const auto sum = [](const auto& terms) {
      return [&terms](const std::vector<double>& x, std::vector<double>& g) {
        double e = 0;
        for (const auto& t : terms) e += termEnergy(t, x.data(), g.data());
        return e;
      };
    };
    expectGradient(m.x, sum(field.bondTerms()), "bond stretch");
    expectGradient(m.x, sum(field.angleTerms()), "angle bend");
    expectGradient(m.x, sum(field.planarityTerms()), "planarity");
    const RepulsionPair close{0, static_cast<int>(m.input.element.size()) - 1, 4.0};
    expectGradient(
        m.x,
        [&close](const std::vector<double>& x, std::vector<double>& g) {
          return termEnergy(close, CleanForceField::kRepulsionK, x.data(), g.data());
        },
        "repulsion");
    expectGradient(
        m.x,
        [&field](const std::vector<double>& x, std::vector<double>& g) {
          return field.energy(x, g);
        },
        "total");
  }
}

// The dense BFGS and L-BFGS, from the same distorted starts with the first atom held: both
// reach a point where the gradient test holds, the held atom unmoved, at the same energy.
TEST(CleanForceFieldTest, DenseAndLimitedMemoryMinimisersReachTheSameMinimum) {
  for (const SmallMolecule& m : smallMolecules()) {
    SCOPED_TRACE(m.label);
    CleanForceField field(m.input);
    const EnergyFunction energy = [&field](const std::vector<double>& x, std::vector<double>& g) {
      return field.energy(x, g);
    };
    std::vector<bool> fixed(m.input.element.size(), false);
    fixed[0] = true;
    double energies[2] = {0.0, 0.0};
    for (const std::size_t denseAtoms : {std::size_t{0}, m.input.element.size()}) {
      SCOPED_TRACE(denseAtoms == 0 ? "L-BFGS" : "dense BFGS");
      std::vector<double> x = m.x;
      // 0.3 Å off along a fixed pattern, so the start is far from the minimum.
      for (std::size_t i = 0; i < x.size(); ++i)
        x[i] += 0.3 * std::sin(1.3 * static_cast<double>(i));
      const std::vector<double> start = x;
      MinimizeOptions options;
      options.scaledGradientTest = true;
      options.gradientTolerance = 1e-6;
      options.maxIterations = 20000;
      options.denseAtoms = denseAtoms;
      const MinimizeResult result = minimizeEnergy(energy, x, fixed, options);
      ASSERT_TRUE(result.ok);
      EXPECT_TRUE(result.converged);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(x[k], start[k]);
      std::vector<double> g;
      energies[denseAtoms == 0 ? 0 : 1] = field.energy(x, g);
      EXPECT_DOUBLE_EQ(result.energy, energies[denseAtoms == 0 ? 0 : 1]);
    }
    EXPECT_NEAR(energies[0], energies[1], 1e-6 * std::max(1.0, std::fabs(energies[0])));
  }
}

// The dense minimiser's line search on the energy alone takes the gradient only at the points
// it accepts, and must take the same path: the same coordinates to the bit, in the same steps.
TEST(CleanForceFieldTest, TheEnergyAloneLeavesTheDenseMinimisersPathAsItIs) {
  for (const SmallMolecule& m : smallMolecules()) {
    SCOPED_TRACE(m.label);
    CleanForceField field(m.input);
    int gradients = 0;
    const EnergyFunction energy = [&](const std::vector<double>& x, std::vector<double>& g) {
      ++gradients;
      return field.energy(x, g);
    };
    const EnergyOnlyFunction alone = [&field](const std::vector<double>& x) {
      std::vector<double> unused;
      return field.energy(x, unused);
    };
    MinimizeOptions options;
    options.scaledGradientTest = true;
    options.gradientTolerance = 1e-6;
    options.maxIterations = 20000;
    options.denseAtoms = m.input.element.size();
    std::vector<double> start = m.x;
    // Far off, so that the line search turns trial points down.
    for (std::size_t i = 0; i < start.size(); ++i)
      start[i] += 0.5 * std::sin(1.3 * static_cast<double>(i));
    std::vector<double> full = start, lean = start;
    const MinimizeResult byFull = minimizeEnergy(energy, full, {}, options);
    const int fullGradients = gradients;
    gradients = 0;
    const MinimizeResult byLean = minimizeEnergy(energy, alone, lean, {}, options);
    ASSERT_TRUE(byLean.ok);
    EXPECT_EQ(byLean.iterations, byFull.iterations);
    EXPECT_EQ(byLean.energy, byFull.energy);
    EXPECT_EQ(lean, full);
    // The start's and at most one per step taken.
    EXPECT_LE(gradients, byLean.iterations + 1);
    EXPECT_LE(gradients, fullGradients);
  }
}

TEST(CleanForceFieldTest, TypesCentresByTheirBonds) {
  const std::vector<SmallMolecule> molecules = smallMolecules();
  // Ethylene's carbons are trigonal and flat: one planarity term per carbon and four across
  // the double bond; formamide's nitrogen is flat beside the carbonyl.
  CleanForceField ethylene(molecules[1].input);
  EXPECT_EQ(ethylene.planarityTerms().size(), 6u);
  for (const AngleBendTerm& t : ethylene.angleTerms()) EXPECT_DOUBLE_EQ(t.cosine, -0.5);
  CleanForceField formamide(molecules[2].input);
  int nitrogenAngles = 0;
  for (const AngleBendTerm& t : formamide.angleTerms())
    if (t.centre == 2) {
      ++nitrogenAngles;
      EXPECT_DOUBLE_EQ(t.cosine, -0.5);
    }
  EXPECT_EQ(nitrogenAngles, 3);
  CleanForceField acetylene(molecules[3].input);
  for (const AngleBendTerm& t : acetylene.angleTerms()) EXPECT_DOUBLE_EQ(t.cosine, -1.0);
  CleanForceField methane(molecules[0].input);
  EXPECT_EQ(methane.angleTerms().size(), 6u);
  EXPECT_TRUE(methane.planarityTerms().empty());
}

class StoreCleanTest : public testing::StoreWithUndoTest {
 protected:
  std::vector<double> coordinates() const {
    std::vector<double> out;
    for (int i = 1; i <= Store().AtomCount; ++i)
      for (double v : {Store().AtomX[i], Store().AtomY[i], Store().AtomZ[i]}) out.push_back(v);
    return out;
  }
  // A flat hexagon of carbons with single bonds and its hydrogens.
  void flatCyclohexane() {
    for (int k = 0; k < 6; ++k)
      addAtom("C", 6, 1.45 * std::cos(k * kPi / 3), 1.45 * std::sin(k * kPi / 3), 0);
    for (int k = 1; k <= 6; ++k) addBond(k, k % 6 + 1, 1);
    ASSERT_EQ(AddHydrogensAll(), 12);
  }
};

TEST_F(StoreCleanTest, DistortedMethaneBecomesTetrahedral) {
  addAtom("C", 6, 0, 0, 0);
  addAtom("H", 1, 1.3, 0.2, 0);
  addAtom("H", 1, -0.2, 0.9, 0.1);
  addAtom("H", 1, -0.3, -0.4, 0.8);
  addAtom("H", 1, -0.1, -0.6, -1.2);
  for (int h = 2; h <= 5; ++h) addBond(1, h, 1);
  ASSERT_TRUE(CleanMolecule());
  for (int h = 2; h <= 5; ++h) {
    EXPECT_NEAR(Distance3D(1, 1, h), 1.07, 0.01);
    for (int k = h + 1; k <= 5; ++k) EXPECT_NEAR(degrees(bangle(1, h, 1, k)), 109.47, 1.0);
  }
  EXPECT_EQ(Store().MoleculeChanged, 1);
  EXPECT_EQ(Store().UndoCount, 1);
}

TEST_F(StoreCleanTest, FlatCyclohexaneDrawingPuckersAndBenzeneStaysFlat) {
  flatCyclohexane();
  int reports = 0, most = 0;
  const int id = cleanProgressHandlers().add([&](int done, int all) {
    ++reports;
    most = all;
    EXPECT_LE(done, all);
  });
  ASSERT_TRUE(CleanMolecule());
  cleanProgressHandlers().remove(id);
  EXPECT_GT(reports, 0);
  EXPECT_EQ(most, MinimizeOptions{}.maxIterations);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_NEAR(Distance3D(1, k, k % 6 + 1), 1.52, 0.02);
    EXPECT_NEAR(degrees(bangle(1, (k + 4) % 6 + 1, k, k % 6 + 1)), 111, 3);
  }
  // A chair: the ring dihedrals are near +-55 degrees, not 0.
  EXPECT_GT(std::fabs(degrees(CalcDihedral(1, 1, 2, 3, 4))), 40);

  ResetStore();
  AllocAtomArrays();
  AllocBondArrays();
  for (int k = 0; k < 6; ++k)
    addAtom("C", 6, 1.3 * std::cos(k * kPi / 3), 1.5 * std::sin(k * kPi / 3), 0);
  for (int k = 1; k <= 6; ++k) addBond(k, k % 6 + 1, 4);
  ASSERT_EQ(AddHydrogensAll(), 6);
  ASSERT_TRUE(CleanMolecule());
  for (int k = 1; k <= 6; ++k) EXPECT_NEAR(Distance3D(1, k, k % 6 + 1), 1.383, 0.01);
  for (int k = 1; k <= 6; ++k)
    EXPECT_NEAR(degrees(CalcDihedral(1, k, k % 6 + 1, (k + 1) % 6 + 1, (k + 2) % 6 + 1)), 0, 1.0);
  EXPECT_LT(std::fabs(degrees(CalcDihedral(1, 7, 1, 2, 8))), 2.0);
}

TEST_F(StoreCleanTest, TiltedCleanIsOneUndoStepBackToTheDrawing) {
  flatCyclohexane();
  const std::vector<double> drawn = coordinates();
  const double frameZ = Store().ViewFrameZ[0];
  const int undoBefore = Store().UndoCount;
  ASSERT_TRUE(CleanMoleculeTilted());
  EXPECT_EQ(Store().UndoCount, undoBefore + 1);
  EXPECT_NEAR(Store().ViewFrameZ[0], frameZ, 1e-12);
  EXPECT_NEAR(Distance3D(1, 1, 2), 1.52, 0.02);
  const std::vector<double> cleaned = coordinates();
  ASSERT_TRUE(UndoOrRedo(0));
  const std::vector<double> back = coordinates();
  ASSERT_EQ(back.size(), drawn.size());
  for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_NEAR(back[i], drawn[i], 1e-9);
  ASSERT_TRUE(UndoOrRedo(1));
  const std::vector<double> again = coordinates();
  for (std::size_t i = 0; i < cleaned.size(); ++i) EXPECT_NEAR(again[i], cleaned[i], 1e-9);
}

// The minimiser starts from the structure as the user has it, so that a clean reaches the
// minimum that start leads to (the one RDKit reaches from it); only a flat drawing, tilted as
// the menu's Clean tilts it or not, is nudged off its plane, where nothing would pucker it.
TEST_F(StoreCleanTest, StartsFromAThreeDimensionalStructureAsItIs) {
  std::vector<double> first;
  SetCleanForceField([&first](const std::vector<int>&, std::string&) -> EnergyFunction {
    return [&first](const std::vector<double>& x, std::vector<double>& g) {
      if (first.empty()) first = x;
      // A bowl around the start: converged at once wherever it is.
      g.assign(x.size(), 0.0);
      return 0.0;
    };
  });
  struct Case {
    const char* label;
    bool flat;
    bool tilted;
  } cases[] = {{"3D", false, false},
               {"3D tilted", false, true},
               {"drawing", true, false},
               {"drawing tilted", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ResetStore();
    AllocAtomArrays();
    AllocBondArrays();
    flatCyclohexane();
    if (!c.flat) {
      // A chair: alternate ring atoms up and down.
      for (int k = 1; k <= 6; ++k) Store().AtomZ[k] = k % 2 ? 0.25 : -0.25;
      Store().AtomZ[7] += 0.7;
    }
    if (c.tilted) RotateAtoms(10, 10, 10);
    const std::vector<double> start = coordinates();
    first.clear();
    ASSERT_TRUE(CleanMolecule());
    ASSERT_EQ(first.size(), start.size());
    double moved = 0.0;
    for (std::size_t i = 0; i < start.size(); ++i)
      moved = std::max(moved, std::fabs(first[i] - start[i]));
    if (c.flat)
      EXPECT_GT(moved, 0.005);
    else
      EXPECT_EQ(moved, 0.0);
  }
  SetCleanForceField({});
}

TEST_F(StoreCleanTest, GroupCleanMovesOnlyTheGroupAndAsksFirst) {
  addAtom("C", 6, 0, 0, 0);
  addAtom("C", 6, 1.52, 0, 0);
  addAtom("O", 8, 1.9, 1.9, 0.3);  // far too long a C-O bond
  addBond(1, 2, 1);
  addBond(2, 3, 1);
  for (int i = 1; i <= 3; ++i) Store().AtomWork[i] = i == 3;
  std::vector<std::string> asked;
  bool answer = false;
  hooks().askYesNo = [&](const std::string& q) {
    asked.push_back(q);
    return answer;
  };
  const std::vector<double> before = coordinates();
  EXPECT_FALSE(CleanGroup(1));
  EXPECT_EQ(coordinates(), before);
  ASSERT_EQ(asked, std::vector<std::string>{"Clean Group?"});
  answer = true;
  ASSERT_TRUE(CleanGroup(1));
  ASSERT_TRUE(CleanGroup(0));
  EXPECT_EQ(asked.size(), 2u);
  hooks().askYesNo = {};
  const std::vector<double> after = coordinates();
  for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(after[i], before[i]);
  EXPECT_NEAR(Distance3D(1, 2, 3), 0.76 + 0.66, 0.01);
  for (int i = 1; i <= 3; ++i) Store().AtomWork[i] = 0;
  EXPECT_FALSE(CleanGroup(0));
}

TEST_F(StoreCleanTest, FailuresLeaveTheMoleculeAsItWas) {
  addAtom("C", 6, 0, 0, 0);
  addAtom("O", 8, 2.0, 0.1, 0);
  addBond(1, 2, 2);
  const std::vector<double> before = coordinates();
  // The undo state cannot be written: no scratch folder.
  Store().UndoFolder = m_dir.file("gone");
  EXPECT_THROW((void)CleanMolecule(), UndoError);
  EXPECT_EQ(coordinates(), before);
  EXPECT_EQ(Store().MoleculeChanged, 0);
  Store().UndoFolder = m_dir.file("xj_stack_1");
  // A coordinate that is not a number gives no usable energy.
  Store().AtomX[2] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(CleanMolecule());
  EXPECT_TRUE(std::isnan(Store().AtomX[2]));
  EXPECT_EQ(Store().AtomY[1], 0.0);
  EXPECT_EQ(Store().UndoCount, 0);
}

}  // namespace
}  // namespace model

namespace model {
namespace {

// The coordinates as bytes, so that a NaN compares with itself and a rounding shows.
std::vector<unsigned char> tiltedCleanBits(const std::vector<double>& v) {
  std::vector<unsigned char> bytes(v.size() * sizeof(double));
  if (!v.empty()) std::memcpy(bytes.data(), v.data(), bytes.size());
  return bytes;
}

std::vector<double> tiltedCleanFrameAndCell() {
  const MoleculeStore& s = Store();
  std::vector<double> out;
  for (int i = 0; i < 4; ++i)
    for (double v : {s.ViewFrameX[i], s.ViewFrameY[i], s.ViewFrameZ[i]}) out.push_back(v);
  for (const auto& plane : CellCorner)
    for (const auto& row : plane)
      for (const TVector3& p : row)
        for (double v : {p.x, p.y, p.z}) out.push_back(v);
  return out;
}

// The menu's Clean works tilted, but it writes only the atoms it relaxed: a dummy atom, the
// view frame and the cell corners keep every bit, and a clean that fails or has nothing to do
// leaves the whole molecule to the bit, in a cell and turned in the view, off the origin.
TEST_F(StoreCleanTest, TiltedCleanWritesOnlyTheAtomsItRelaxes) {
  struct Case {
    const char* name;
    bool breakIt;   // a coordinate that is not a number: the minimisation fails
    bool loneAtom;  // one real atom: nothing to clean
  };
  for (const Case& c : {Case{"cleaned", false, false}, Case{"failed", true, false},
                        Case{"nothing to clean", false, true}}) {
    SCOPED_TRACE(c.name);
    ResetStore();
    AllocAtomArrays();
    AllocBondArrays();
    const int o = addAtom("O", 8, 3.11, -1.27, 2.43);
    if (!c.loneAtom) {
      addBond(o, addAtom("C", 6, 4.52, -0.93, 2.61), 1);
      addBond(o, addAtom("H", 1, 2.81, -2.06, 1.88), 1);
      for (const auto& [x, y, z] :
           {std::tuple{5.1, -1.7, 3.2}, std::tuple{4.9, -0.6, 1.5}, std::tuple{4.4, 0.1, 3.3}})
        addBond(2, addAtom("H", 1, x, y, z), 1);
    }
    const int dummy = addAtom("X", 0, 1.37, 0.71, -0.53);
    MDCellSet = true;
    MDCellOrigin = {-1.5, -2.25, -0.75};
    MDCellVectors = {{{9.5, 0.3, 0}, {0.2, 8.75, 0}, {0.1, 0.4, 7.125}}};
    MDCellPeriodic = {"p", "p", "p"};
    MakeCellCorners();
    RotateAtoms(23.7, -41.3, 67.9);
    if (c.breakIt) Store().AtomX[2] = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> before = coordinates(), frames = tiltedCleanFrameAndCell();
    const bool cleaned = CleanMoleculeTilted();
    EXPECT_EQ(cleaned, !c.breakIt);
    EXPECT_EQ(tiltedCleanBits(tiltedCleanFrameAndCell()), tiltedCleanBits(frames));
    const std::vector<double> after = coordinates();
    if (c.breakIt || c.loneAtom) {
      EXPECT_EQ(tiltedCleanBits(after), tiltedCleanBits(before));
      EXPECT_EQ(Store().UndoCount, 0);
    } else {
      EXPECT_NE(after, before);
      const auto at = [](const std::vector<double>& v, int atom) {
        return std::vector<double>(v.begin() + 3 * (atom - 1), v.begin() + 3 * atom);
      };
      EXPECT_EQ(tiltedCleanBits(at(after, dummy)), tiltedCleanBits(at(before, dummy)));
      EXPECT_EQ(Store().UndoCount, 1);
    }
    if (c.breakIt) {
      MDCellSet = false;
      continue;
    }
    // Turned there and back around passes that move nothing, the molecule keeps every bit.
    const std::vector<double> still = coordinates();
    const HeldView tilted = TiltForClean();
    EXPECT_NE(coordinates(), still);
    UntiltAfterClean(tilted);
    EXPECT_EQ(tiltedCleanBits(coordinates()), tiltedCleanBits(still));
    EXPECT_EQ(tiltedCleanBits(tiltedCleanFrameAndCell()), tiltedCleanBits(frames));
    MDCellSet = false;
  }
}

}  // namespace
}  // namespace model
