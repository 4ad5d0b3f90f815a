// One sshd bed (test_bed.h) for all tests of a fixture: started before the first, stopped after
// the last; a test skips when the bed cannot be made here. The account's own bin folder comes
// first on its PATH, for stand-ins of the server's programs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "remote/tests/test_bed.h"

namespace remote::testing {

template <class Base>
class SharedBed : public Base {
 protected:
  static void SetUpTestSuite() {
    if (TestBed::missing().empty())
      bed().start([](const std::filesystem::path& scratch) {
        return TestBed::Environment{
            {"PATH", (scratch / "home" / "bin").string() + ":/usr/bin:/bin"}};
      });
  }
  static void TearDownTestSuite() { bed().stop(); }
  static TestBed& bed() {
    static TestBed instance;
    return instance;
  }
  // Why the bed is not there; empty when it runs.
  static std::string bedMissing() {
    if (std::string why = TestBed::missing(); !why.empty()) return why;
    return bed().sshdPid > 0 ? std::string() : "the sshd of the bed did not start";
  }
};

}  // namespace remote::testing
