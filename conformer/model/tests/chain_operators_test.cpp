// The monitors, torsion trees, flippers and SMILES that the model obtains from other
// libraries, driven here through test-only factories and builders.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "conformer/model/canonical_smiles.h"
#include "conformer/model/chain.h"
#include "conformer/model/hooks.h"
#include "conformer/model/monitors.h"
#include "conformer/model/not_installed_error.h"
#include "conformer/model/quaternion.h"
#include "conformer/model/ring_flipper.h"
#include "conformer/model/tests/model_builder.h"
#include "conformer/model/torsion_tree.h"

using namespace conformer::model;
using namespace conformer::model::testing;

namespace {

// Monitors that only remember their atoms; the factories count what they make.
int monitorsMade = 0;
struct TestTorsionMonitor : TorsionMonitor {
  explicit TestTorsionMonitor(const std::array<Atom*, 4>& atoms) : TorsionMonitor(atoms) {}
  double getAngle() const override { return 0.0; }
  void getAxis(Coordinate& axis) const override { axis = {}; }
};
struct TestAngleMonitor : AngleMonitor {
  explicit TestAngleMonitor(const std::array<Atom*, 3>& atoms) : AngleMonitor(atoms) {}
};
struct TestOutOfPlaneMonitor : OutOfPlaneMonitor {
  explicit TestOutOfPlaneMonitor(const std::array<Atom*, 4>& atoms) : OutOfPlaneMonitor(atoms) {}
  double getWilsonAngle(const Coordinate*, const Coordinate*, const Coordinate*,
                        const Coordinate*) override {
    return 0.0;
  }
  void addWilsonAngleGradient(const Coordinate*, const Coordinate*, const Coordinate*,
                              const Coordinate*, Coordinate&, Coordinate&, Coordinate&,
                              Coordinate&) override {}
};
// The factories stand in the order torsion, angle, out-of-plane and share one counter, so
// monitorsMade rises for any of the three kinds. They pass the atoms on in the order received,
// which is what lets the tests check the order the model chose.
const MonitorFactories kTestMonitors{
    [](Atom* a, Atom* b, Atom* c, Atom* d) -> std::shared_ptr<TorsionMonitor> {
      ++monitorsMade;
      return std::make_shared<TestTorsionMonitor>(std::array<Atom*, 4>{a, b, c, d});
    },
    [](Atom* a, Atom* b, Atom* c) -> std::shared_ptr<AngleMonitor> {
      ++monitorsMade;
      return std::make_shared<TestAngleMonitor>(std::array<Atom*, 3>{a, b, c});
    },
    [](Atom* a, Atom* b, Atom* c, Atom* d) -> std::shared_ptr<OutOfPlaneMonitor> {
      ++monitorsMade;
      return std::make_shared<TestOutOfPlaneMonitor>(std::array<Atom*, 4>{a, b, c, d});
    }};

// A flat torsion tree: the root with one child per rotatable bond, in chain bond order. Each
// torsion holds its angle as a number, so reading and setting can be followed.
int treesBuilt = 0;
// One node type serves as root and as child. The root keeps bond null, so it neither reports an
// angle nor consumes one.
struct TestTorsion : Torsion {
  Bond* bond = nullptr;
  double angle = 0.0;
  const Transform* received = nullptr;
  std::vector<std::shared_ptr<TestTorsion>> children;
  Bond* getCentralBond() const override { return bond; }
  void getValues(std::vector<double>& values) const override {
    if (bond) values.push_back(angle);
    for (const auto& child : children) child->getValues(values);
  }
  // The cursor is a reference to the pointer, so each node with a bond takes one value and moves
  // it on for the next node. A root with three children consumes three numbers and leaves the
  // cursor at the fourth, where another chain's tree can go on. getValues walks in the same order,
  // so values read out can be written back position by position.
  void setValues(const double*& cursor, const Transform* parent) override {
    received = parent;
    if (bond) angle = *cursor++;
    for (const auto& child : children) child->setValues(cursor, parent);
  }
};
// Counts its calls, so a test can tell a kept tree from one built again. The nodes hold their
// bonds as plain pointers, so a tree must not be used once one of its bonds is gone. The torsions
// list leaves out the root, so its size equals the number of rotatable bonds.
std::shared_ptr<TorsionTree> flatTree(Chain& chain) {
  ++treesBuilt;
  auto tree = std::make_shared<TorsionTree>();
  auto root = std::make_shared<TestTorsion>();
  for (Bond* bond : chain.getBonds()) {
    if (!isRotatableBond(bond)) continue;
    auto torsion = std::make_shared<TestTorsion>();
    torsion->bond = bond;
    torsion->angle = 0.5 * static_cast<double>(bond->getIndex());
    root->children.push_back(torsion);
    tree->torsions.push_back(torsion);
  }
  tree->root = root;
  tree->chain = &chain;
  return tree;
}

// Flippers that record the limits they were built with, one per ring system.
struct TestFlipper : Flipper {
  int maxRingSize, maxFlipDistance;
  TestFlipper(int size, int distance) : maxRingSize(size), maxFlipDistance(distance) {}
  bool flip(double) override { return false; }
};
void flippersPerSystem(Chain& chain, std::vector<std::shared_ptr<Flipper>>& out, int maxRingSize,
                       int maxFlipDistance) {
  for (std::size_t i = 0; i < chain.getRingSystems().size(); ++i)
    out.push_back(std::make_shared<TestFlipper>(maxRingSize, maxFlipDistance));
}

int smilesWritten = 0;
// The text depends on the bond count, so ethane with its 7 bonds gives "C7" and one more bond
// gives "C8"; the counter tells a cached text from one written again.
std::string countingWriter(Molecule* m) {
  ++smilesWritten;
  return "C" + std::to_string(m->getNumberOfBonds());
}

// Installs the test services for one test and takes them away again.
struct Installed {
  // The hooks are shared state outside the test, so an Installed object must stay alive as long as
  // the test needs a service. The counters restart at zero, which lets the tests compare absolute
  // numbers.
  Installed() {
    hooks().monitors = kTestMonitors;
    hooks().torsionTree = flatTree;
    hooks().ringFlippers = flippersPerSystem;
    hooks().smiles = countingWriter;
    monitorsMade = treesBuilt = smilesWritten = 0;
  }
  // Runs also when a failed ASSERT leaves the test early, so the tests that expect
  // NotInstalledError still find no services.
  ~Installed() { hooks() = Hooks{}; }
};

// Carbons are atoms 0 and 1, their hydrogens 2 to 4 and 5 to 7. The C-C bond is bond 0, and six
// C-H bonds make seven in all.
std::shared_ptr<Molecule> ethane() {
  auto m = build({{6}, {6}}, {{0, 1}});
  addHydrogens(*m, 0, 3);
  addHydrogens(*m, 1, 3);
  return m;
}

std::shared_ptr<Molecule> butane() {
  auto m = build({{6}, {6}, {6}, {6}}, {{0, 1}, {1, 2}, {2, 3}});
  for (int i = 0; i < 4; ++i) addHydrogens(*m, i, i == 0 || i == 3 ? 3 : 2);
  return m;
}

template <std::size_t N>
std::vector<unsigned> indices(const std::array<Atom*, N>& atoms) {
  std::vector<unsigned> out;
  for (const Atom* a : atoms) out.push_back(a->getIndex());
  return out;
}

}  // namespace

