// The entry point of every test program. It is GoogleTest's own, except that a run in which
// every chosen test skipped itself ends with the status ctest reads as "skipped": ctest runs
// one fixture's tests per process, and a skip must neither hide a failure beside it nor make
// the whole fixture look passed.
#include <gtest/gtest.h>

namespace {
constexpr int kAllSkipped = 77;
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  if (failed == 0 && run.test_to_run_count() > 0 &&
      run.skipped_test_count() == run.test_to_run_count())
    return kAllSkipped;
  return failed;
}
