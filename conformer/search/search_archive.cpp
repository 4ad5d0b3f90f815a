// The conformer search's objects that a chain holds, in binary archives: torsion trees,
// stereo-inverter trees, bridgehead inverters and ring flippers. They are written through
// the model's interfaces and come back as the same classes under their class keys, their
// position pointers pointing into the restored atoms. Only binary archives are instantiated;
// they are read from trusted, in-memory bytes only.
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/set.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/weak_ptr.hpp>

#include "conformer/forcefield/geometric_monitors.h"
#include "conformer/model/archive_support.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/search/ring_flips.h"
#include "conformer/search/stereo_inverters.h"
#include "conformer/search/torsion_tree.h"
#include "conformer/search/tree_node.h"

namespace boost::serialization {

// The parent, then the children; the node's link to itself is not written.
template <class Archive, class T>
void serialize(Archive& archive, TreeNode<T>& node, unsigned int) {
  archive& node.parent& node.children;
}

template <class Archive>
void serialize(Archive& archive, conformer::search::SearchStereoInverterTree& tree, unsigned int) {
  archive& base_object<conformer::model::StereoInverterTree>(tree);
  archive& tree.inverters& tree.root& tree.chain;
}

}  // namespace boost::serialization

namespace conformer::search {

using namespace conformer::model;

template <class Archive>
void TorsionNode::serialize(Archive& archive, unsigned int) {
  archive& boost::serialization::base_object<Torsion>(*this);
  archive& boost::serialization::base_object<TreeNode<TorsionNode>>(*this);
  archive& monitor& rigidCount& centralBond& movedSet& moveTransform& axis& disabled;
  adoptLoadedObject(archive, this);
}

// With its tree links, as a torsion's, so that a restored tree still inverts below its root.
template <class Archive>
void StereoInverterNode::serialize(Archive& archive, unsigned int) {
  archive& boost::serialization::base_object<StereoInverter>(*this);
  archive& boost::serialization::base_object<TreeNode<StereoInverterNode>>(*this);
  archive& moveTransform& axis& rigidCount& swapFirst& swapSecond& centreCoordinate& centre& bond&
      movedSet& disabled;
  adoptLoadedObject(archive, this);
}

template <class Archive>
void BridgeheadInverter::serialize(Archive& archive, unsigned int) {
  archive& boost::serialization::base_object<PyramidInverter>(*this);
  archive& moveTransform& axis& plane;
  for (Coordinate*& p : neighbourCoordinates) archive& p;
  archive& centreCoordinate& movedSet& disabled& centre& dependents;
}

template <class Archive>
void RingFlipper::serialize(Archive& archive, unsigned int) {
  archive& boost::serialization::base_object<Flipper>(*this);
  archive& coordA& coordB& anchorCoordA& anchorCoordB& flapCoordA& flapCoordB;
  archive& atomA& atomB& anchorAtomA& anchorAtomB& flapAtomA& flapAtomB;
  archive& plane& flap& branchesA& branchesB& monitorA& monitorB& moveTransform& axis& disabled;
}

// Here rather than beside the classes, so that every program that builds them links their
// registrations.
TorsionNode::~TorsionNode() = default;
StereoInverterNode::~StereoInverterNode() = default;
SearchStereoInverterTree::~SearchStereoInverterTree() = default;
BridgeheadInverter::~BridgeheadInverter() = default;
RingFlipper::~RingFlipper() = default;

}  // namespace conformer::search

QV_ARCHIVE_EXPORT(conformer::search::TorsionNode, "molecule::Torsion")
QV_ARCHIVE_EXPORT(conformer::search::StereoInverterNode, "molecule::StereoInverter")
QV_ARCHIVE_EXPORT(conformer::search::SearchStereoInverterTree, "molecule::StereoInverterTree")
QV_ARCHIVE_EXPORT(conformer::search::BridgeheadInverter, "molecule::PyramidInverter")
QV_ARCHIVE_EXPORT(conformer::search::RingFlipper, "molecule::Flipper")
