// The deep copy of a molecule with its search objects built: trees, inverters, flippers and
// monitors come back once each, linked as before and pointing into the copied atoms.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <typeinfo>

#include "conformer/forcefield/geometric_monitors.h"
#include "conformer/model/chain.h"
#include "conformer/model/tests/archive_fixture.h"
#include "conformer/search/ring_flips.h"
#include "conformer/search/stereo_inverters.h"
#include "conformer/search/tests/search_fixture.h"
#include "conformer/search/torsion_tree.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::forcefield;

namespace {

using namespace conformer::model::testing;
using namespace conformer::formats::testing;
using namespace conformer::search::testing;
using SearchArchiveTest = SearchOperators;

// Every search object of every chain, and the molecule's monitors, built in one order.
void buildSearchObjects(Molecule& m) {
  // The getters build their objects on request, so calling them is enough. Two molecules compared
  // as text must both go through this same sequence.
  for (const auto& chain : m.getChains()) {
    chain->getTorsionTree();
    chain->getStereoInverterTree();
    chain->getPyramidInverters();
    chain->getFlippers(-1, -1);
    chain->getTorsionMonitors();
    chain->getAngleMonitors();
    chain->getOutOfPlaneMonitors();
  }
  // The molecule's own lists come after those of its chains, whose monitor objects they may share.
  m.getTorsionMonitors();
  m.getAngleMonitors();
  m.getOutOfPlaneMonitors();
}

// Rotatable bonds, two stereocentres and a double bond of open configuration, a cyclohexane
// ring to flip and, in a second chain, a bicyclooctane with two bridgeheads.
std::unique_ptr<Molecule> searchSample() {
  auto m = fromSmiles("CC(F)(Cl)C1CCC(CC1)C=CC(N)C(=O)O.CC12CCC(CC1)CC2");
  buildSearchObjects(*m);
  return m;
}

std::vector<Coordinate> positionsOf(const Molecule& m) {
  std::vector<Coordinate> positions;
  for (const auto& atom : m.getAtoms()) positions.push_back(atom->getPosition());
  return positions;
}

void expectSamePositions(const Molecule& a, const Molecule& b) {
  // A failed ASSERT leaves only this helper, not the calling test, but it does keep the loop from
  // indexing past the shorter list.
  const auto pa = positionsOf(a), pb = positionsOf(b);
  ASSERT_EQ(pa.size(), pb.size());
  for (std::size_t i = 0; i < pa.size(); ++i)
    EXPECT_NEAR((pa[i] - pb[i]).length(), 0.0, 1e-12) << i;
}

// The addresses of a molecule's objects, to check that every pointer of a copy stays in it.
struct Members {
  // Positions are recorded by the address of each atom's own coordinate, since search objects
  // point straight at those and not only at atoms.
  explicit Members(const Molecule& m) {
    for (const auto& a : m.getAtoms()) {
      atoms.insert(a.get());
      positions.insert(&a->getPosition());
    }
    for (const auto& b : m.getBonds()) bonds.insert(b.get());
  }
  // A null pointer counts as held, because some nodes have no centre or no swap positions. Tests
  // that need a pointer to be set have to check that separately.
  bool holds(const Coordinate* p) const { return !p || positions.count(p); }
  bool holds(const Atom* a) const { return !a || atoms.count(a); }
  bool holdsAll(const Set<Coordinate*>& set) const {
    // Unlike holds, this accepts no null: an empty pointer in a moved set would be a fault in the
    // copy.
    for (const Coordinate* p : set)
      if (!positions.count(p)) return false;
    return true;
  }
  // The size is deduced, so the same check serves monitors over any number of atoms.
  template <std::size_t N>
  bool holdsAll(const std::array<Atom*, N>& list) const {
    for (const Atom* a : list)
      if (!holds(a)) return false;
    return true;
  }
  std::set<const Atom*> atoms;
  std::set<const Coordinate*> positions;
  std::set<const Bond*> bonds;
};

// The search objects of a molecule as text, with atoms, bonds and positions by index and
// the nodes of a tree by their place in its list, so that two molecules compare member by
// member whatever the addresses (sets of positions are ordered by address).
class Description {
 public:
  explicit Description(Molecule& m) {
    // Seventeen significant digits tell any two different doubles apart, so equal text means equal
    // values and not just similar ones.
    m_out.precision(17);
    for (const auto& a : m.getAtoms()) {
      m_atoms[a.get()] = static_cast<int>(a->getIndex());
      // A coordinate gets the index of its atom, which makes pointers from two molecules
      // comparable.
      m_positions[&a->getPosition()] = static_cast<int>(a->getIndex());
    }
    for (const auto& b : m.getBonds()) m_bonds[b.get()] = static_cast<int>(b->getIndex());
    for (const auto& chain : m.getChains()) describe(*chain);
    m_out << "molecule torsions";
    for (const auto& monitor : m.getTorsionMonitors()) atoms(monitor->getAtoms());
    m_out << "\nangles";
    for (const auto& monitor : m.getAngleMonitors()) atoms(monitor->getAtoms());
    m_out << "\nout of plane";
    for (const auto& monitor : m.getOutOfPlaneMonitors()) atoms(monitor->getAtoms());
  }
  std::string text() const { return m_out.str(); }

