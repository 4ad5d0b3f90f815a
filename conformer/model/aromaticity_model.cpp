#include "conformer/model/aromaticity_model.h"

#include <typeinfo>

#include "conformer/model/ring_tools.h"

namespace conformer::model {

AromaticityModel::~AromaticityModel() = default;

bool AromaticityModel::isAromatic(const AtomSet& ring) const {
  return isHuckelAromatic(&ring);
}

std::vector<bool> AromaticityModel::findAromaticRings(const RingList& rings) const {
  std::vector<bool> aromatic(rings.size(), false);
  // The Hückel test of this model judges fused rings on the way; a ring system's rings share
  // those verdicts. A derived model's own test is asked ring by ring.
  const bool huckel = typeid(*this) == typeid(AromaticityModel);
  HuckelMemo memo;
  for (std::size_t r = 0; r < rings.size(); ++r)
    aromatic[r] = huckel ? isHuckelAromatic(rings[r].get(), &memo) : isAromatic(*rings[r]);
  return aromatic;
}

std::string AromaticityModel::getName() const {
  return "default";
}

}  // namespace conformer::model
