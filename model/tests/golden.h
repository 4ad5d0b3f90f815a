// Compares a text with a golden file of the test's data folder (QV_TEST_DATA_DIR); with
// QV_UPDATE_GOLDENS set to a folder, a differing text is written there under the golden's name
// for review, and the tree is left as it is.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace model::testing {

// The lines as a written file holds them, each ended by "\n": what the scripts and tables
// given as lines are compared with.
inline std::string linesText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

inline void expectGolden(const std::string& actual, const std::string& name) {
  const std::string path = std::string(QV_TEST_DATA_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.is_open()) << "no golden " << path;
  const std::string golden{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(actual, golden) << "golden " << name;
  if (actual != golden) {
    if (const char* out = std::getenv("QV_UPDATE_GOLDENS"))
      std::ofstream(std::filesystem::path(out) / name, std::ios::binary) << actual;
  }
}

}  // namespace model::testing