 private:
  template <class Node>
  static int place(const std::vector<std::shared_ptr<Node>>& nodes, const Node* node) {
    for (std::size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i].get() == node) return static_cast<int>(i);
    return node ? -2 : -1;
  }
  // The lookup with at throws for an address that belongs to another molecule, so a stray pointer
  // stops the description rather than being printed.
  void position(const Coordinate* p) { m_out << " p" << (p ? m_positions.at(p) : -1); }
  void positions(const Set<Coordinate*>& set) {
    std::vector<int> indices;
    for (const Coordinate* p : set) indices.push_back(m_positions.at(p));
    // The set is walked in address order, which differs between two molecules; sorting the indices
    // removes that difference.
    std::sort(indices.begin(), indices.end());
    m_out << " {";
    for (int i : indices) m_out << ' ' << i;
    m_out << " }";
  }
  void atom(const Atom* a) { m_out << " a" << (a ? m_atoms.at(a) : -1); }
  void bond(const Bond* b) { m_out << " b" << (b ? m_bonds.at(b) : -1); }
  template <std::size_t N>
  void atoms(const std::array<Atom*, N>& list) {
    for (const Atom* a : list) atom(a);
    m_out << ';';
  }
  void transform(const Transform& t) {
    // The quaternion and translation are written with a flag for whether the cached matrix is
    // current. The matrix itself is not written.
    m_out << " q" << t.q.w << ',' << t.q.x << ',' << t.q.y << ',' << t.q.z << " t" << t.translation
          << (t.isMatrixValid() ? " valid" : "");
  }
  template <class Node>
  void links(const std::vector<std::shared_ptr<Node>>& nodes, const Node& node) {
    // The parent is a weak pointer, so an expired one gives null here and prints as -1. Children
    // are written in stored order, so a reordering counts as a difference.
    m_out << " parent " << place(nodes, node.parent.lock().get()) << " children";
    for (const auto& child : node.children) m_out << ' ' << place(nodes, child.get());
  }
  void describe(Chain& chain) {
    const auto tree = chain.getTorsionTree();
    std::vector<std::shared_ptr<TorsionNode>> torsions;
    for (const auto& t : tree->torsions)
      torsions.push_back(std::static_pointer_cast<TorsionNode>(t));
    // The root is not among the tree's torsions, so it is appended here. Without it, nodes
    // directly below the root would print their parent as -2.
    torsions.push_back(std::static_pointer_cast<TorsionNode>(tree->root));
    m_out << "torsions\n";
    for (const auto& t : torsions) {
      links(torsions, *t);
      bond(t->centralBond);
      positions(t->movedSet);
      transform(t->moveTransform);
      m_out << " axis " << t->axis << " rigid " << t->rigidCount << " disabled " << t->disabled;
      // A node without a monitor is let through, as the root may have none.
      if (t->monitor) atoms(t->monitor->getAtoms());
      m_out << '\n';
    }
    // Casting to a reference throws if the tree has another type, so a copy restored as the wrong
    // class cannot go unnoticed.
    const auto& stereo =
        dynamic_cast<const SearchStereoInverterTree&>(*chain.getStereoInverterTree());
    // The root is written as a place in the inverter list, which shows that it is the listed node
    // itself and not a second copy of it.
    m_out << "stereo root "
          << place(stereo.inverters, static_cast<StereoInverterNode*>(stereo.root.get())) << '\n';
    for (const auto& s : stereo.inverters) {
      links(stereo.inverters, *s);
      transform(s->moveTransform);
      m_out << " axis " << s->axis << " rigid " << s->rigidCount;
      position(s->swapFirst);
      position(s->swapSecond);
      position(s->centreCoordinate);
      atom(s->centre);
      bond(s->bond);
      positions(s->movedSet);
      m_out << " locked " << s->disabled << '\n';
    }
    for (const auto& pyramid : chain.getPyramidInverters()) {
      // The static cast rests on these chains holding bridgehead inverters only; it makes no check
      // of its own.
      const auto& p = static_cast<const BridgeheadInverter&>(*pyramid);
      m_out << "pyramid";
      transform(p.moveTransform);
      m_out << " axis " << p.axis << " plane " << p.plane.normal << p.plane.point << p.plane.d;
      for (const Coordinate* c : p.neighbourCoordinates) position(c);
      position(p.centreCoordinate);
      positions(p.movedSet);
      m_out << " locked " << p.disabled;
      atom(p.centre);
      // Each dependent pairs a monitor with the positions that move with it, so both are written
      // to keep the pairing visible.
      for (const auto& [monitor, moved] : p.dependents) {
        atoms(monitor->getAtoms());
        positions(moved);
      }
      m_out << '\n';
    }
    for (const auto& flipper : chain.getFlippers(-1, -1)) {
      const auto& f = static_cast<const RingFlipper&>(*flipper);
      m_out << "flipper";
      for (const Coordinate* c :
           {f.coordA, f.coordB, f.anchorCoordA, f.anchorCoordB, f.flapCoordA, f.flapCoordB})
        position(c);
      for (const Atom* a :
           {f.atomA, f.atomB, f.anchorAtomA, f.anchorAtomB, f.flapAtomA, f.flapAtomB})
        atom(a);
      m_out << " plane " << f.plane.normal << f.plane.point << f.plane.d;
      // The flap is the part that swings, while the two branch sets hang on the hinge atoms. They
      // are written apart so that a position put in the wrong set is seen.
      positions(f.flap);
      positions(f.branchesA);
      positions(f.branchesB);
      atoms(f.monitorA->getAtoms());
      atoms(f.monitorB->getAtoms());
      // The transform and axis are work values left by the last flip, which is why the test flips
      // once before copying.
      transform(f.moveTransform);
      m_out << " axis " << f.axis << " disabled " << f.disabled << '\n';
    }
    m_out << "chain torsions";
    for (const auto& monitor : chain.getTorsionMonitors()) atoms(monitor->getAtoms());
    m_out << "\nangles";
    for (const auto& monitor : chain.getAngleMonitors()) {
      atoms(monitor->getAtoms());
      // The stored angle is read directly, because measuring it again would hide a value lost in
      // the copy.
      m_out << static_cast<const GeometricAngleMonitor&>(*monitor).angle;
    }
    m_out << "\nout of plane";
    for (const auto& monitor : chain.getOutOfPlaneMonitors()) {
      atoms(monitor->getAtoms());
      // This reads the value kept from the last measurement and does not compute a new one.
      m_out << static_cast<const GeometricOutOfPlaneMonitor&>(*monitor).getLastWilsonAngle();
    }
    m_out << '\n';
  }