TEST(ChainMonitorsTest, TorsionMonitorsNameEveryNeighbourPairAboutInnerBonds) {
  Installed installed;
  auto m = ethane();
  const auto& torsions = m->getChain(0)->getTorsionMonitors();
  // Only the C-C bond is inner; the nesting puts the first carbon's hydrogens outside.
  ASSERT_EQ(torsions.size(), 9u);
  std::size_t k = 0;
  for (unsigned a : {2u, 3u, 4u})
    for (unsigned d : {5u, 6u, 7u})
      EXPECT_EQ(indices(torsions[k++]->getAtoms()), (std::vector<unsigned>{a, 0, 1, d}));

  auto cyclopropane = ring(3, 6, SINGLEBOND);
  // In a bare three-membered ring both ends of a bond have the same remaining neighbour, so each
  // of the 3 bonds gives one torsion whose outer atoms are the same atom. Such torsions are kept,
  // not filtered out.
  std::size_t coinciding = 0;
  for (const auto& t : cyclopropane->getChain(0)->getTorsionMonitors())
    coinciding += t->getAtoms()[0] == t->getAtoms()[3];
  EXPECT_EQ(cyclopropane->getChain(0)->getTorsionMonitors().size(), 3u);
  EXPECT_EQ(coinciding, 3u);
}

