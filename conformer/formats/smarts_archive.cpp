// SMARTS patterns in binary archives, and the deep copy that writes a pattern into one in
// memory and reads it back. Only binary archives are instantiated. Trusted input only: a
// binary archive is not safe to read from hostile bytes, and no outside bytes reach it here.
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/set.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/weak_ptr.hpp>
#include <sstream>

#include "conformer/formats/graph_base.h"
#include "conformer/formats/smarts_pattern.h"

namespace conformer::formats {

using namespace conformer::model;

// The vertices, then each vertex's map from neighbour to edge.
template <class V, class E>
template <class Archive>
void GraphBase<V, E>::serialize(Archive& archive, unsigned int) {
  archive& m_vertices& m_adjacency;
}

// The vertex's link to itself is not written.
template <class V, class G, class E>
template <class Archive>
void VertexBase<V, G, E>::serialize(Archive& archive, unsigned int) {
  archive& m_graph& m_neighbours& m_index;
}

template <class G, class V>
template <class Archive>
void EdgeBase<G, V>::serialize(Archive& archive, unsigned int) {
  archive& m_source& m_target;
}

template <class Archive>
void SMARTSPattern::serialize(Archive& archive, unsigned int) {
  archive& boost::serialization::base_object<GraphBase<AtomExpression, BondExpression>>(*this);
  archive& m_edgeEntryCount& m_connected& m_smarts;
}

template <class Archive>
void AtomExpression::serialize(Archive& archive, unsigned int) {
  archive&
      boost::serialization::base_object<VertexBase<AtomExpression, SMARTSPattern, BondExpression>>(
          *this);
  // The order of the fields is the archive's layout; saved search states depend on it.
  archive& m_kind;
  for (int& value : m_values) archive& value;
  archive& m_primitive& m_left& m_right& m_pattern;
  for (auto& link : m_spareLinks) archive& link;
  archive& m_ringPartners& m_ringIndex& m_text& m_number& m_role;
}

template <class Archive>
void BondExpression::serialize(Archive& archive, unsigned int) {
  archive& boost::serialization::base_object<EdgeBase<SMARTSPattern, AtomExpression>>(*this);
  archive& m_primitive& m_left& m_right& m_spare1& m_spare2& m_kind& m_role;
}

std::shared_ptr<SMARTSPattern> cloneSMARTSPattern(const std::shared_ptr<SMARTSPattern>& source) {
  if (!source) return {};
  // Through an archive, so every link inside the copy (neighbours, ring partners, nested
  // patterns) points into the copy.
  std::stringstream bytes;
  {
    boost::archive::binary_oarchive out(bytes);
    out << source;
  }
  std::shared_ptr<SMARTSPattern> copy;
  {
    boost::archive::binary_iarchive in(bytes);
    in >> copy;
  }
  return copy;
}

}  // namespace conformer::formats
