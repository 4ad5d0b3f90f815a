// MMFF94's validation suite as the tests find it beside the source tree: its two forms and the
// reference implementation's log, unpacked once per test program.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conformer/forcefield/tests/mmff94_reference_log.h"
#include "platform/run_captured.h"

namespace conformer::forcefield::testing {

// The same molecules in the same order, nitro groups, N-oxides and the like written dative
// (N+-O-) in one and hypervalent (N=O) in the other.
inline const char* const kSuiteForms[] = {"MMFF94_dative.sdf", "MMFF94_hypervalent.sdf"};

// A parameterised test's name for the form it runs on.
struct SuiteFormName {
  template <class Info>
  std::string operator()(const Info& form) const {
    return std::string(form.param).find("dative") != std::string::npos ? "Dative" : "Hypervalent";
  }
};

// The reference log of the suite in `suite`, unpacked into a folder of its own and read.
inline std::vector<LogMolecule> unpackReferenceLog(const std::string& suite) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::temp_directory_path() / ("qv_mmff94_suite_log_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const auto run =
      platform::runCaptured("/bin/tar", {"-xzf", suite + "/MMFF94_reference_logs.tgz", "-C",
                                         folder.string(), "MMFF94_reference.log"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::ifstream in(folder / "MMFF94_reference.log");
  std::vector<LogMolecule> read = readReferenceLog(in);
  fs::remove_all(folder);
  return read;
}

}  // namespace conformer::forcefield::testing
