// The torsion tree that the conformer search builds over a chain's rotatable bonds, as the
// molecule model reads and sets torsion angles through it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "conformer/model/handle_order.h"

namespace conformer::model {

class Bond;
class Chain;
class Transform;

// A node of a chain's torsion tree: one rotatable bond and the fragment that turns about it.
// The root stands for the fragment that never turns and has no central bond. Angles are in
// radians, in the convention of TorsionMonitor::getAngle.
class Torsion {
 public:
  virtual ~Torsion() = default;
  // Null for the root.
  virtual Bond* getCentralBond() const = 0;
  // Appends the current angle of every node of the subtree except the root, in pre-order.
  virtual void getValues(std::vector<double>& values) const = 0;
  // Reads one angle per non-root node of the subtree from `cursor` in the order getValues
  // gives them, advancing it, and turns the fragments to those angles; `parent` (may be
  // null) is applied after the node's own rotations, so given to a root it moves the chain.
  virtual void setValues(const double*& cursor, const Transform* parent) = 0;
};

struct TorsionTree {
  // Every node except the root, in pre-order: one per rotatable bond of the chain.
  std::vector<std::shared_ptr<Torsion>> torsions;
  std::shared_ptr<Torsion> root;
  Chain* chain = nullptr;
};

// The TorsionTree construction over a chain (Hooks::torsionTree, from the conformer search).
using TorsionTreeBuilder = std::function<std::shared_ptr<TorsionTree>(Chain& chain)>;

}  // namespace conformer::model
