// The stereo inverters (stereocentres and double bonds, as a tree that applies all states in
// one walk) and the pyramid inverters of bridgehead atoms, built over a chain.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "conformer/model/handle_order.h"
#include "conformer/model/quaternion.h"
#include "conformer/model/ring_set.h"
#include "conformer/model/stereo_inverters.h"
#include "conformer/search/tree_node.h"

namespace boost::serialization {
class access;
}

namespace conformer::model {
class Atom;
class Bond;
class Chain;
class TorsionMonitor;
}  // namespace conformer::model

namespace conformer::search {

using namespace conformer::model;

// Inverts a stereocentre by a half-turn of two substituents (and what lies behind them) about
// the line through the centre and their midpoint, or a double bond by a half-turn of its far
// atom's substituents about the bond. A disabled ("locked") inverter never acts: the root,
// and centres or bonds whose configuration is stored.
class StereoInverterNode final : public StereoInverter, public TreeNode<StereoInverterNode> {
 public:
  // The root when `centre` is null.
  static std::shared_ptr<StereoInverterNode> forAtom(Atom* centre);
  static std::shared_ptr<StereoInverterNode> forBond(Bond* bond);

  Atom* getCenterAtom() const override { return centre; }
  Bond* getDoubleBond() const override { return bond; }
  bool isLocked() const override { return disabled; }
  void setLocked(bool locked) override { disabled = locked; }
  void setMovedAtomCount(unsigned count) override { rigidCount = static_cast<int>(count); }
  Transform& getTransform() override { return moveTransform; }
  void appendNodes(std::vector<std::shared_ptr<StereoInverter>>& nodes) override;
  void setStates(const int*& cursor, const Transform* parent) override;

  // The first two positions ever added are the swap pair.
  void addMovedCoordinate(Coordinate* position);
  void collectMovedCoordinates(Set<Coordinate*>& out, bool skipDisabled) const;
  int getRigidCount();

  Transform moveTransform;
  Coordinate axis;
  int rigidCount = 0;
  Coordinate* swapFirst = nullptr;
  Coordinate* swapSecond = nullptr;
  Coordinate* centreCoordinate = nullptr;
  Atom* centre = nullptr;
  Bond* bond = nullptr;
  Set<Coordinate*> movedSet;
  bool disabled = false;

  ~StereoInverterNode() override;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);
  StereoInverterNode() = default;
};

// Every node, root first, in pre-order; a chain without atoms gives no root.
struct SearchStereoInverterTree : StereoInverterTree {
  ~SearchStereoInverterTree() override;
  std::vector<std::shared_ptr<StereoInverterNode>> inverters;
  Chain* chain = nullptr;
};
std::shared_ptr<StereoInverterTree> buildStereoInverterTree(Chain& chain);

// Mirrors a bridgehead (an sp3 atom bonded to three sp3 atoms of its ring system) through the
// plane of those neighbours, with its exocyclic branch, and turns the neighbours' exocyclic
// groups after it. Enabled only while the centre and the three carry no known chirality.
class BridgeheadInverter final : public PyramidInverter {
 public:
  // Empty (and not disabled) when `centre` is null or fewer than three neighbours are given.
  BridgeheadInverter(Atom* centreAtom, const std::vector<Atom*>& neighbours);

  Atom* getCenterAtom() const override { return centre; }
  bool isLocked() const override { return disabled; }
  void setLocked(bool locked) override { disabled = locked; }
  Transform& getTransform() override { return moveTransform; }
  void invert() override;
  Set<Coordinate*> getMovedCoordinates() const;

  Atom* centre = nullptr;
  Transform moveTransform;
  Coordinate axis;
  Plane plane;
  Coordinate* neighbourCoordinates[3] = {nullptr, nullptr, nullptr};
  Coordinate* centreCoordinate = nullptr;
  Coordinate projection;
  Set<Coordinate*> movedSet;
  // A monitor (X, F, n, centre) and the positions of n's exocyclic groups, per neighbour n.
  std::vector<std::pair<std::shared_ptr<TorsionMonitor>, Set<Coordinate*>>> dependents;
  std::vector<double> savedAngles;
  bool disabled = false;

  ~BridgeheadInverter() override;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);
  BridgeheadInverter() = default;
};

// Appends the chain's bridgehead inverters and sorts the whole list by centre index.
void buildPyramidInverters(Chain& chain, std::vector<std::shared_ptr<PyramidInverter>>& out);

// Installs both builders as the chains' inverter builders.
void setInverterBuilders();

}  // namespace conformer::search
