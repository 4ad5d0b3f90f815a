// The torsion tree of a chain: its rotatable bonds as a tree of rigid fragments, each node
// owning the positions that turn about its bond and not about one further out.
#pragma once

#include <iosfwd>
#include <memory>
#include <vector>

#include "conformer/model/handle_order.h"
#include "conformer/model/quaternion.h"
#include "conformer/model/ring_set.h"
#include "conformer/model/torsion_tree.h"
#include "conformer/search/tree_node.h"

namespace boost::serialization {
class access;
}

namespace conformer::model {
class Bond;
class Chain;
class TorsionMonitor;
}  // namespace conformer::model

namespace conformer::search {

using namespace conformer::model;

// A node of the tree. Atoms, bonds and positions belong to the molecule: a node must not
// outlive the chain's atoms. Angles in radians, in TorsionMonitor::getAngle's convention.
class TorsionNode final : public Torsion, public TreeNode<TorsionNode> {
 public:
  // A node for `monitor`'s bond B-C (the second and third atoms, C on the far side from the
  // root); an empty monitor makes a disabled root.
  static std::shared_ptr<TorsionNode> create(std::shared_ptr<TorsionMonitor> monitor);

  Bond* getCentralBond() const override { return centralBond; }
  void getValues(std::vector<double>& values) const override;
  void setValues(const double*& cursor, const Transform* parent) override;

  // Every node of the subtree that has a parent, in pre-order: from a root, all but the root.
  void collectNodes(std::vector<std::shared_ptr<TorsionNode>>& nodes) override;
  // The unit vector from B to C.
  void getAxis(Coordinate& out) const;
  // With `skipDisabled`, a disabled node's own positions are left out (so from a root, the
  // positions some torsion can move); otherwise every position of the subtree.
  void collectMovedCoordinates(Set<Coordinate*>& out, bool skipDisabled) const;
  // For a disabled node, the positions of its fragment and of its children's rigid counts
  // (computed once); otherwise the cached count.
  int getRigidCount();

  std::shared_ptr<TorsionMonitor> monitor;
  Transform moveTransform;
  Coordinate axis;
  int rigidCount = 0;
  Bond* centralBond = nullptr;
  Set<Coordinate*> movedSet;
  bool disabled = false;

  ~TorsionNode() override;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);
  TorsionNode() = default;
};

// "A1-B2-C3-D4 axis: {x, y, z} angle: a (rad) d (deg)", element symbol and name of each
// atom; nothing for a root. No line end.
std::ostream& operator<<(std::ostream& os, const TorsionNode& torsion);

// Builds the tree of `chain`, rooted in its largest rigid fragment; a chain without atoms
// gives an empty tree. Needs the force field's monitor factories.
std::shared_ptr<TorsionTree> buildTorsionTree(Chain& chain);

// Installs buildTorsionTree as the chains' torsion-tree builder.
void setTorsionTreeBuilder();

}  // namespace conformer::search
