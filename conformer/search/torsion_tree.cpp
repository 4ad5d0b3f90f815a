#include "conformer/search/torsion_tree.h"

#include <cmath>
#include <deque>
#include <map>
#include <ostream>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/codes.h"
#include "conformer/model/element_data.h"
#include "conformer/model/hooks.h"
#include "conformer/model/monitors.h"
#include "conformer/search/rotations.h"

namespace conformer::search {

using namespace conformer::model;

std::shared_ptr<TorsionNode> TorsionNode::create(std::shared_ptr<TorsionMonitor> monitor) {
  std::shared_ptr<TorsionNode> node(new TorsionNode);
  if (monitor) {
    const auto& atoms = monitor->getAtoms();
    node->centralBond = atoms[1]->getBond(atoms[2]);
  } else {
    node->disabled = true;
  }
  node->monitor = std::move(monitor);
  return node;
}

void TorsionNode::getValues(std::vector<double>& values) const {
  // Only nodes under a parent own a torsion; the walk gives their angles in pre-order.
  if (hasLiveParent()) values.push_back(monitor->getAngle());
  for (const auto& child : children) child->getValues(values);
}

void TorsionNode::setValues(const double*& cursor, const Transform* parentTransform) {
  bool changed = false;
  if (hasLiveParent()) {
    if (!disabled) {
      const double delta = *cursor - monitor->getAngle();
      // A change within the tolerance leaves the fragment alone, so setting the present angles
      // moves nothing.
      if (std::fabs(delta) > zeroTolerance) {
        monitor->getAxis(axis);
        // Turning the far side by -delta raises the monitor's angle by delta.
        moveTransform = turnAbout(monitor->getAtoms()[1]->getPosition(), axis, -delta);
        // The fragment also rides along with its parent's move.
        if (parentTransform) moveTransform *= *parentTransform;
        changed = true;
      }
    }
    // A disabled node still takes its value, so the cursor keeps step with getValues.
    ++cursor;
  }
  const Transform* handedDown = changed ? &moveTransform : parentTransform;
  for (const auto& child : children) child->setValues(cursor, handedDown);
  // Only now, after every angle and axis below was measured on the positions as they were
  // when the call began, does this fragment move, once.
  moveFragment(changed ? &moveTransform : nullptr, parentTransform, movedSet);
}

void TorsionNode::collectNodes(std::vector<std::shared_ptr<TorsionNode>>& nodes) {
  if (hasLiveParent()) nodes.push_back(shared_from_this());
  for (const auto& child : children) child->collectNodes(nodes);
}

void TorsionNode::getAxis(Coordinate& out) const {
  if (monitor) monitor->getAxis(out);
}

void TorsionNode::collectMovedCoordinates(Set<Coordinate*>& out, bool skipDisabled) const {
  collectFragmentPositions(*this, out, skipDisabled);
}

int TorsionNode::getRigidCount() {
  return countRigidPositions(*this);
}

std::ostream& operator<<(std::ostream& os, const TorsionNode& torsion) {
  if (!torsion.monitor) return os;
  const auto& atoms = torsion.monitor->getAtoms();
  for (int i = 0; i < 4; ++i)
    os << (i ? "-" : "") << getElementSymbol(atoms[i]->getElement()) << atoms[i]->getName();
  Coordinate axis;
  torsion.getAxis(axis);
  const double angle = torsion.monitor->getAngle();
  return os << " axis: " << axis << " angle: " << angle << " (rad) " << angle * 57.29577951308232
            << " (deg)";
}

namespace {

struct Pass {
  std::vector<std::shared_ptr<TorsionNode>> nodes;  // root first, then in creation order
  std::map<const TorsionNode*, Atom*> recordedAtom;
};

Atom* firstNeighbourOtherThan(const Atom* atom, const Atom* other) {
  for (Atom* n : atom->getNeighbours())
    if (n != other) return n;
  return nullptr;
}

// One breadth-first pass from `start`: each atom goes to the fragment it was reached from,
// and the far atom of a rotatable bond starts a new fragment.
Pass buildFrom(Atom* start) {
  Pass pass;
  std::map<const Atom*, TorsionNode*> owner;
  auto root = TorsionNode::create(nullptr);
  owner[start] = root.get();
  pass.recordedAtom[root.get()] = start;
  root->movedSet.insert(&start->getPosition());
  pass.nodes.push_back(root);
  std::deque<Atom*> queue{start};
  while (!queue.empty()) {
    Atom* current = queue.front();
    TorsionNode* fragment = owner[current];
    for (Atom* n : current->getNeighbours()) {
      if (owner.count(n)) continue;
      // The neighbour's position goes with the fragment that reached it, even across a rotatable
      // bond: that far atom sits on the axis, where the turn leaves it.
      fragment->movedSet.insert(&n->getPosition());
      Bond* bond = current->getBond(n);
      if (isRotatableBond(bond)) {
        // Both ends of a rotatable bond have another neighbour, so a and d always exist.
        Atom* a = firstNeighbourOtherThan(current, n);
        Atom* d = firstNeighbourOtherThan(n, current);
        if (!a || !d) continue;
        auto node = TorsionNode::create(TorsionMonitor::create(a, current, n, d));
        pass.nodes.push_back(node);
        owner[n] = node.get();
        pass.recordedAtom[node.get()] = d;
        node->setParent(fragment->shared_from_this());
      } else {
        owner[n] = fragment;
      }
      queue.push_back(n);
    }
    queue.pop_front();
  }
  return pass;
}

}  // namespace

std::shared_ptr<TorsionTree> buildTorsionTree(Chain& chain) {
  auto tree = std::make_shared<TorsionTree>();
  tree->chain = &chain;
  if (chain.getAtoms().empty()) return tree;
  Pass pass = buildFrom(chain.getAtoms().front());
  // The heaviest fragment becomes the root, so turning a torsion moves the lighter side.
  std::size_t best = 0;
  int bestWeight = -1;
  for (std::size_t i = 0; i < pass.nodes.size(); ++i) {
    const int weight =
        std::max(static_cast<int>(pass.nodes[i]->movedSet.size()), pass.nodes[i]->getRigidCount());
    if (weight > bestWeight) {
      bestWeight = weight;
      best = i;
    }
  }
  // The recorded atom lies in that fragment, so a pass from it makes the fragment the root.
  if (best != 0) pass = buildFrom(pass.recordedAtom[pass.nodes[best].get()]);
  std::shared_ptr<TorsionNode> root = pass.nodes.front();
  std::vector<std::shared_ptr<TorsionNode>> ordered;
  root->collectNodes(ordered);
  tree->root = root;
  tree->torsions.assign(ordered.begin(), ordered.end());
  return tree;
}

void setTorsionTreeBuilder() {
  hooks().torsionTree = [](Chain& chain) { return buildTorsionTree(chain); };
}

}  // namespace conformer::search
