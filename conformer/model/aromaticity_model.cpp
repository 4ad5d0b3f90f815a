#include "conformer/model/aromaticity_model.h"

#include "conformer/model/ring_tools.h"

namespace conformer::model {

AromaticityModel::~AromaticityModel() = default;

bool AromaticityModel::isAromatic(const AtomSet& ring) const {
  return isHuckelAromatic(&ring);
}

std::vector<bool> AromaticityModel::findAromaticRings(const RingList& rings) const {
  std::vector<bool> aromatic(rings.size(), false);
  for (std::size_t r = 0; r < rings.size(); ++r) aromatic[r] = isAromatic(*rings[r]);
  return aromatic;
}

std::string AromaticityModel::getName() const {
  return "default";
}

}  // namespace conformer::model
