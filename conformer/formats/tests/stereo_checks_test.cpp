#include <gtest/gtest.h>

#include "conformer/formats/stereo_checks.h"
#include "conformer/model/chain.h"
#include "conformer/model/hooks.h"
#include "conformer/model/stereo_inverters.h"
#include "conformer/model/tests/model_builder.h"

using namespace conformer::model;
using namespace conformer::formats;
using namespace conformer::model::testing;

TEST(StereoChecksTest, StoresChecksAndClears) {
  auto m = stereocentre(false);
  EXPECT_TRUE(checkStereochemistry(m.get()));  // nothing specified yet
  storeStereochemistry(m.get());
  const chirality_values stored = m->getAtom(0)->getStoredChirality();
  EXPECT_TRUE(stored == R || stored == S);
  EXPECT_TRUE(checkStereochemistry(m.get()));

  // The mirror image with the same stereo descriptors fails and names the centre.
  auto mirror = stereocentre(true);
  // The descriptor is copied from the other hand, so this molecule's coordinates now contradict
  // what it stores.
  mirror->getAtom(0)->setChirality(stored);
  std::vector<Atom*> wrong;
  EXPECT_FALSE(checkStereochemistry(mirror.get(), &wrong));
  ASSERT_EQ(wrong.size(), 1u);
  EXPECT_EQ(wrong[0], mirror->getAtom(0));

  // Clearing drops the demand and leaves the geometry alone, so the coordinates that just failed
  // pass.
  clearStereochemistry(mirror.get());
  EXPECT_EQ(mirror->getAtom(0)->getStoredChirality(), UNDEF_CHIRALITY);
  EXPECT_TRUE(checkStereochemistry(mirror.get()));
  EXPECT_FALSE(checkStereochemistry(nullptr));
}

namespace {

// Two stereocentres C(H)(F)(Cl)-C(H)(F)(Cl), their configurations stored as perceived.
std::shared_ptr<Molecule> twoCentres() {
  // The carbons sit at x = 0 and 1.5 with their substituents 0.5 further out, at -0.5 and 2.0.
  // Both use the same y and z offsets, so the halves mirror each other across x = 0.75 and the
  // centres have opposite hands.
  auto m = build({{6, 0, 0, 0}, {6, 1.5, 0, 0}}, {{0, 1}});
  const double side[3][2] = {{1, 0}, {-0.5, 0.87}, {-0.5, -0.87}};
  const int elements[3] = {9, 17, 1};
  for (int c = 0; c < 2; ++c)
    for (int k = 0; k < 3; ++k) {
      Atom* s = m->addAtom(elements[k]);
      s->setPosition({c == 0 ? -0.5 : 2.0, side[k][0], side[k][1]});
      m->addBond(m->getAtom(c), s, SINGLEBOND);
    }
  storeStereochemistry(m.get());
  return m;
}

// Only for stored R or S: an undefined value would come back as R.
chirality_values opposite(chirality_values c) {
  return c == R ? S : R;
}

// Inverts a centre by swapping the positions of its last two neighbours.
void swapLastNeighbours(Atom* centre) {
  // Exchanging two of a centre's four substituents reverses its hand, and a second call restores
  // it. The centre needs at least two neighbours, or size() - 2 wraps round.
  const auto neighbours = centre->getNeighbours();
  Atom* a = neighbours[neighbours.size() - 2];
  Atom* b = neighbours.back();
  const Coordinate p = a->getPosition();
  a->setPosition(b->getPosition());
  b->setPosition(p);
}

// A tree node whose inversion is a plain position swap. Nodes are listed and given their states in
// the same order, parent before children, so the k-th state belongs to the k-th listed node.
class SwapInverter : public StereoInverter {
 public:
  explicit SwapInverter(Atom* centre) : m_centre(centre) {
    // A centre with a stored R or S starts locked, so a correction has to unlock it before
    // setStates can invert it. The root has no centre and starts locked too.
    m_locked = !centre || centre->getStoredChirality() == R || centre->getStoredChirality() == S;
  }
  Atom* getCenterAtom() const override { return m_centre; }
  Bond* getDoubleBond() const override { return nullptr; }
  bool isLocked() const override { return m_locked; }
  void setLocked(bool locked) override { m_locked = locked; }
  void setMovedAtomCount(unsigned) override {}
  Transform& getTransform() override { return m_transform; }
  void appendNodes(std::vector<std::shared_ptr<StereoInverter>>& nodes) override {
    // The list shares ownership, so the node needs its own shared pointer; it is null unless
    // node() made the object.
    nodes.push_back(self.lock());
    for (const auto& child : children) child->appendNodes(nodes);
  }
  void setStates(const int*& cursor, const Transform*) override {
    // The cursor moves on before the lock is tested, so a locked node still uses up its entry.
    // With states {0, 1} the root takes 0 and its child takes 1 and swaps.
    if (*cursor++ > 0 && !m_locked && m_centre) {
      swapLastNeighbours(m_centre);
      ++inversions;
    }
    for (const auto& child : children) child->setStates(cursor, nullptr);
  }
  // Weak, because a shared pointer to itself would keep the node alive for ever.
  std::weak_ptr<SwapInverter> self;
  std::vector<std::shared_ptr<SwapInverter>> children;
  int inversions = 0;