// With n neighbours there are n(n-1)/2 angles: 4 give 6, 3 give 3 and 2 give 1. An out-of-plane
// monitor appears at three neighbours but not at two or four.
TEST(ChainMonitorsTest, AngleAndOutOfPlaneMonitorsFollowTheNeighbourCount) {
  Installed installed;
  struct Case {
    const char* label;
    int neighbours;
    std::size_t angles, outOfPlane;
  } cases[] = {{"sp3 carbon", 4, 6, 0}, {"trigonal carbon", 3, 3, 1}, {"two bonds", 2, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto m = build({{6}}, {});
    addHydrogens(*m, 0, c.neighbours);
    Chain& chain = *m->getChain(0);
    std::size_t centred = 0;
    for (const auto& a : chain.getAngleMonitors()) centred += a->getAtoms()[1] == m->getAtom(0);
    EXPECT_EQ(centred, c.angles);
    EXPECT_EQ(chain.getOutOfPlaneMonitors().size(), c.outOfPlane);
  }
  // The centre goes second, its neighbours around it in index order.
  auto m = build({{1}, {6}, {1}, {8}}, {{1, 3, DOUBLEBOND}, {1, 0}, {1, 2}});
  // The bonds are given as 1-3, 1-0, 1-2, so a list in bond order would begin with atom 3;
  // starting at 0 shows that the neighbours were put in index order.
  ASSERT_EQ(m->getChain(0)->getOutOfPlaneMonitors().size(), 1u);
  EXPECT_EQ(indices(m->getChain(0)->getOutOfPlaneMonitors()[0]->getAtoms()),
            (std::vector<unsigned>{0, 1, 2, 3}));
  EXPECT_EQ(indices(m->getChain(0)->getAngleMonitors()[0]->getAtoms()),
            (std::vector<unsigned>{0, 1, 2}));
}

TEST(ChainMonitorsTest, MoleculeCachesJoinTheChainsAndAreDroppedWithTheStructure) {
  Installed installed;
  auto m = ethane();
  Molecule methane;
  methane.addAtom(6);
  addHydrogens(methane, 0, 4);
  // This read fills the molecule's list before the append, so the 18 below shows that append
  // discarded it.
  EXPECT_EQ(m->getAngleMonitors().size(), 12u);
  m->append(methane);
  const auto& angles = m->getAngleMonitors();
  // Ethane's two carbons give six angles each, then the methane's six.
  ASSERT_EQ(angles.size(), 18u);
  // Comparing the pointers shows that the molecule's list shares the chains' monitor objects
  // instead of making its own.
  EXPECT_EQ(angles[0], m->getChain(0)->getAngleMonitors()[0]);
  EXPECT_EQ(angles[12], m->getChain(1)->getAngleMonitors()[0]);
  EXPECT_EQ(m->getTorsionMonitors().size(), 9u);
  EXPECT_TRUE(m->getOutOfPlaneMonitors().empty());
  const int made = monitorsMade;
  EXPECT_EQ(&m->getAngleMonitors(), &angles);
  EXPECT_EQ(monitorsMade, made);

  // Each edit that changes the graph makes the chains build their monitors again; clearing
  // only the molecule's caches gathers the chains' kept lists anew.
  struct Edit {
    const char* label;
    void (*apply)(Molecule&);
    // The edits run in turn on one molecule. Atom 2 is a hydrogen of carbon 0 and atom 8 the
    // methane carbon, so the added bond leaves 9 torsions about C0-C1, adds 3 x 1 about C0-H2 and
    // 1 x 4 about H2-C8: 16. Removing that last bond brings back 9.
    std::size_t torsions;
    bool remade;
  } edits[] = {
      {"caches cleared", [](Molecule& x) { x.clearCaches(); }, 9, false},
      {"bond type", [](Molecule& x) { x.getBond(0)->setType(DOUBLEBOND); }, 9, true},
      {"bond added", [](Molecule& x) { x.addBond(x.getAtom(2), x.getAtom(8), SINGLEBOND); }, 16,
       true},
      {"bond removed", [](Molecule& x) { x.removeBond(x.getBond(x.getNumberOfBonds() - 1)); }, 9,
       true},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.label);
    // Fills the caches first, so that monitors counted after the edit are a result of the edit.
    m->getTorsionMonitors();
    const int before = monitorsMade;
    e.apply(*m);
    EXPECT_EQ(m->getTorsionMonitors().size(), e.torsions);
    EXPECT_EQ(monitorsMade > before, e.remade);
  }
}

