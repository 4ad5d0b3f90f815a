#include "conformer/model/aromaticity_model.h"

#include "conformer/model/ring_tools.h"

namespace conformer::model {

AromaticityModel::~AromaticityModel() = default;

bool AromaticityModel::isAromatic(const AtomSet& ring) const {
  return isHuckelAromatic(&ring);
}

std::string AromaticityModel::getName() const {
  return "default";
}

}  // namespace conformer::model
