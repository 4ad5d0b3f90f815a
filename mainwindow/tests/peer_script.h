// Runs one of the tests' Python scripts (tests/data) on a file with the system's Python and
// returns what it printed, without the last line end; a failed run fails the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace mainwindow::testing {

inline std::string peerScriptOutput(const std::string& script, const std::string& file) {
  const std::string command =
      std::string("/usr/bin/python3 ") + QV_TEST_DATA_DIR + "/" + script + " '" + file + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string text;
  char buffer[4096];
  for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    text.append(buffer, n);
  EXPECT_EQ(pipe ? ::pclose(pipe) : -1, 0) << command << "\n" << text;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace mainwindow::testing
