// A scratch folder per test, with helpers to write inputs, read outputs and run a tool.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/run_captured.h"
#include "platform/tests/installed_program.h"

namespace grid::testing {

namespace fs = std::filesystem;

class ToolFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = fs::temp_directory_path() /
            (std::string("qv_grid_") + info->test_suite_name() + "_" + info->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    fs::remove_all(m_dir);
    // An installed program writes its results where it is run, never beside itself.
    EXPECT_EQ(platform::testing::installedFolderChanges(), std::vector<std::string>{});
  }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(m_dir / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream f(m_dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  bool exists(const std::string& name) const { return fs::exists(m_dir / name); }
  // Runs a program of the installed, read-only program folder here, by a name relative to
  // this folder, with `input` as its standard input.
  platform::CapturedRun run(const std::string& program, const std::string& input = {}) const {
    return platform::runCaptured(platform::testing::installedProgram(program, m_dir), {}, input,
                                 m_dir);
  }

  // Lines joined with CR LF, as the tools write their text files.
  static std::string crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
  }

  fs::path m_dir;
};

// The lines of a text, without their CR LF or LF ends.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Checked-in fixtures: the folder's tests/data (QV_TEST_DATA_DIR names the folder's data/).
inline fs::path dataFile(const std::string& name) {
  const fs::path direct = fs::path(QV_TEST_DATA_DIR) / name;
  if (fs::exists(direct)) return direct;
  return fs::path(QV_TEST_DATA_DIR).parent_path() / "tests" / "data" / name;
}

// The length-framed records of a binary file.
inline std::vector<std::string> framedRecords(const std::string& bytes) {
  std::vector<std::string> records;
  std::size_t pos = 0;
  while (pos + 4 <= bytes.size()) {
    std::uint32_t n = 0;
    std::memcpy(&n, bytes.data() + pos, 4);
    if (pos + 8 + n > bytes.size()) break;
    std::uint32_t tail = 0;
    std::memcpy(&tail, bytes.data() + pos + 4 + n, 4);
    EXPECT_EQ(n, tail);
    records.push_back(bytes.substr(pos + 4, n));
    pos += 8 + n;
  }
  EXPECT_EQ(pos, bytes.size());
  return records;
}

template <typename T>
std::vector<T> numbersOf(const std::string& record) {
  std::vector<T> v(record.size() / sizeof(T));
  std::memcpy(v.data(), record.data(), v.size() * sizeof(T));
  return v;
}

}  // namespace grid::testing
