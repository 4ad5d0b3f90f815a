/*
 * Runs the whole analysis on small molecules of known symmetry and checks the group name, the
 * elements found and the final orientation. Each test fills a new PointGroupAnalysis, calls
 * Analyse and then NamePointGroup, and reads the axes, mirrors and atoms afterwards. The main test
 * goes through the molecule table; the others vary input order, distortion, weights and trace
 * output, or cover the empty molecule.
 */
#include "tools/pointgroup/point_group_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "tools/pointgroup/geometry.h"
#include "tools/pointgroup/tests/molecules.h"

namespace pointgroup {
namespace {

using testing::Molecule;

struct Result {
  std::string symbol;
  std::string trace;
};

// Replaces the element table but appends the atoms, so the analysis must have none yet. The table
// goes in first because each symbol is looked up in it.
void load(PointGroupAnalysis& analysis, const Molecule& molecule) {
  analysis.elements() = testing::testElements();
  for (const auto& atom : molecule.atoms)
    analysis.atoms().push_back({atom.position, FindElementIndex(atom.symbol, analysis.elements())});
}

// "C2:3 C3:4 S4:3 m:6 i" style summary of what was found.
std::string elementCounts(const PointGroupAnalysis& a) {
  // The maps sort by order, so the text does not depend on the sequence in which the search finds
  // the axes. The axis of a linear molecule has order 0 and prints as "C0:1".
  std::map<int, int> proper, improper;
  for (int n : a.properOrders()) ++proper[n];
  for (int n : a.improperOrders()) ++improper[n];
  std::string text;
  for (const auto& [n, count] : proper)
    text += "C" + std::to_string(n) + ":" + std::to_string(count) + " ";
  for (const auto& [n, count] : improper)
    text += "S" + std::to_string(n) + ":" + std::to_string(count) + " ";
  int horizontal = 0;
  for (const auto& type : a.mirrorTypes()) horizontal += type == "H";
  // Total mirrors, then how many of them are horizontal: BF3 with three vertical planes and its
  // own gives "m:4/1H".
  text += "m:" + std::to_string(a.mirrorNormals().size()) + "/" + std::to_string(horizontal) + "H";
  if (a.hasInversion()) text += " i";
  return text;
}

// Compares squares to avoid a root. A NaN coordinate makes the comparison false, so a broken
// position fails the caller's check.
bool near(const Point& a, const Point& b, double tolerance = 1e-9) {
  return lengthSquared(a - b) < tolerance * tolerance;
}

// What the search finds for each molecule of the table. Fewer elements than the group holds
// are normal (benzene's S3, allene's second S4 direction): the search stops at what the
// naming needs.
const std::map<std::string, std::string> kFound = {
    {"single atom", "m:0/0H"},
    {"H2", "C0:1 m:1/1H i"},
    {"HCl", "C0:1 m:0/0H"},
    {"CO2 carbon first", "C0:1 m:1/1H i"},
    {"HCN on a slanted line", "C0:1 m:0/0H"},
    {"water", "C2:1 m:2/0H"},
    {"water, hydrogen first", "C2:1 m:2/0H"},
    {"ammonia", "C3:1 m:3/0H"},
    {"methane, carbon first", "C2:3 C3:4 S4:3 m:6/0H"},
    {"ethylene", "C2:3 m:3/3H i"},
    {"benzene", "C2:7 C3:1 C6:1 S6:1 m:7/7H i"},
    {"SF6", "C2:9 C3:4 C4:3 S4:3 S6:4 m:9/9H i"},
    {"staggered ethane", "C2:3 C3:1 S6:1 m:3/3H i"},
    {"allene", "C2:3 S4:1 m:2/0H"},
    {"trans-dichloroethylene", "C2:1 m:1/1H i"},
    {"regular heptagon", "C2:7 C7:1 S7:1 m:8/1H"},
    {"BF3", "C2:3 C3:1 S3:1 m:4/1H"},
    {"boric acid", "C3:1 S3:1 m:1/1H"},
    {"CHFClBr", "m:0/0H"},
    {"HOCl", "m:1/1H"},
    {"CH2ClBr", "m:1/1H"},
    {"meso-CHFCl dimer, anti", "m:0/0H i"},
    {"hydrogen peroxide", "C2:1 m:0/0H"},
    {"twisted D2 cluster", "C2:3 m:0/0H"},
    {"S4 cluster", "C2:1 S4:1 m:0/0H"},
    {"pyritohedral cluster", "C2:3 C3:4 S6:4 m:3/3H i"},
    {"B12H12", "C2:15 C3:10 C5:6 S6:10 S10:6 m:15/15H i"},
};

// The frame the output promises: weighted centre at the origin, unit directions, the
// principal axis on the z line and either the first perpendicular C2 or the first vertical
// mirror's normal along +x.
void expectStandardFrame(const PointGroupAnalysis& a) {
  // Recomputes the centre with the weights in the table. They must not sum to zero, or the
  // division below yields no usable centre; the zero-weight test therefore checks the plain mean
  // itself.
  Point centre;
  double total = 0.0;
  for (const SymAtom& atom : a.atoms()) {
    const double w = weightOf(atom.element, a.elements());
    centre = centre + w * atom.position;
    total += w;
  }
  EXPECT_TRUE(near((1.0 / total) * centre, {})) << "weighted centre off the origin";
  for (const auto* list : {&a.properAxes(), &a.improperAxes(), &a.mirrorNormals()})
    for (const Point& d : *list) EXPECT_NEAR(lengthSquared(d), 1.0, 1e-9);
  if (a.properAxes().empty()) return;
  // An axis found as -z is already on the z line and is left as it is.
  const Point principal = a.properAxes().front();
  EXPECT_TRUE(near(principal, kAxisZ) || near(principal, -kAxisZ)) << "principal axis off z";
  // On a linear molecule no direction around the axis is special, so nothing fixes x.
  if (a.isLinear()) return;
  if (a.hasPerpendicularC2()) {
    // Starts at 1 because entry 0 is the principal axis. Only the first C2 lying in the xy plane
    // is turned to +x; later ones follow from the group, so the loop stops there.
    for (std::size_t i = 1; i < a.properAxes().size(); ++i) {
      if (a.properOrders()[i] != 2 || std::fabs(a.properAxes()[i].z) >= 0.001) continue;
      EXPECT_TRUE(near(a.properAxes()[i], {1, 0, 0})) << "perpendicular C2 not along +x";
      break;
    }
    // The C2 has already fixed the turn about z, so the vertical mirrors are checked only in
    // groups without one.
    return;
  }
  for (std::size_t k = 0; k < a.mirrorTypes().size(); ++k) {
    if (a.mirrorTypes()[k] != "V") continue;
    EXPECT_TRUE(near(a.mirrorNormals()[k], {1, 0, 0})) << "first V normal not along +x";
    break;
  }
}

TEST(PointGroupAnalysisTest, NamesTheTableOfMolecules) {
  for (const Molecule& molecule : testing::symmetricMolecules()) {
    SCOPED_TRACE(molecule.name);
    PointGroupAnalysis analysis;
    load(analysis, molecule);
    analysis.Analyse();
    EXPECT_EQ(analysis.NamePointGroup(), molecule.symbol);
    // The at() call throws for an unknown name, so a molecule added to the table needs an entry in
    // kFound too.
    EXPECT_EQ(elementCounts(analysis), kFound.at(molecule.name));
    // A lone atom is left out of the frame check.
    if (molecule.atoms.size() > 1) expectStandardFrame(analysis);
    // Stops the test here on a size mismatch, since the loop below indexes both lists.
    ASSERT_EQ(analysis.atoms().size(), molecule.atoms.size());
    for (std::size_t i = 0; i < molecule.atoms.size(); ++i)
      EXPECT_EQ(analysis.atoms()[i].element, analysis.inputAtoms()[i].element) << "order kept";
  }
}

// The input order of a molecule changes which atom the candidates are built from; the group
// must not change with it.
TEST(PointGroupAnalysisTest, InputOrderDoesNotChangeTheGroup) {
  for (const Molecule& molecule : testing::symmetricMolecules()) {
    SCOPED_TRACE(molecule.name);
    const std::size_t n = molecule.atoms.size();
    // Shift 0 is the table's own order, tested above. Shift 1 turns water's O, H, H into H, H, O.
    // A single atom gives no rounds.
    for (std::size_t shift = 1; shift < n; ++shift) {
      Molecule turned = molecule;
      for (std::size_t i = 0; i < n; ++i) turned.atoms[i] = molecule.atoms[(i + shift) % n];
      PointGroupAnalysis analysis;
      load(analysis, turned);
      analysis.Analyse();
      EXPECT_EQ(analysis.NamePointGroup(), molecule.symbol) << "shift " << shift;
    }
  }
}

Molecule findMolecule(const std::string& name) {
  for (const Molecule& m : testing::symmetricMolecules())
    if (name == m.name) return m;
  // Records the failure but carries on with an empty molecule, so a misspelt name fails the test
  // even where later checks happen to pass.
  ADD_FAILURE() << "no molecule " << name;
  return {};
}

// Needs an analysis without atoms, because load appends to what is there.
std::string analyse(PointGroupAnalysis& analysis, const Molecule& molecule) {
  load(analysis, molecule);
  analysis.Analyse();
  return analysis.NamePointGroup();
}

TEST(PointGroupAnalysisTest, CentralFirstAtomIsExchangedOnlyDuringTheSearch) {
  PointGroupAnalysis analysis;
  EXPECT_EQ(analyse(analysis, findMolecule("methane, carbon first")), "Td");
  // The carbon sits on the centre, where it gives no direction to build candidates from. After the
  // search it must be back at index 0 and at the origin.
  EXPECT_EQ(analysis.atoms()[0].element, FindElementIndex("C", analysis.elements()));
  EXPECT_TRUE(near(analysis.atoms()[0].position, {}));
}

TEST(PointGroupAnalysisTest, PlanarMoleculesGetTheirPlaneInTheFrame) {
  {
    SCOPED_TRACE("water: the molecular plane is a V mirror turned to +x");
    PointGroupAnalysis analysis;
    EXPECT_EQ(analyse(analysis, findMolecule("water")), "C2v");
    ASSERT_EQ(analysis.mirrorTypes(), (std::vector<std::string>{"V", "V"}));
    EXPECT_TRUE(near(analysis.mirrorNormals()[0], {1, 0, 0}));
    for (const SymAtom& atom : analysis.atoms()) EXPECT_NEAR(atom.position.x, 0.0, 1e-9);
  }
  {
    SCOPED_TRACE("ethylene: the C2 along the plane normal is the principal axis");
    PointGroupAnalysis analysis;
    EXPECT_EQ(analyse(analysis, findMolecule("ethylene")), "D2h");
    // The absolute value accepts either sign, since a plane normal and an axis have no preferred
    // direction.
    EXPECT_NEAR(std::fabs(dot(analysis.properAxes()[0], analysis.planeNormal())), 1.0, 1e-9);
    EXPECT_TRUE(analysis.hasHorizontalMirror());
  }
  {
    SCOPED_TRACE("HOCl: one H mirror, the molecule in the xy plane");
    PointGroupAnalysis analysis;
    EXPECT_EQ(analyse(analysis, findMolecule("HOCl")), "Cs");
    ASSERT_EQ(analysis.mirrorTypes(), std::vector<std::string>{"H"});
    EXPECT_NEAR(std::fabs(analysis.mirrorNormals()[0].z), 1.0, 1e-12);
    for (const SymAtom& atom : analysis.atoms()) EXPECT_NEAR(atom.position.z, 0.0, 1e-9);
  }
}

TEST(PointGroupAnalysisTest, FirstThreeAtomsOnALineStillFindThePlane) {
  // C1, C4 and H1 of benzene lie on one line through the centre.
  Molecule benzene = findMolecule("benzene");
  // The first three atoms become the carbons at azimuths 0 and 180 and the hydrogen at 0, so their
  // cross product gives no plane normal and a later atom has to.
  std::swap(benzene.atoms[1], benzene.atoms[3]);
  std::swap(benzene.atoms[2], benzene.atoms[6]);
  PointGroupAnalysis analysis;
  EXPECT_EQ(analyse(analysis, benzene), "D6h");
  EXPECT_TRUE(analysis.isPlanar());
}

TEST(PointGroupAnalysisTest, MirrorOfAnAxlessMoleculeNeedsTwoDistinctCentres) {
  // A mirror-symmetric set of one element: the plain mean is the weighted centre, so no
  // direction for the mirror search is known and the molecule is named C1.
  const Molecule cluster{"Cs cluster of one element",
                         {{"H", {1.0, 0, 0.5}},
                          {"H", {-1.1, 0, 0.2}},
                          {"H", {0.2, 0.8, -0.4}},
                          {"H", {0.2, -0.8, -0.4}},
                          {"H", {-0.3, 0, -0.9}}},
                         "C1"};
  PointGroupAnalysis analysis;
  EXPECT_EQ(analyse(analysis, cluster), "C1");
  EXPECT_TRUE(analysis.mirrorNormals().empty());
  // With one atom of another element the centres part and the plane is found.
  Molecule mixed = cluster;
  // This atom has y = 0, so changing its element keeps the mirror. Its weight of 0.71 against 0.32
  // pulls the weighted centre away from the plain mean, within the mirror plane.
  mixed.atoms[0].symbol = "F";
  PointGroupAnalysis other;
  EXPECT_EQ(analyse(other, mixed), "Cs");
  ASSERT_EQ(other.mirrorNormals().size(), 1u);
  // The input mirror has its normal along y; the frame turns it to z.
  EXPECT_TRUE(near(other.mirrorNormals()[0], kAxisZ));
}

TEST(PointGroupAnalysisTest, DihedralNamesPrintTheirTraceLines) {
  struct Case {
    const char* molecule;
    const char* trace;
  } cases[] = {
      {"allene", " HorizontalC2\n Mirror\nD2d\n"},
      {"benzene", " HorizontalC2\n Mirror\n  HorizontalMirror\nD6h\n"},
      {"twisted D2 cluster", " HorizontalC2\nD2\n"},
      {"water", "C2v\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.molecule);
    // Declared before the analysis, which holds a pointer to it, so that the stream is destroyed
    // last.
    std::ostringstream trace;
    PointGroupAnalysis analysis(&trace);
    analyse(analysis, findMolecule(c.molecule));
    EXPECT_EQ(trace.str(), c.trace);
  }
}

// The match test takes the mean squared distance of paired atoms below 0.001 Å²: a
// hydrogen of water moved 0.02 Å keeps C2v, moved 0.05 Å it breaks the axis.
TEST(PointGroupAnalysisTest, SlightlyDistortedMoleculesFallOnTheirSideOfTheTolerance) {
  struct Case {
    double shift;
    const char* symbol;
  } cases[] = {{0.0, "C2v"}, {0.02, "C2v"}, {0.05, "Cs"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shift);
    Molecule water = findMolecule("water");
    // The hydrogen at y = -0.7572 moves outwards within the molecular plane. That plane stays a
    // mirror whatever the shift, so losing the axis leaves Cs and not C1.
    water.atoms[2].position.y -= c.shift;
    PointGroupAnalysis analysis;
    EXPECT_EQ(analyse(analysis, water), c.symbol);
  }
}

TEST(PointGroupAnalysisTest, ZeroWeightsCentreOnThePlainMean) {
  PointGroupAnalysis analysis;
  load(analysis, findMolecule("ammonia"));
  // Must follow load, which installs a new table with the normal weights.
  for (double& w : analysis.elements().weights) w = 0.0;
  analysis.Analyse();
  EXPECT_EQ(analysis.NamePointGroup(), "C3v");
  Point mean;
  for (const SymAtom& atom : analysis.atoms()) mean = mean + atom.position;
  // The sum stands in for the mean: it vanishes exactly when the mean does.
  EXPECT_TRUE(near(mean, {}));
}

TEST(PointGroupAnalysisTest, CountsAxesOfExactlyTheOrder) {
  PointGroupAnalysis empty;
  // The count is a lower limit: with no axes found, 0 and even -1 are met, while 1 is not.
  EXPECT_TRUE(empty.HasProperAxes(2, 0));
  EXPECT_FALSE(empty.HasProperAxes(2, 1));
  EXPECT_TRUE(empty.HasImproperAxes(4, -1));
  PointGroupAnalysis sf6;
  analyse(sf6, findMolecule("SF6"));
  // Six C2 axes between the fluorines plus one along each of the three C4 axes make 9. The latter
  // are listed as separate entries of order 2.
  EXPECT_TRUE(sf6.HasProperAxes(2, 9)) << "the C2 along each C4 counts as a C2";
  EXPECT_FALSE(sf6.HasProperAxes(2, 10));
  EXPECT_TRUE(sf6.HasProperAxes(4, 3));
}

TEST(PointGroupAnalysisTest, NoAtomsIsNamedNone) {
  std::ostringstream trace;
  PointGroupAnalysis analysis(&trace);
  analysis.Analyse();
  EXPECT_EQ(analysis.NamePointGroup(), "none");
  EXPECT_EQ(trace.str(), "none\n");
}

}  // namespace
}  // namespace pointgroup
