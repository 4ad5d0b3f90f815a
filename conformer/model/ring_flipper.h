// The ring flippers that the conformer search builds over a chain's ring systems.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace conformer::model {

class Chain;

// Swings the smaller part of a ring between two sp3 hinge atoms to the mirror side of the
// rest of the ring, carrying what is attached to it.
class Flipper {
 public:
  virtual ~Flipper() = default;
  // Does nothing when disabled, or when a hinge bond leaves the plane by more than
  // `threshold` (radians); true when the flap moved.
  virtual bool flip(double threshold) = 0;
};

// Appends the chain's flippers: ring systems below `maxRingSize` atoms (all when negative),
// flaps of at most `maxFlipDistance` atoms (Hooks::ringFlippers, the conformer search's
// buildRingFlippers).
using RingFlipperBuilder =
    std::function<void(Chain& chain, std::vector<std::shared_ptr<Flipper>>& flippers,
                       int maxRingSize, int maxFlipDistance)>;

}  // namespace conformer::model
