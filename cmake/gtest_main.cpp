// The entry point of every test program. It is GoogleTest's own, except that
// - the tests run in a folder of their own, made for this process under the temporary folder
//   and removed at the end, which is also the temporary folder (TMPDIR) of the tests and of the
//   programs they start: whatever they write into the current folder stays out of the source
//   and build trees, and a scratch folder a test names after itself is never shared with the
//   same test of another run at the same time (another clone's suite, a second ctest); its
//   XDG_RUNTIME_DIR is a folder of its own too;
// - the sanitizer build's leak checker reads the suite's suppressions (cmake/lsan.supp) also
//   when the program is run by hand, and so do the programs a test starts; ctest names them in
//   LSAN_OPTIONS itself;
// - a run in which every chosen test skipped itself ends with the status ctest reads as
//   "skipped": ctest runs one fixture's tests per process, and a skip must neither hide a
//   failure beside it nor make the whole fixture look passed.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "test_paths.h"

namespace {
constexpr int kAllSkipped = 77;

// The leak checker asks for its options while the sanitizers start, before AddressSanitizer's
// shadow memory exists: the text is built in place, by code it leaves uninstrumented, without
// locals it would guard.
__attribute__((no_sanitize_address)) const char* leakOptions() {
  static char options[4096] = "";
  static const char kKey[] = "suppressions=";
  static const char kFile[] = "/cmake/lsan.supp";
  if (options[0] == '\0') {
    std::size_t at = 0;
    for (const char* c = kKey; *c && at + 1 < sizeof options; ++c) options[at++] = *c;
    for (const char* c = qvSourceDir(); *c && at + 1 < sizeof options; ++c) options[at++] = *c;
    for (const char* c = kFile; *c && at + 1 < sizeof options; ++c) options[at++] = *c;
    options[at] = '\0';
  }
  return options;
}

std::filesystem::path makeWorkFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qv_run_XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("cannot make the tests' working folder");
    std::exit(1);
  }
  // Open to others as the temporary folder itself is: some tests make a home under it for a
  // user of their own (the remote-job test bed's SSH login).
  std::filesystem::permissions(
      pattern, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                   std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                   std::filesystem::perms::others_exec);
  return pattern;
}
}  // namespace

extern "C" __attribute__((no_sanitize_address)) const char* __lsan_default_options() {
  return leakOptions();
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("LSAN_OPTIONS", leakOptions(), 0);
  const std::filesystem::path folder = makeWorkFolder();
  std::filesystem::current_path(folder);
  setenv("TMPDIR", folder.c_str(), 1);
  // And a runtime folder of their own: the main program is one instance per user, found through
  // it, and a program a test starts must not hand its work to the user's own window or to
  // another run's.
  const std::filesystem::path runtime = folder / "runtime";
  std::filesystem::create_directory(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const int failed = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  std::error_code ignored;
  std::filesystem::current_path(folder.parent_path(), ignored);
  std::filesystem::remove_all(folder, ignored);
  if (failed == 0 && run.test_to_run_count() > 0 &&
      run.skipped_test_count() == run.test_to_run_count())
    return kAllSkipped;
  return failed;
}