  // These maps are ordered by address but are used only for lookup, so their order never reaches
  // the text.
  std::map<const Atom*, int> m_atoms;
  std::map<const Coordinate*, int> m_positions;
  std::map<const Bond*, int> m_bonds;
  std::ostringstream m_out;
};

TEST_F(SearchArchiveTest, CloneMatchesTheOriginalAndARebuiltCopyFieldByField) {
  auto m = searchSample();
  // Work values and caches set, so that they are seen to travel.
  m->getChain(0)->getFlippers(-1, -1)[0]->flip(std::numbers::pi);
  // Chain 1 is the bicyclooctane, whose bridgeheads supply the pyramid inverters.
  m->getChain(1)->getPyramidInverters()[0]->invert();
  m->getOutOfPlaneMonitors()[0]->getWilsonAngle(
      &m->getAtom(0)->getPosition(), &m->getAtom(1)->getPosition(), &m->getAtom(2)->getPosition(),
      &m->getAtom(3)->getPosition());
  // The clone is taken after the flip, the inversion and the angle measurement, so the values they
  // left behind must be carried over with it.
  auto clone = cloneMolecule(m.get());
  ASSERT_TRUE(clone);
  const std::string original = Description(*m).text();
  EXPECT_EQ(Description(*clone).text(), original);
  // Two descriptions that both lacked these objects would also be equal, so their presence is
  // checked on its own.
  EXPECT_NE(original.find("pyramid"), std::string::npos);
  EXPECT_NE(original.find("flipper"), std::string::npos);
  // The direct copy carries the molecule's own data; its chains build the same search
  // objects again on request.
  auto fresh = fromSmiles("CC(F)(Cl)C1CCC(CC1)C=CC(N)C(=O)O.CC12CCC(CC1)CC2");
  // This copy is taken before any search object exists. Building them on both sides afterwards
  // shows that the copied atoms and bonds lead to the same objects in the same order.
  auto copy = copyMolecule(fresh.get());
  buildSearchObjects(*fresh);
  buildSearchObjects(*copy);
  EXPECT_EQ(Description(*copy).text(), Description(*fresh).text());
  EXPECT_EQ(Description(*cloneMolecule(fresh.get())).text(), Description(*fresh).text());
}

