#include "conformer/search/ring_flips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <numbers>
#include <set>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/chemical_predicates.h"
#include "conformer/model/codes.h"
#include "conformer/model/hooks.h"
#include "conformer/model/hydrogen_tools.h"
#include "conformer/model/monitors.h"
#include "conformer/model/ring_perception.h"
#include "conformer/search/rotations.h"

namespace conformer::search {

using namespace conformer::model;

namespace {

struct AtomPath {
  std::set<Atom*> atoms;
  Atom* first = nullptr;
};

int ringNeighbourCount(const Atom* atom, const std::set<Atom*>& ring) {
  int count = 0;
  for (Atom* n : atom->getNeighbours()) count += ring.count(n) != 0;
  return count;
}

std::vector<unsigned> sortedIndices(const std::set<Atom*>& atoms) {
  std::vector<unsigned> indices;
  for (const Atom* atom : atoms) indices.push_back(atom->getIndex());
  std::sort(indices.begin(), indices.end());
  return indices;
}

// The lowest-index ring neighbour of `hinge` in `path`.
Atom* ringNeighbourIn(const Atom* hinge, const std::set<Atom*>& ring, const AtomPath& path) {
  for (Atom* n : hinge->getNeighbours())
    if (ring.count(n) && path.atoms.count(n)) return n;
  return nullptr;
}

Atom* firstNeighbourOtherThan(const Atom* atom, const Atom* other) {
  for (Atom* n : atom->getNeighbours())
    if (n != other) return n;
  return nullptr;
}

enum class WalkEnd { Finished, Abandoned, StopHinge };

// The breadth-first walk from hinge `a` towards `b`: one path per heavy neighbour of a, paths
// that meet merged. `paths` receives the paths that remain.
WalkEnd walk(Atom* a, Atom* b, int maxFlipDistance, std::vector<std::shared_ptr<AtomPath>>& paths) {
  std::vector<AtomPath*> pathOf(a->getChain()->getAtoms().size(), nullptr);
  std::deque<std::pair<Atom*, int>> queue;
  for (Atom* seed : a->getNeighbours()) {
    // Terminal atoms lead nowhere, so they start no path.
    if (seed->getBonds().size() <= 1) continue;
    auto path = std::make_shared<AtomPath>();
    path->atoms.insert(seed);
    path->first = seed;
    pathOf[seed->getChainIndex()] = path.get();
    paths.push_back(path);
    queue.emplace_back(seed, 1);
  }
  bool arrived = false;
  while (!queue.empty()) {
    const auto [x, depth] = queue.front();
    queue.pop_front();
    AtomPath* p = pathOf[x->getChainIndex()];
    for (Atom* w : x->getNeighbours()) {
      if (w == a) {
        // Back at the hinge from inside a path: a ring closes through a itself, and this hinge is
        // given up.
        if (x != p->first) return WalkEnd::StopHinge;
        continue;
      }
      if (w == b) {
        // One path reaching b twice: the two sides are not separate.
        if (p->atoms.count(b)) return WalkEnd::Abandoned;
        p->atoms.insert(b);
        // The first arrival decides the distance limit.
        if (!arrived && maxFlipDistance >= 0 && depth > maxFlipDistance) return WalkEnd::Abandoned;
        arrived = true;
        continue;
      }
      AtomPath*& owner = pathOf[w->getChainIndex()];
      if (!owner) {
        owner = p;
        p->atoms.insert(w);
        if (w->getBonds().size() >= 2) queue.emplace_back(w, depth + 1);
      } else if (owner != p) {
        // Two paths meet: they are one side of the ring, merged.
        AtomPath* merged = owner;
        p->atoms.insert(merged->atoms.begin(), merged->atoms.end());
        for (AtomPath*& entry : pathOf)
          if (entry == merged) entry = p;
        std::erase_if(paths, [merged](const auto& path) { return path.get() == merged; });
      }
    }
  }
  return WalkEnd::Finished;
}

}  // namespace

void RingFlipper::createForRing(const std::vector<Atom*>& ringList,
                                std::vector<std::shared_ptr<Flipper>>& out, int maxFlipDistance) {
  const std::set<Atom*> ring(ringList.begin(), ringList.end());
  // Two hinges need two separate paths between them, so both lie in one block of the system:
  // only the partners in a hinge's block are tried, in the list's order (a system of spiro
  // rings is many small blocks, and trying every pair of its atoms took time cubic in them).
  // A hinge has at most two ring neighbours, so it lies in one block.
  std::vector<std::vector<std::uint32_t>> partners(ringList.size());
  {
    std::map<const Atom*, std::uint32_t> position;
    for (std::uint32_t k = 0; k < ringList.size(); ++k) position[ringList[k]] = k;
    RingSearchGraph graph;
    std::map<const Bond*, std::uint32_t> bondNumber;
    for (Atom* x : ringList) {
      for (Bond* bond : x->getBonds()) {
        const auto other = position.find(bond->getOtherAtom(x));
        if (other == position.end()) continue;
        graph.neighbour.push_back(other->second);
        graph.edge.push_back(bondNumber.emplace(bond, bondNumber.size()).first->second);
      }
      graph.first.push_back(static_cast<std::uint32_t>(graph.neighbour.size()));
    }
    graph.edgeCount = bondNumber.size();
    for (const RingMembers& block : findCyclicBlocks(graph))
      for (const std::uint32_t k : block)
        if (ringNeighbourCount(ringList[k], ring) <= 2) partners[k] = block;
  }
  std::set<Atom*> done;
  for (std::size_t i = 0; i + 1 < ringList.size(); ++i) {
    Atom* a = ringList[i];
    // A hinge must be sp3 and have at most two ring neighbours, so no bridgehead.
    if (done.count(a) || a->getHybridization() != kSp3 || ringNeighbourCount(a, ring) > 2) continue;
    const std::vector<std::uint32_t>& block = partners[i];
    for (auto next = std::upper_bound(block.begin(), block.end(), static_cast<std::uint32_t>(i));
         next != block.end(); ++next) {
      Atom* b = ringList[*next];
      if (a->getBond(b) || done.count(b) || b->getHybridization() != kSp3) continue;
      // A fused atom serves as neither hinge.
      if (ringNeighbourCount(b, ring) >= 3) {
        done.insert(b);
        continue;
      }
      std::vector<std::shared_ptr<AtomPath>> paths;
      const WalkEnd end = walk(a, b, maxFlipDistance, paths);
      if (end == WalkEnd::StopHinge) break;
      if (end == WalkEnd::Abandoned) continue;
      std::vector<const AtomPath*> toB, others;
      for (const auto& path : paths) (path->atoms.count(b) ? toB : others).push_back(path.get());
      // Exactly two paths must reach b: the two halves of the ring between the hinges.
      if (toB.size() != 2) continue;
      const AtomPath* larger = toB[0];
      const AtomPath* flapPath = toB[1];
      // The smaller half is the flap that moves; a tie goes by the sorted atom indices, so the
      // choice never depends on memory layout.
      if (flapPath->atoms.size() > larger->atoms.size() ||
          (flapPath->atoms.size() == larger->atoms.size() &&
           sortedIndices(flapPath->atoms) > sortedIndices(larger->atoms)))
        std::swap(larger, flapPath);

      auto flipper = std::make_shared<RingFlipper>();
      flipper->atomA = a;
      flipper->atomB = b;
      flipper->anchorAtomA = ringNeighbourIn(a, ring, *larger);
      flipper->anchorAtomB = ringNeighbourIn(b, ring, *larger);
      flipper->flapAtomA = ringNeighbourIn(a, ring, *flapPath);
      flipper->flapAtomB = ringNeighbourIn(b, ring, *flapPath);
      if (!flipper->anchorAtomA || !flipper->anchorAtomB || !flipper->flapAtomA ||
          !flipper->flapAtomB)
        continue;
      flipper->coordA = &a->getPosition();
      flipper->coordB = &b->getPosition();
      flipper->anchorCoordA = &flipper->anchorAtomA->getPosition();
      flipper->anchorCoordB = &flipper->anchorAtomB->getPosition();
      flipper->flapCoordA = &flipper->flapAtomA->getPosition();
      flipper->flapCoordB = &flipper->flapAtomB->getPosition();
      flipper->monitorA = TorsionMonitor::create(firstNeighbourOtherThan(flipper->anchorAtomA, a),
                                                 flipper->anchorAtomA, a, flipper->flapAtomA);
      flipper->monitorB = TorsionMonitor::create(firstNeighbourOtherThan(flipper->anchorAtomB, b),
                                                 flipper->anchorAtomB, b, flipper->flapAtomB);
      for (Atom* atom : flapPath->atoms) flipper->flap.insert(&atom->getPosition());
      // b's own substituents turn with the flap at b; a's (the other paths) follow at a.
      for (Atom* z : b->getNeighbours()) {
        if (z == flipper->anchorAtomB || z == flipper->flapAtomB) continue;
        flipper->branchesB.insert(&z->getPosition());
        for (Atom* beyond : getAtomsBeyondBond(z, b))
          flipper->branchesB.insert(&beyond->getPosition());
      }
      for (const AtomPath* path : others)
        for (Atom* atom : path->atoms) flipper->branchesA.insert(&atom->getPosition());
      // b is a hinge and stays put.
      flipper->flap.erase(&b->getPosition());
      out.push_back(std::move(flipper));
    }
  }
}

namespace {

// The plane through `a` and `b` and the midpoint of `p` and `q`.
void hingePlane(Plane& plane, const Coordinate& a, const Coordinate& b, const Coordinate& p,
                const Coordinate& q) {
  const Coordinate middle = (p + q) / 2.0;
  Coordinate normal = cross(a - middle, b - middle);
  normalizeIfNonZero(normal);
  plane.set(middle, normal);
}

void mirror(const Plane& plane, const Set<Coordinate*>& positions) {
  for (Coordinate* p : positions) *p -= plane.normal * (2 * plane.signedDistance(*p));
}

// Turns the branches at hinge `centre` by the change of `monitor`'s angle since `before`,
// about `axis`, which it sets to the monitor's axis.
void followFlap(const TorsionMonitor& monitor, double before, const Coordinate& centre,
                const Set<Coordinate*>& branches, Coordinate& axis) {
  monitor.getAxis(axis);
  Transform turn = turnAbout(centre, axis, -(monitor.getAngle() - before));
  turn.apply(branches.begin(), branches.end());
}

}  // namespace

bool RingFlipper::flip(double threshold) {
  if (disabled || !monitorA || !monitorB) return false;
  hingePlane(plane, *coordA, *coordB, *anchorCoordA, *anchorCoordB);
  // Both anchor bonds must lie within the threshold of the hinge plane.
  for (Coordinate u : {*coordA - *anchorCoordA, *anchorCoordB - *coordB}) {
    normalizeIfNonZero(u);
    const double outOfPlane =
        std::numbers::pi / 2 - std::acos(std::min(std::fabs(dot(plane.normal, u)), 1.0));
    if (outOfPlane > threshold) return false;
  }
  const double angleA = monitorA->getAngle();
  const double angleB = monitorB->getAngle();
  // The first mirror, through A, B and the anchors' midpoint, takes the flap across.
  mirror(plane, flap);
  // The second mirror through the line A-B keeps the flap's handedness: together the two
  // turn the flap about that line.
  hingePlane(plane, *coordA, *coordB, *flapCoordA, *flapCoordB);
  mirror(plane, flap);
  followFlap(*monitorA, angleA, *coordA, branchesA, axis);
  followFlap(*monitorB, angleB, *coordB, branchesB, axis);
  return true;
}

void buildRingFlippers(Chain& chain, std::vector<std::shared_ptr<Flipper>>& out, int maxRingSize,
                       int maxFlipDistance) {
  std::vector<std::vector<Atom*>> systems;
  getRingAtomLists(chain.getRingSystems(), systems);
  // maxRingSize caps the ring system's atom count; negative for no cap.
  for (const auto& system : systems)
    if (maxRingSize < 0 || static_cast<int>(system.size()) < maxRingSize)
      RingFlipper::createForRing(system, out, maxFlipDistance);
}

void setRingFlipperBuilder() {
  hooks().ringFlippers = [](Chain& chain, std::vector<std::shared_ptr<Flipper>>& out,
                            int maxRingSize, int maxFlipDistance) {
    buildRingFlippers(chain, out, maxRingSize, maxFlipDistance);
  };
}

}  // namespace conformer::search
