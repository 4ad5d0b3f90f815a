// The path of a file of this folder's test data.
#pragma once

#include <string>

namespace mdtools::testing {

inline std::string data(const std::string& name) {
  return std::string(QV_TEST_DATA_DIR) + "/" + name;
}

}  // namespace mdtools::testing
