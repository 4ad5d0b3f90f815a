// A free energy and its error as the result windows show them.
#pragma once

#include <string>

namespace mdtools {

struct ShownValue {
  std::string value;
  std::string error;
};

}  // namespace mdtools
