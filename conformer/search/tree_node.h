// The parent and child links shared by the nodes of torsion trees and stereo-inverter trees.
#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

// Parents own their children; the link upwards is weak. Every node must be owned by a
// std::shared_ptr before it is linked or collected (std::bad_weak_ptr otherwise).
template <class T>
class TreeNode : public std::enable_shared_from_this<T> {
 public:
  // Appends this node, then each child's subtree in order: the whole tree in pre-order.
  virtual void collectNodes(std::vector<std::shared_ptr<T>>& nodes) {
    nodes.push_back(this->shared_from_this());
    for (const auto& child : children) child->collectNodes(nodes);
  }

  // Detaches the node from its live parent (keeping the order of the others) and appends it
  // to `newParent`'s children; nothing when the parent does not change.
  void setParent(const std::shared_ptr<T>& newParent) {
    const std::shared_ptr<T> current = parent.lock();
    if (current == newParent) return;
    std::shared_ptr<T> self = this->shared_from_this();
    if (current) {
      auto& siblings = current->children;
      const auto it = std::find(siblings.begin(), siblings.end(), self);
      if (it != siblings.end()) siblings.erase(it);
    }
    parent = newParent;
    if (newParent) newParent->children.push_back(self);
  }

  virtual ~TreeNode() = default;

  bool hasLiveParent() const { return !parent.expired(); }

  std::weak_ptr<T> parent;
  std::vector<std::shared_ptr<T>> children;

 protected:
  TreeNode() = default;
};

// The fragment operations shared by the node types, which each hold the positions they move
// (`movedSet`), whether they never act (`disabled`) and a cached `rigidCount`.

// With `skipDisabled`, a disabled node's own positions are left out, and its children are
// asked the same; otherwise the whole subtree's positions.
template <class Node, class Positions>
void collectFragmentPositions(const Node& node, Positions& out, bool skipDisabled) {
  const bool skip = skipDisabled && node.disabled;
  if (!skip) out.insert(node.movedSet.begin(), node.movedSet.end());
  for (const auto& child : node.children) collectFragmentPositions(*child, out, skip);
}

// A disabled node counts its positions and its children's rigid counts once; an acting node
// returns its cache.
template <class Node>
int countRigidPositions(Node& node) {
  if (node.disabled && node.rigidCount == 0) {
    node.rigidCount = static_cast<int>(node.movedSet.size());
    for (const auto& child : node.children) node.rigidCount += child->getRigidCount();
  }
  return node.rigidCount;
}