TEST(ChainMonitorsTest, WithoutFactoriesAMonitorThatIsDueIsAnError) {
  auto m = ethane();
  EXPECT_THROW(m->getTorsionMonitors(), NotInstalledError);
  EXPECT_THROW(m->getAngleMonitors(), NotInstalledError);
  // A lone atom has nothing to monitor, so it needs no factory.
  auto atom = build({{6}}, {});
  EXPECT_TRUE(atom->getAngleMonitors().empty());
  EXPECT_TRUE(atom->getTorsionMonitors().empty());
  // A null atom gives a null monitor before the missing factory matters, so this call does not
  // throw.
  EXPECT_EQ(TorsionMonitor::create(nullptr, m->getAtom(0), m->getAtom(1), m->getAtom(2)), nullptr);
}

TEST(TorsionSpaceTest, RotatableBondsAndTorsionBondsComeFromTheTree) {
  Installed installed;
  auto m = butane();
  EXPECT_EQ(m->getNumberOfRotatableBonds(), 3u);
  EXPECT_EQ(treesBuilt, 1);
  // The set already holds bond 0, which the tree names too; the result is the union, with the
  // other two bonds added.
  Set<Bond*> bonds{m->getBond(0)};
  m->getTorsionBonds(bonds);
  EXPECT_EQ(bonds, (Set<Bond*>{m->getBond(0), m->getBond(1), m->getBond(2)}));
  std::vector<std::shared_ptr<Torsion>> torsions;
  m->getTorsions(torsions);
  EXPECT_EQ(torsions, m->getChain(0)->getTorsionTree()->torsions);
  EXPECT_EQ(treesBuilt, 1);
  // The summary counts through the tree as well.
  std::ostringstream text;
  text << *m->getChain(0);
  EXPECT_NE(text.str().find("0 ring system(s) and 3 rotatable bond(s)."), std::string::npos);
  m->getChain(0)->clearDerivedData();
  m->getNumberOfRotatableBonds();
  EXPECT_EQ(treesBuilt, 2);
  // A removed bond takes the tree that names it along.
  m->removeBond(m->getBond(2));
  EXPECT_EQ(m->getNumberOfRotatableBonds(), 2u);
  // Cutting the last C-C bond leaves two chains, and each builds its own tree for the count: 2 + 2
  // = 4. The methyl split off has no rotatable bond, so the total is 2.
  EXPECT_EQ(treesBuilt, 4);
}