TEST_F(SearchArchiveTest, EveryPointerOfTheCopyPointsIntoIt) {
  auto m = searchSample();
  auto clone = cloneMolecule(m.get());
  // The addresses are collected from the clone, so a pointer still aimed at the source molecule
  // fails the checks below.
  const Members in(*clone);
  ASSERT_EQ(clone->getChains().size(), 2u);
  for (std::size_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    Chain* chain = clone->getChain(c);
    Chain* source = m->getChain(c);

    const auto tree = chain->getTorsionTree();
    ASSERT_TRUE(tree && tree->root);
    // The back pointer must name the chain of the clone, not the one the tree was built for.
    EXPECT_EQ(tree->chain, chain);
    EXPECT_EQ(tree->torsions.size(), source->getTorsionTree()->torsions.size());
    for (const auto& torsion : tree->torsions) {
      auto* node = static_cast<TorsionNode*>(torsion.get());
      // The listed torsions exclude the root, so each is expected to have a bond to turn about.
      EXPECT_TRUE(in.bonds.count(node->getCentralBond()));
      EXPECT_TRUE(in.holdsAll(node->movedSet));
      EXPECT_TRUE(in.holdsAll(node->monitor->getAtoms()));
      // Linked into the tree, and holding the one shared ownership of the node.
      const auto parent = node->parent.lock();
      // The parent link is weak: it locks only if the parent is owned by the restored tree. The
      // parent must in turn list this node as its child.
      ASSERT_TRUE(parent);
      EXPECT_NE(std::find(parent->children.begin(), parent->children.end(), torsion),
                parent->children.end());
      // shared_from_this throws when no shared pointer has taken ownership of the node, so this
      // also shows that the node was restored under shared ownership.
      EXPECT_EQ(node->shared_from_this(), torsion);
    }

    const auto* stereo =
        dynamic_cast<const SearchStereoInverterTree*>(chain->getStereoInverterTree().get());
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->chain, chain);
    ASSERT_FALSE(stereo->inverters.empty());
    // The root is the first entry of the list and the very same object, not an equal one restored
    // twice.
    EXPECT_EQ(stereo->inverters[0], stereo->root);
    for (const auto& inverter : stereo->inverters) {
      EXPECT_TRUE(in.holds(inverter->swapFirst));
      EXPECT_TRUE(in.holds(inverter->centreCoordinate));
      EXPECT_TRUE(in.holds(inverter->centre));
      // Only some inverters have a bond, so null is allowed, but a bond that is set must be the
      // clone's.
      EXPECT_TRUE(!inverter->bond || in.bonds.count(inverter->bond));
      EXPECT_TRUE(in.holdsAll(inverter->movedSet));
      // Where there is a centre, the coordinate pointer has to be the address inside that same
      // atom. Pointing at any other position of the clone would pass the check above but fail
      // here.
      if (inverter->centre) {
        EXPECT_EQ(inverter->centreCoordinate, &inverter->centre->getPosition());
      }
    }

    for (const auto& pyramid : chain->getPyramidInverters()) {
      auto* bridgehead = static_cast<BridgeheadInverter*>(pyramid.get());
      EXPECT_EQ(bridgehead->centreCoordinate, &bridgehead->centre->getPosition());
      for (const Coordinate* p : bridgehead->neighbourCoordinates) EXPECT_TRUE(in.holds(p));
      for (const auto& [monitor, positions] : bridgehead->dependents) {
        EXPECT_TRUE(in.holdsAll(monitor->getAtoms()));
        EXPECT_TRUE(in.holdsAll(positions));
      }
    }
    for (const auto& flipper : chain->getFlippers(-1, -1)) {
      auto* ring = static_cast<RingFlipper*>(flipper.get());
      // Atom and coordinate pointers name the same thing twice, and a flip moves through the
      // coordinates. The two must agree or the flip would shift the wrong atom.
      EXPECT_EQ(ring->coordA, &ring->atomA->getPosition());
      EXPECT_EQ(ring->flapCoordB, &ring->flapAtomB->getPosition());
      EXPECT_TRUE(in.holdsAll(ring->flap) && in.holdsAll(ring->branchesA));
      EXPECT_TRUE(in.holdsAll(ring->monitorA->getAtoms()));
    }
    for (const auto& monitor : chain->getAngleMonitors())
      EXPECT_TRUE(in.holdsAll(monitor->getAtoms()));
  }
  EXPECT_EQ(clone->getChain(0)->getFlippers(-1, -1).size(),
            m->getChain(0)->getFlippers(-1, -1).size());
  // Bicyclooctane has two bridgeheads, and each gives one inverter.
  EXPECT_EQ(clone->getChain(1)->getPyramidInverters().size(), 2u);

  // The molecule's monitors are the chains' own objects where the source shares them, and
  // measure the copy as the originals measure the source.
  ASSERT_EQ(clone->getTorsionMonitors().size(), m->getTorsionMonitors().size());
  for (std::size_t i = 0; i < clone->getTorsionMonitors().size(); ++i) {
    // Binding the monitor to a reference lets typeid report the class of the object itself, so a
    // monitor restored as its base class is caught.
    const auto& monitor = *clone->getTorsionMonitors()[i];
    EXPECT_EQ(typeid(monitor), typeid(GeometricTorsionMonitor));
    EXPECT_TRUE(in.holdsAll(monitor.getAtoms()));
    // Exact equality is right here: the coordinates are the same doubles and go through the same
    // arithmetic.
    EXPECT_EQ(monitor.getAngle(), m->getTorsionMonitors()[i]->getAngle());
  }
  for (const auto& monitor : clone->getOutOfPlaneMonitors())
    EXPECT_TRUE(in.holdsAll(monitor->getAtoms()));

  // A rigid chain's tree is its root alone, first restored through the tree's pointer to the
  // interface: the node still hands out the one shared ownership of itself.
  auto water = fromSmiles("O");
  buildSearchObjects(*water);
  // The clone is a temporary that is gone after this statement. Only the shared pointer held here
  // keeps the root alive, so the check below depends on ownership alone.
  const auto root = cloneMolecule(water.get())->getChain(0)->getTorsionTree()->root;
  ASSERT_TRUE(root);
  EXPECT_EQ(static_cast<TorsionNode&>(*root).shared_from_this(), root);
}

