// The model's temporary test folder, with sub-folders made on writing.
#pragma once

#include <filesystem>
#include <string>

#include "model/tests/temp_dir.h"

namespace jobmanager::testing {

class TempDir : public model::testing::TempDir {
 public:
  std::string write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
    return model::testing::TempDir::write(name, bytes);
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
};

}  // namespace jobmanager::testing
