// The main program's batch mode, run from the installed, read-only program folder, on a MOPAC
// input named on the command line as a user names it, from a folder of the user's own: bare,
// with a folder, absolute and with letters beyond ASCII, each run by Debian's MOPAC; a name
// that is not there, a run MOPAC refuses and a save on a full disk end with their message and
// status 1.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/run_captured.h"
#include "platform/tests/installed_program.h"
#include "platform/tests/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kHydrogen =
    "PM7 1SCF\nhydrogen\n\nH 0.0 1 0.0 1 0.0 1\nH 0.74 1 0.0 1 0.0 1\n";

class CommandLinePeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists("/usr/bin/mopac")) GTEST_SKIP() << "MOPAC is not installed (Debian mopac)";
    fs::create_directories(m_work / "sub");
    fs::create_directories(m_home);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
      unsetenv(name);
    setenv("HOME", m_home.c_str(), 1);
  }
  // The main program of the installed, read-only program folder, by a name relative to the
  // user's folder.
  platform::CapturedRun quorvalen(const std::string& name) {
    return platform::runCaptured(platform::testing::installedProgram("quorvalen", m_work),
                                 {name, "-mopac1", "-y"}, "", m_work);
  }

  TempFolder m_root;
  const fs::path m_work = m_root.path() / "work";
  const fs::path m_home = m_root.path() / "home";
};

TEST_F(CommandLinePeerTest, NamesAreTheWorkingFolders) {
  const struct {
    const char* label;
    std::string name;  // as typed
    fs::path file;     // where it is
  } cases[] = {
      {"bare", "h2.mop", m_work / "h2.mop"},
      {"with a folder", "sub/h2.mop", m_work / "sub" / "h2.mop"},
      {"absolute", (m_root.path() / "abs.mop").string(), m_root.path() / "abs.mop"},
      {"beyond ASCII", "aö.mop", m_work / "aö.mop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::ofstream(c.file) << kHydrogen;
    const auto r = quorvalen(c.name);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    fs::path arc = c.file;
    arc.replace_extension(".arc");
    EXPECT_TRUE(fs::exists(arc)) << r.err;
  }
  // The program folder was never the place looked in, nor written to.
  EXPECT_EQ(platform::testing::installedFolderChanges(), std::vector<std::string>{});
}

TEST_F(CommandLinePeerTest, ANameThatIsNotThereEndsWithItsMessage) {
  for (const std::string name : {"absent.mop", "sub/absent.mop"}) {
    SCOPED_TRACE(name);
    const auto r = quorvalen(name);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find((m_work / name).string()), std::string::npos) << r.err;
  }
}

// MOPAC ends with status 0 when it refuses a job: the batch mode ends with 1 and MOPAC's
// reason, and a FORCE run, which writes no archive, with 0.
TEST_F(CommandLinePeerTest, ARunMopacRefusesEndsWithMopacsReason) {
  const struct {
    const char* label;
    const char* input;
    const char* reason;  // empty: the run is good
  } cases[] = {
      {"a keyword MOPAC does not know",
       "PM7 1SCF NOSUCHKW\nw\n\nO 0 1 0 1 0 1\nH 0.96 1 0 1 0 1\nH -0.24 1 0.93 1 0 1\n",
       "UNRECOGNIZED KEY-WORDS: (NOSUCHKW)"},
      {"two atoms in one place",
       "PM7 1SCF\nw\n\nO 0 1 0 1 0 1\nH 0 1 0 1 0 1\nH -0.24 1 0.93 1 0 1\n", "GEOMETRY IN ERROR"},
      {"a FORCE run", "PM7 FORCE\nw\n\nO 0 1 0 1 0 1\nH 0.96 1 0 1 0 1\nH -0.24 1 0.93 1 0 1\n",
       ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = "run" + std::to_string(++n) + ".dat";
    std::ofstream(m_work / name) << c.input;
    const auto r = quorvalen(name);
    if (*c.reason == 0) {
      EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
      continue;
    }
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
  }
}

// After "--" the first word is the file, even one whose name starts with "-".
TEST_F(CommandLinePeerTest, AFileAfterDoubleDashIsTheFileWhateverItsName) {
  std::ofstream(m_work / "-s.mop") << kHydrogen;
  const auto r = platform::runCaptured(platform::testing::installedProgram("quorvalen", m_work),
                                       {"--", "-s.mop", "-mopac1", "-y"}, "", m_work);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(fs::exists(m_work / "-s.arc")) << r.err;
}

// The batch mode's "-y" save of a MOPAC input over an older one, on a disk that takes no more
// bytes (a file size limit of 0, its signal ignored, as a full disk fails a write): the older
// input stays byte for byte, the mode ends with status 1 naming the file, and MOPAC is not run.
TEST_F(CommandLinePeerTest, ASaveOnAFullDiskKeepsTheOldInputAndEndsNamingIt) {
  std::ofstream(m_work / "h2.mop") << kHydrogen;
  const std::string older = "PM7 1SCF\nthe older input\n\nH 0 1 0 1 0 1\nH 0.7 1 0 1 0 1\n";
  std::ofstream(m_work / "h2.dat") << older;
  const std::string program = platform::testing::installedProgram("quorvalen", m_work);
  // The limit holds for the program alone: its messages go through a pipe to a reader without
  // one (the captured streams are files), and its status is said last.
  const auto r = platform::runCaptured(
      "/bin/sh",
      {"-c", "(trap '' XFSZ; ulimit -f 0; \"$0\" h2.mop -mopac1 -y; echo \"status $?\") 2>&1 | cat",
       program},
      "", m_work);
  EXPECT_NE(r.out.find("\nstatus 1\n"), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.out.find((m_work / "h2.dat").string() + ": cannot write"), std::string::npos)
      << r.out;
  std::ifstream in(m_work / "h2.dat");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), older);
  EXPECT_FALSE(fs::exists(m_work / "h2.arc"));
  EXPECT_FALSE(fs::exists(m_work / "h2.out"));
}

}  // namespace