 private:
  Atom* m_centre;
  bool m_locked;
  Transform m_transform;
};

// Starts locked, and invert() then does nothing, so the geometry changes only if the correction
// unlocks it first.
class SwapPyramid : public PyramidInverter {
 public:
  explicit SwapPyramid(Atom* centre) : m_centre(centre) {}
  Atom* getCenterAtom() const override { return m_centre; }
  bool isLocked() const override { return m_locked; }
  void setLocked(bool locked) override { m_locked = locked; }
  Transform& getTransform() override { return m_transform; }
  void invert() override {
    if (!m_locked) swapLastNeighbours(m_centre);
  }

 private:
  Atom* m_centre;
  bool m_locked = true;
  Transform m_transform;
};

// Lets a test inspect the inverter the builder made. It holds a raw atom pointer, so the test
// resets it before its molecule goes.
std::shared_ptr<SwapInverter> lastInverter;

std::shared_ptr<SwapInverter> node(Atom* centre) {
  auto n = std::make_shared<SwapInverter>(centre);
  n->self = n;
  return n;
}

// Builders that give the second carbon of a chain a stereo inverter or a pyramid inverter.
std::shared_ptr<StereoInverterTree> treeOverSecondCarbon(Chain& chain) {
  auto tree = std::make_shared<StereoInverterTree>();
  tree->root = node(nullptr);
  lastInverter = node(chain.getAtoms()[1]);
  std::static_pointer_cast<SwapInverter>(tree->root)->children.push_back(lastInverter);
  return tree;
}
void pyramidOverSecondCarbon(Chain& chain, std::vector<std::shared_ptr<PyramidInverter>>& out) {
  out.push_back(std::make_shared<SwapPyramid>(chain.getAtoms()[1]));
}

// Installs builders for one test and takes them away again.
struct ScopedBuilders {
  // The destructor leaves the hook empty and does not bring back earlier builders, so these scopes
  // must not be nested.
  explicit ScopedBuilders(const InverterBuilders& b) { hooks().inverters = b; }
  ~ScopedBuilders() { hooks().inverters = {}; }
};

}  // namespace

TEST(StereoChecksTest, CorrectionMirrorsWhenNoInverterCanHelp) {
  for (bool symmetricCentroid : {false, true}) {
    SCOPED_TRACE(symmetricCentroid);
    auto m = stereocentre(false);
    // The builder's centroid lies on the centre; a longer bond moves it off.
    if (!symmetricCentroid) m->getAtom(3)->setPosition({-2, 2, -2});
    storeStereochemistry(m.get());
    Atom* centre = m->getAtom(0);
    centre->setChirality(opposite(centre->getStoredChirality()));
    ASSERT_FALSE(checkStereochemistry(m.get()));
    correctStereochemistry(m.get());
    EXPECT_TRUE(checkStereochemistry(m.get()));
  }
  // With two fixed centres of which one is wrong, the mirror puts the other one wrong.
  auto m = twoCentres();
  // Mirroring inverts both centres: atom 0, the wrong one, becomes right and atom 1 becomes wrong.
  Atom* first = m->getAtom(0);
  first->setChirality(opposite(first->getStoredChirality()));
  correctStereochemistry(m.get());
  std::vector<Atom*> wrong;
  EXPECT_FALSE(checkStereochemistry(m.get(), &wrong));
  EXPECT_EQ(wrong, std::vector<Atom*>{m->getAtom(1)});
  correctStereochemistry(nullptr);
}

TEST(StereoChecksTest, CorrectionAppliesLockedInvertersAndRelocksThem) {
  ScopedBuilders builders({treeOverSecondCarbon, nullptr});
  auto m = twoCentres();
  Atom* second = m->getAtom(1);
  second->setChirality(opposite(second->getStoredChirality()));
  const Coordinate firstCentre = m->getAtom(0)->getPosition();
  correctStereochemistry(m.get());
  EXPECT_TRUE(checkStereochemistry(m.get()));
  ASSERT_TRUE(lastInverter);
  // Exactly one swap, since a second would bring the wrong hand back.
  EXPECT_EQ(lastInverter->inversions, 1);
  EXPECT_TRUE(lastInverter->isLocked());
  // The other centre was right, so nothing was mirrored.
  EXPECT_EQ(m->getAtom(0)->getPosition(), firstCentre);
  lastInverter.reset();
}

TEST(StereoChecksTest, CorrectionInvertsPyramids) {
  ScopedBuilders builders({nullptr, pyramidOverSecondCarbon});
  auto m = twoCentres();
  Atom* second = m->getAtom(1);
  second->setChirality(opposite(second->getStoredChirality()));
  correctStereochemistry(m.get());
  EXPECT_TRUE(checkStereochemistry(m.get()));
  std::vector<std::shared_ptr<PyramidInverter>> pyramids;
  m->getPyramidInverters(pyramids);
  ASSERT_EQ(pyramids.size(), 1u);
  EXPECT_TRUE(pyramids[0]->isLocked());
}
