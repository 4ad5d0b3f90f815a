#include "conformer/search/stereo_inverters.h"

#include <algorithm>
#include <deque>
#include <map>
#include <numbers>

#include "conformer/forcefield/geometric_monitors.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/chemical_predicates.h"
#include "conformer/model/codes.h"
#include "conformer/model/hooks.h"
#include "conformer/model/hydrogen_tools.h"
#include "conformer/model/monitors.h"
#include "conformer/search/rotations.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::forcefield;

namespace {

bool isOpenChirality(chirality_values c) {
  return c == UNDEF_CHIRALITY || c == UNKNOWN_CHIRALITY;
}

bool byIndex(const Atom* a, const Atom* b) {
  return a->getIndex() < b->getIndex();
}

// A set of atoms in ascending index: sets of atoms order by address, which would make a
// seeded run differ from one process to the next.
std::vector<Atom*> inIndexOrder(const AtomSet& atoms) {
  std::vector<Atom*> ordered(atoms.begin(), atoms.end());
  std::sort(ordered.begin(), ordered.end(), byIndex);
  return ordered;
}

}  // namespace

std::shared_ptr<StereoInverterNode> StereoInverterNode::forAtom(Atom* centre) {
  std::shared_ptr<StereoInverterNode> node(new StereoInverterNode);
  node->centre = centre;
  node->centreCoordinate = centre ? &centre->getPosition() : nullptr;
  // Only a centre whose chirality the input leaves open is sampled; a stored R or S stays.
  node->disabled = !centre || !isOpenChirality(centre->getStoredChirality());
  return node;
}

std::shared_ptr<StereoInverterNode> StereoInverterNode::forBond(Bond* bond) {
  std::shared_ptr<StereoInverterNode> node(new StereoInverterNode);
  node->bond = bond;
  // Likewise only a bond whose configuration is left open.
  node->disabled = !bond || !(bond->getConfiguration() == UNDEF_DOUBLEBOND ||
                              bond->getConfiguration() == NOT_STEREOGENIC);
  return node;
}

void StereoInverterNode::appendNodes(std::vector<std::shared_ptr<StereoInverter>>& nodes) {
  nodes.push_back(shared_from_this());
  for (const auto& child : children) child->appendNodes(nodes);
}

void StereoInverterNode::addMovedCoordinate(Coordinate* position) {
  movedSet.insert(position);
  // The first two positions added are the substituents the inverter swaps.
  if (!swapFirst)
    swapFirst = position;
  else if (!swapSecond)
    swapSecond = position;
}

void StereoInverterNode::setStates(const int*& cursor, const Transform* parentTransform) {
  bool changed = false;
  // The cursor steps on for every node, disabled or not, to keep in step with the genes.
  const int state = *cursor++;
  if (!disabled && state > 0 && (centre || bond)) {
    Coordinate pivot;
    axis = Coordinate();
    if (bond) {
      pivot = bond->getFirstAtom()->getPosition();
      // Half a turn about the bond puts the far side's substituents in each other's place.
      axis = pivot - bond->getSecondAtom()->getPosition();
    } else if (centreCoordinate && swapFirst && swapSecond) {
      // At a centre, half a turn about the line from the centre through the midpoint of the two
      // substituents exchanges them.
      pivot = (*swapFirst + *swapSecond) / 2.0;
      axis = *centreCoordinate - pivot;
    }
    normalizeIfNonZero(axis);
    moveTransform = turnAbout(pivot, axis, std::numbers::pi);
    if (parentTransform) moveTransform *= *parentTransform;
    changed = true;
  }
  const Transform* handedDown = changed ? &moveTransform : parentTransform;
  for (const auto& child : children) child->setStates(cursor, handedDown);
  moveFragment(changed ? &moveTransform : nullptr, parentTransform, movedSet);
}

void StereoInverterNode::collectMovedCoordinates(Set<Coordinate*>& out, bool skipDisabled) const {
  collectFragmentPositions(*this, out, skipDisabled);
}

int StereoInverterNode::getRigidCount() {
  return countRigidPositions(*this);
}

namespace {

struct InverterPass {
  std::vector<std::shared_ptr<StereoInverterNode>> nodes;  // root first, in creation order
  std::map<const StereoInverterNode*, Atom*> recordedAtom;
};

// The two substituents of centre `j`, entered from `h`, that its inverter swaps: the
// neighbours in j's last ring when j was entered from outside it, the others when entered
// along it, and outside rings the two smallest branches (ties by index). Fewer than two
// candidates give an empty pair, and the centre no inverter.
std::vector<Atom*> swapPair(Atom* j, const Atom* h) {
  std::vector<Atom*> neighbours;
  for (Atom* n : j->getNeighbours())
    if (n != h) neighbours.push_back(n);
  RingList rings;
  isInRingOfSize(j, 0, &rings);
  std::vector<Atom*> pair;
  if (!rings.empty())
    for (Atom* n : neighbours)
      if (rings.back()->count(n)) pair.push_back(n);
  if (pair.size() == 1) {
    const Atom* along = pair.front();
    pair.clear();
    for (Atom* n : neighbours)
      if (n != along) pair.push_back(n);
  } else if (pair.empty()) {
    const std::size_t atomCount = j->getChain()->getAtoms().size();
    std::vector<std::pair<std::size_t, Atom*>> keyed;
    for (Atom* n : neighbours)
      keyed.emplace_back(getAtomsBeyondBond(n, j).size() * atomCount + n->getChainIndex(), n);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : byIndex(a.second, b.second);
    });
    for (std::size_t k = 0; k < keyed.size() && k < 2; ++k) pair.push_back(keyed[k].second);
  }
  if (pair.size() < 2) pair.clear();
  return pair;
}

