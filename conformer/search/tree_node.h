// The parent and child links shared by the nodes of torsion trees and stereo-inverter trees.
#pragma once

#include <algorithm>
#include <memory>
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
