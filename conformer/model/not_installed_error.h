// The error a caller gets when it asks the molecule model for something another library
// provides (monitors, torsion trees, ring flippers, canonical SMILES, the graph matcher)
// before that library has installed it.
#pragma once

#include <stdexcept>
#include <string>

namespace conformer::model {

class NotInstalledError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace conformer::model