InverterPass buildInverterPass(Chain& chain, Atom* start, const std::set<Atom*>& centres,
                               const std::set<Bond*>& stereoBonds) {
  InverterPass pass;
  std::vector<bool> visited(chain.getAtoms().size(), false);
  std::map<const Atom*, StereoInverterNode*> owner;
  auto root = StereoInverterNode::forAtom(nullptr);
  pass.nodes.push_back(root);
  owner[start] = root.get();
  root->addMovedCoordinate(&start->getPosition());
  pass.recordedAtom[root.get()] = start;
  visited[start->getChainIndex()] = true;
  std::deque<Atom*> queue{start};
  while (!queue.empty()) {
    Atom* h = queue.front();
    queue.pop_front();
    StereoInverterNode* current = owner[h];
    for (Bond* b : h->getBonds()) {
      Atom* j = b->getOtherAtom(h);
      if (visited[j->getChainIndex()]) continue;
      visited[j->getChainIndex()] = true;
      queue.push_back(j);
      const auto given = owner.find(j);
      // An atom claimed by an inverter moves with it; any other with the fragment it came from.
      StereoInverterNode* v = given != owner.end() ? given->second : current;
      pass.recordedAtom[v] = j;
      owner[j] = v;
      v->addMovedCoordinate(&j->getPosition());
      std::vector<Atom*> claimed;
      std::shared_ptr<StereoInverterNode> node;
      if (centres.count(j)) {
        claimed = swapPair(j, h);
        if (!claimed.empty()) node = StereoInverterNode::forAtom(j);
      } else if (stereoBonds.count(b)) {
        node = StereoInverterNode::forBond(b);
        for (Atom* n : j->getNeighbours())
          if (n != h) claimed.push_back(n);
      }
      if (!node) continue;
      pass.nodes.push_back(node);
      node->setParent(v->shared_from_this());
      for (Atom* n : claimed) owner[n] = node.get();
    }
  }
  return pass;
}

}  // namespace

std::shared_ptr<StereoInverterTree> buildStereoInverterTree(Chain& chain) {
  auto tree = std::make_shared<SearchStereoInverterTree>();
  tree->chain = &chain;
  const std::vector<Atom*>& atoms = chain.getAtoms();
  if (atoms.empty()) return tree;
  std::set<Atom*> centres;
  for (const auto& [atom, perceived] : chain.getChiralities())
    if (isInvertibleStereocenter(atom)) centres.insert(atom);
  std::set<Bond*> stereoBonds;
  // A double bond in a ring cannot take a half-turn without breaking the ring.
  for (const auto& [bond, perceived] : chain.getDoubleBondConfigurations())
    if (!bond->isInRing()) stereoBonds.insert(bond);

  // Starts at the first atom from `from` on that is no centre (the first atom if all are).
  auto startAt = [&](std::size_t from) {
    for (std::size_t k = from; k < atoms.size(); ++k)
      if (!centres.count(atoms[k])) return k;
    return std::size_t{0};
  };
  const std::size_t firstStart = startAt(0);
  InverterPass pass = buildInverterPass(chain, atoms[firstStart], centres, stereoBonds);
  std::size_t best = 0;
  int bestWeight = -1;
  // As in the torsion tree: the heaviest fragment becomes the root, so an inversion moves the
  // lighter side.
  for (std::size_t k = 0; k < pass.nodes.size(); ++k) {
    const int weight =
        std::max(static_cast<int>(pass.nodes[k]->movedSet.size()), pass.nodes[k]->getRigidCount());
    if (weight > bestWeight) {
      bestWeight = weight;
      best = k;
    }
  }
  if (best != 0) {
    Atom* start = pass.recordedAtom[pass.nodes[best].get()];
    // The root is no inverter, so a centre cannot start the pass; the next other atom does.
    if (centres.count(start)) start = atoms[startAt(firstStart + 1)];
    pass = buildInverterPass(chain, start, centres, stereoBonds);
  }
  tree->root = pass.nodes.front();
  pass.nodes.front()->collectNodes(tree->inverters);
  return tree;
}

