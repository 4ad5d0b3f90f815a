// The stereo and pyramid inverters that the conformer search builds over a chain, as the
// molecule model and the stereo correction use them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "conformer/model/handle_order.h"
#include "conformer/model/quaternion.h"

namespace conformer::model {

class Atom;
class Bond;
class Chain;

// A node of a chain's stereo-inverter tree: it inverts one stereocentre (a centre atom) or
// one double bond by a half-turn of the atoms it moves. The root has neither. A locked
// inverter (its element's configuration is specified) is never applied.
class StereoInverter {
 public:
  virtual ~StereoInverter() = default;
  virtual Atom* getCenterAtom() const = 0;
  virtual Bond* getDoubleBond() const = 0;
  virtual bool isLocked() const = 0;
  virtual void setLocked(bool locked) = 0;
  // 0 makes the inverter count the atoms it moves again.
  virtual void setMovedAtomCount(unsigned count) = 0;
  virtual Transform& getTransform() = 0;
  // This node and its descendants in pre-order.
  virtual void appendNodes(std::vector<std::shared_ptr<StereoInverter>>& nodes) = 0;
  // Reads one state per node from `cursor` in pre-order, advancing it; an unlocked node with
  // a positive state is inverted, composed with the parent's transform (null at the root).
  virtual void setStates(const int*& cursor, const Transform* parent) = 0;
};

// The conformer search's tree adds the list of its nodes and its chain.
struct StereoInverterTree {
  virtual ~StereoInverterTree() = default;
  std::shared_ptr<StereoInverter> root;
};

// Reflects a pyramidal centre through the plane of its three neighbours, with the atoms
// attached to it; nothing while locked.
class PyramidInverter {
 public:
  virtual ~PyramidInverter() = default;
  virtual Atom* getCenterAtom() const = 0;
  virtual bool isLocked() const = 0;
  virtual void setLocked(bool locked) = 0;
  virtual Transform& getTransform() = 0;
  virtual void invert() = 0;
};

// The builders through which the chains get their inverters (Hooks::inverters), from the
// conformer search, which owns the concrete inverters.
struct InverterBuilders {
  std::function<std::shared_ptr<StereoInverterTree>(Chain& chain)> buildStereoInverterTree;
  std::function<void(Chain& chain, std::vector<std::shared_ptr<PyramidInverter>>& inverters)>
      buildPyramidInverters;
};

}  // namespace conformer::model
