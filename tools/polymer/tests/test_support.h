// Helpers of the polymer library's tests: a scratch folder, file text and a captured console.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/run_captured.h"
#include "platform/tests/installed_program.h"
#include "tools/polymer/console.h"
#include "tools/polymer/dl_dreiding_lib.h"
#include "tools/polymer/dl_system.h"

namespace polymer::testing {

inline std::string dataPath(const std::string& name) {
  return std::string(QV_TEST_DATA_DIR) + "/" + name;
}

// The parameter file the programs ship.
inline std::string shippedLibrary() {
  return std::string(QV_TEST_DATA_DIR) + "/../../data/dreiding.lib.txt";
}

inline std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder per test, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_path = std::filesystem::temp_directory_path() /
             ("qv_polymer_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
              std::to_string(::getpid()));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~ScratchFolder() {
    std::filesystem::remove_all(m_path);
    // An installed tool writes its results where it is run, never beside itself.
    EXPECT_EQ(platform::testing::installedFolderChanges(), std::vector<std::string>{});
  }
  std::string operator/(const std::string& name) const { return (m_path / name).string(); }
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// A console whose two streams are kept for inspection.
struct CapturedConsole {
  std::ostringstream out;
  std::ostringstream err;
  Console console{out, err};
};

// A polymer tool of the installed, read-only program folder run in `folder` on the input file
// `input` holding `text`.
inline platform::CapturedRun runTool(const std::string& program, const ScratchFolder& folder,
                                     const std::string& input, const std::string& text) {
  writeText(folder / input, text);
  return platform::runCaptured(
      platform::testing::installedProgram("polymer/" + program, folder.path()), {input}, {},
      folder.path());
}

// The system in a MOL2 file, which must read.
inline TDLSystem readSystem(const std::string& path) {
  std::ostringstream quiet;
  TDLSystem system;
  EXPECT_TRUE(system.ReadMol2(path, Console{quiet, quiet})) << quiet.str();
  return system;
}

// One fatal case: what the call should end the tool with.
struct FatalCase {
  const char* label;
  std::function<void()> call;
  const char* message;
};

inline void expectFatal(std::initializer_list<FatalCase> cases) {
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const FatalError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// Tests that bring their own DREIDING parameters; the next test starts without any.
class LibraryTest : public ::testing::Test {
 protected:
  void TearDown() override { TDLDreidingLib::unload(); }
  static void load(const std::string& text) {
    std::istringstream in(text);
    TDLDreidingLib::loadFromStream(in);
  }
};

}  // namespace polymer::testing
