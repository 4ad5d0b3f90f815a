// The polymorphic ring aromaticity test a molecule perceives aromaticity with.
#pragma once

#include <string>

#include "conformer/model/ring_set.h"

namespace conformer::model {

// The default model: the Hückel 4n+2 test on rings of 5 to 16 atoms. Force fields derive
// their own; the molecule replaces its model only by one of another dynamic type.
class AromaticityModel {
 public:
  virtual ~AromaticityModel();
  // `ring` belongs to one chain of a molecule; the test may ask that chain about rings.
  virtual bool isAromatic(const AtomSet& ring) const;
  virtual std::string getName() const;
};

}  // namespace conformer::model
