// Ring flips: swinging the smaller part of a ring between two sp3 hinge atoms to the mirror
// side of the rest of the ring, as in a chair-to-boat flip.
#pragma once

#include <memory>
#include <vector>

#include "conformer/model/handle_order.h"
#include "conformer/model/quaternion.h"
#include "conformer/model/ring_flipper.h"
#include "conformer/model/ring_set.h"

namespace boost::serialization {
class access;
}

namespace conformer::model {
class Atom;
class Chain;
class TorsionMonitor;
}  // namespace conformer::model

namespace conformer::search {

using namespace conformer::model;

class RingFlipper final : public Flipper {
 public:
  // Appends the flippers of one ring system, given as its atoms in ascending index; flaps of
  // more than `maxFlipDistance` atoms are left out (no limit when negative).
  static void createForRing(const std::vector<Atom*>& ring,
                            std::vector<std::shared_ptr<Flipper>>& out, int maxFlipDistance);

  bool flip(double threshold) override;
  ~RingFlipper() override;

  Coordinate *coordA = nullptr, *coordB = nullptr;
  Coordinate *anchorCoordA = nullptr, *anchorCoordB = nullptr;
  Coordinate *flapCoordA = nullptr, *flapCoordB = nullptr;
  Atom *atomA = nullptr, *atomB = nullptr;
  Atom *anchorAtomA = nullptr, *anchorAtomB = nullptr;
  Atom *flapAtomA = nullptr, *flapAtomB = nullptr;
  Plane plane;
  // (X, anchor, hinge, flap atom) at each hinge.
  std::shared_ptr<TorsionMonitor> monitorA, monitorB;
  Transform moveTransform;
  // The axis of the last turn of a hinge's branches.
  Coordinate axis;
  bool disabled = false;
  // The flap's atoms and what hangs on them; A's branches that do not lead to B; B's
  // neighbours off the ring with everything beyond them.
  Set<Coordinate*> flap, branchesA, branchesB;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);
};

// Appends the flippers of the chain's ring systems with fewer than `maxRingSize` atoms (all
// when negative).
void buildRingFlippers(Chain& chain, std::vector<std::shared_ptr<Flipper>>& out, int maxRingSize,
                       int maxFlipDistance);

// Installs buildRingFlippers as the chains' ring-flipper builder.
void setRingFlipperBuilder();

}  // namespace conformer::search