BridgeheadInverter::BridgeheadInverter(Atom* centreAtom, const std::vector<Atom*>& neighbours) {
  if (!centreAtom || neighbours.size() < 3) return;
  centre = centreAtom;
  centreCoordinate = &centre->getPosition();
  movedSet.insert(centreCoordinate);
  // Open only when the centre and its three ring neighbours all have unknown chirality.
  bool open = centre->getStoredChirality() == UNKNOWN_CHIRALITY;
  for (int k = 0; k < 3; ++k) neighbourCoordinates[k] = &neighbours[k]->getPosition();
  for (const Atom* n : neighbours) open = open && n->getStoredChirality() == UNKNOWN_CHIRALITY;
  disabled = !open;
}

Set<Coordinate*> BridgeheadInverter::getMovedCoordinates() const {
  Set<Coordinate*> all = movedSet;
  for (const auto& dependent : dependents)
    all.insert(dependent.second.begin(), dependent.second.end());
  return all;
}

void BridgeheadInverter::invert() {
  if (disabled || !centre) return;
  savedAngles.clear();
  for (const auto& dependent : dependents) savedAngles.push_back(dependent.first->getAngle());
  const Coordinate& n0 = *neighbourCoordinates[0];
  Coordinate normal = cross(*neighbourCoordinates[1] - n0, *neighbourCoordinates[2] - n0);
  normalizeIfNonZero(normal);
  plane.set(n0, normal);
  projection = *centreCoordinate - plane.signedDistance(*centreCoordinate) * normal;
  // A half-turn about a line of the plane through the foot of the perpendicular puts the
  // centre onto its mirror image, and its branch goes with it.
  axis = *neighbourCoordinates[2] - projection;
  normalizeIfNonZero(axis);
  moveTransform = turnAbout(projection, axis, std::numbers::pi);
  moveTransform.apply(movedSet.begin(), movedSet.end());
  for (std::size_t k = 0; k < dependents.size(); ++k) {
    const TorsionMonitor& monitor = *dependents[k].first;
    // What the half-turn did to each dependent torsion.
    savedAngles[k] -= monitor.getAngle();
    monitor.getAxis(axis);
    // Turning the groups by what the centre turned about the F-n bond keeps them in place
    // relative to the centre.
    moveTransform = turnAbout(monitor.getAtoms()[1]->getPosition(), axis, savedAngles[k]);
    moveTransform.apply(dependents[k].second.begin(), dependents[k].second.end());
  }
}

void buildPyramidInverters(Chain& chain, std::vector<std::shared_ptr<PyramidInverter>>& out) {
  if (chain.getAtoms().empty()) return;
  for (const RingPtr& system : chain.getRingSystems()) {
    for (Atom* h : inIndexOrder(*system)) {
      // A bridgehead: sp3, with three neighbours in its ring system, all sp3.
      if (h->getHybridization() != kSp3) continue;
      std::vector<Atom*> inside, outside;
      for (Atom* n : h->getNeighbours()) (system->count(n) ? inside : outside).push_back(n);
      if (inside.size() != 3) continue;
      bool allSp3 = true;
      for (Atom* n : inside) allSp3 = allSp3 && n->getHybridization() == kSp3;
      if (!allSp3) continue;
      auto inverter = std::make_shared<BridgeheadInverter>(h, inside);
      if (!outside.empty()) {
        // The substituent outside the ring system moves with the centre.
        inverter->movedSet.insert(&outside.front()->getPosition());
        for (Atom* beyond : getAtomsBeyondBond(outside.front(), h))
          inverter->movedSet.insert(&beyond->getPosition());
      }
      for (Atom* n : inside) {
        Set<Coordinate*> groups;
        Atom* f = nullptr;
        for (Atom* w : n->getNeighbours()) {
          if (!system->count(w)) {
            groups.insert(&w->getPosition());
            for (Atom* beyond : getAtomsBeyondBond(w, n)) groups.insert(&beyond->getPosition());
          } else if (w != h && !f) {
            f = w;
          }
        }
        if (groups.empty() || !f) continue;
        Atom* x = nullptr;
        for (Atom* candidate : f->getNeighbours())
          if (candidate != n) {
            x = candidate;
            break;
          }
        if (!x) continue;
        inverter->dependents.emplace_back(TorsionMonitor::create(x, f, n, h), std::move(groups));
      }
      out.push_back(std::move(inverter));
    }
  }
  // By centre index, so the order never depends on how the ring systems are held.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a->getCenterAtom()->getIndex() < b->getCenterAtom()->getIndex();
  });
}

void setInverterBuilders() {
  InverterBuilders& builders = hooks().inverters;
  builders.buildStereoInverterTree = [](Chain& chain) { return buildStereoInverterTree(chain); };
  builders.buildPyramidInverters = [](Chain& chain,
                                      std::vector<std::shared_ptr<PyramidInverter>>& out) {
    buildPyramidInverters(chain, out);
  };
}

}  // namespace conformer::search
