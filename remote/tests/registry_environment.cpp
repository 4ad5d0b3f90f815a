// Installs the suite's tables before every test: the remote side asks the engine table which
// engine a program entry or kind names.
#include <gtest/gtest.h>

#include "registry/registry.h"

namespace {

class RegistryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { registry::installRegistry(); }
};

// GoogleTest owns the environment.
[[maybe_unused]] ::testing::Environment* const kRegistry =
    ::testing::AddGlobalTestEnvironment(new RegistryEnvironment);

}  // namespace
