// The polymorphic ring aromaticity test a molecule perceives aromaticity with.
#pragma once

#include <string>
#include <vector>

#include "conformer/model/ring_set.h"

namespace conformer::model {

// The default model: the Hückel 4n+2 test on rings of 5 to 16 atoms. Force fields derive
// their own; the molecule replaces its model only by one of another dynamic type.
class AromaticityModel {
 public:
  virtual ~AromaticityModel();
  // `ring` belongs to one chain of a molecule; the test may ask that chain about rings.
  virtual bool isAromatic(const AtomSet& ring) const;
  // Which of a chain's rings (all of them, as the chain lists them) are aromatic, in the
  // list's order. This one asks isAromatic of each; a model whose test of one ring leans on
  // its fused neighbours judges a ring system's rings together instead.
  virtual std::vector<bool> findAromaticRings(const RingList& rings) const;
  virtual std::string getName() const;
};

}  // namespace conformer::model