TEST(TorsionSpaceTest, AnglesRunChainAfterChainThroughOneCursor) {
  Installed installed;
  auto m = butane();
  auto second = butane();
  m->append(*second);
  // The leading -1.0 shows that reading appends: 1 + 6 + 6 = 13 entries, with the second reading
  // starting at index 7.
  std::vector<double> angles{-1.0};
  m->getTorsionAngles(angles);
  m->getTorsionAngles(angles);
  ASSERT_EQ(angles.size(), 13u);
  EXPECT_EQ(angles[0], -1.0);
  EXPECT_EQ(angles[1], 0.0);
  EXPECT_EQ(angles[7], angles[1]);

  std::vector<double> values{1, 2, 3, 4, 5, 6};
  const Transform start;
  // This overload takes a bare pointer and no length, so the array must hold one value for each
  // torsion of both chains, here six. The first chain takes 1 to 3 and the second 4 to 6.
  m->setTorsionAngles(values.data(), &start);
  std::vector<double> read;
  m->getTorsionAngles(read);
  EXPECT_EQ(read, values);
  for (const auto& tree : {m->getChain(0)->getTorsionTree(), m->getChain(1)->getTorsionTree()})
    EXPECT_EQ(std::static_pointer_cast<TestTorsion>(tree->root)->received, &start);

  // A vector of the wrong length sets nothing.
  m->setTorsionAngles(std::vector<double>{9, 9, 9, 9, 9});
  m->setTorsionAngles(std::vector<double>{9, 9, 9, 9, 9, 9, 9});
  read.clear();
  m->getTorsionAngles(read);
  EXPECT_EQ(read, values);
  m->setTorsionAngles(std::vector<double>(6, 7.0));
  read.clear();
  m->getTorsionAngles(read);
  EXPECT_EQ(read, std::vector<double>(6, 7.0));
}

TEST(TorsionSpaceTest, WithoutTheBuilderOnlyTheCountIsAvailable) {
  auto m = butane();
  EXPECT_EQ(m->getNumberOfRotatableBonds(), 3u);
  std::ostringstream text;
  text << *m;
  EXPECT_NE(text.str().find("0 ring system(s) and 3 rotatable bond(s)."), std::string::npos);
  std::vector<double> angles;
  EXPECT_THROW(m->getTorsionAngles(angles), NotInstalledError);
  // Three values are the right number for butane, so the call is not dropped for its length and
  // reaches the missing builder.
  EXPECT_THROW(m->setTorsionAngles(std::vector<double>(3, 0.0)), NotInstalledError);
  Set<Bond*> bonds;
  EXPECT_THROW(m->getTorsionBonds(bonds), NotInstalledError);
  std::vector<std::shared_ptr<Flipper>> flippers;
  EXPECT_THROW(m->getFlippers(flippers, 6, 3), NotInstalledError);
}

TEST(TorsionSpaceTest, FlippersKeepTheLimitsOfTheirFirstBuild) {
  Installed installed;
  auto m = ring(6, 6, SINGLEBOND);
  std::vector<std::shared_ptr<Flipper>> flippers;
  m->getFlippers(flippers, 6, 3);
  // The second call adds the kept flipper to the list again and ignores its own limits, hence two
  // entries with 6 and 3.
  m->getFlippers(flippers, 8, 5);
  ASSERT_EQ(flippers.size(), 2u);
  for (const auto& f : flippers) {
    EXPECT_EQ(std::static_pointer_cast<TestFlipper>(f)->maxRingSize, 6);
    EXPECT_EQ(std::static_pointer_cast<TestFlipper>(f)->maxFlipDistance, 3);
  }
  // A chain without rings has an empty list, which is built again with the limits given.
  auto chainOnly = butane();
  EXPECT_TRUE(chainOnly->getChain(0)->getFlippers(8, 5).empty());
  m->getChain(0)->clearDerivedData();
  EXPECT_EQ(
      std::static_pointer_cast<TestFlipper>(m->getChain(0)->getFlippers(8, 5)[0])->maxRingSize, 8);
}

TEST(CanonicalSmilesTest, CachedUntilTheStructureChanges) {
  auto m = ethane();
  EXPECT_THROW(m->getSmiles(), NotInstalledError);
  Installed installed;
  EXPECT_EQ(m->getSmiles(), "C7");
  EXPECT_EQ(m->getSmiles(), "C7");
  EXPECT_EQ(smilesWritten, 1);
  // A lone new atom leaves the text alone; a bond does not.
  Atom* added = m->addAtom(8);
  EXPECT_EQ(m->getSmiles(), "C7");
  m->addBond(m->getAtom(2), added, SINGLEBOND);
  EXPECT_EQ(m->getSmiles(), "C8");
  m->clearStereoConfiguration();
  m->getSmiles();
  // Three texts were written: the first, one after the bond was added and one after the stereo
  // configuration was cleared.
  EXPECT_EQ(smilesWritten, 3);
}