TEST_F(SearchArchiveTest, RestoredObjectsMoveTheCopyAsTheOriginalsMoveTheSource) {
  auto m = searchSample();
  auto clone = cloneMolecule(m.get());
  // The start positions are kept to show first that the source stays put and later that it has
  // really moved.
  const std::vector<Coordinate> start = positionsOf(*m);

  // Stereo states: every unlocked node inverted, below the root too.
  const auto stereoStates = [](Molecule& molecule) {
    const auto tree = molecule.getChain(0)->getStereoInverterTree();
    std::vector<std::shared_ptr<StereoInverter>> nodes;
    tree->root->appendNodes(nodes);
    EXPECT_GE(nodes.size(), 4u);  // the root, two centres, the double bond
    // One state is given per node, in the order appendNodes lists them, and 1 asks for the
    // inverted form.
    const std::vector<int> states(nodes.size(), 1);
    const int* cursor = states.data();
    tree->root->setStates(cursor, nullptr);
    // setStates advances the cursor by one for each node it serves. Ending exactly at the end of
    // the list shows that no node was skipped or read twice.
    EXPECT_EQ(cursor, states.data() + states.size());
  };
  // The clone goes first, while the source is untouched, so that any pointer leading back into the
  // source would show as movement there.
  stereoStates(*clone);
  EXPECT_EQ(positionsOf(*m), start);  // the copy moves alone
  double largestMove = 0;
  const auto moved = positionsOf(*clone);
  for (std::size_t i = 0; i < moved.size(); ++i)
    largestMove = std::max(largestMove, (moved[i] - start[i]).length());
  // If nothing had moved, comparing the two molecules would prove little, so some atom has to
  // travel a visible distance.
  EXPECT_GT(largestMove, 0.1);
  stereoStates(*m);
  expectSamePositions(*clone, *m);

  // Torsion angles, flips and bridgehead inversions.
  for (Molecule* molecule : {m.get(), clone.get()}) {
    for (const auto& chain : molecule->getChains()) {
      const auto tree = chain->getTorsionTree();
      std::vector<double> angles;
      // Values are read from the tree and shifted by 0.5, so both molecules turn by the same
      // amount from wherever they stand.
      tree->root->getValues(angles);
      for (double& angle : angles) angle += 0.5;
      const double* cursor = angles.data();
      tree->root->setValues(cursor, nullptr);
      // Flips and inversions build on the positions left by the step before, so both molecules
      // must go through the same order to end up alike.
      for (const auto& flipper : chain->getFlippers(-1, -1)) flipper->flip(std::numbers::pi);
      for (const auto& pyramid : chain->getPyramidInverters()) pyramid->invert();
    }
  }
  expectSamePositions(*clone, *m);
  // This guards against the final comparison passing merely because the moves cancelled or did
  // nothing.
  EXPECT_GT((m->getAtom(0)->getPosition() - start[0]).length(), 0.1);
}

TEST_F(SearchArchiveTest, ATruncatedArchiveRaisesTheArchiveError) {
  auto m = fromSmiles("CC(F)(Cl)CC=CC");
  buildSearchObjects(*m);
  // A smaller molecule is enough, as long as its search objects are built and so form part of the
  // archive.
  const std::string bytes = archiveOf(m.get());
  // Dropping one byte is the mildest truncation: the reader gets nearly to the end before it runs
  // short, and must still throw rather than return a partly filled molecule.
  EXPECT_THROW(readArchive(bytes.substr(0, bytes.size() - 1)), boost::archive::archive_exception);
}

}  // namespace
}  // namespace conformer::search
