// Installs the suite's tables before every test as the window's start does: the remote side
// asks the engine table which engine a program entry or kind names, and the dialog saves the
// main molecule through the writers the window installs into the format table.
#include <gtest/gtest.h>

#include "registry/forms/output_commits.h"
#include "registry/registry.h"

namespace {

class WindowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    registry::installRegistry();
    registry::installOutputCommits();
  }
};

// GoogleTest owns the environment.
[[maybe_unused]] ::testing::Environment* const kWindowTables =
    ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace
