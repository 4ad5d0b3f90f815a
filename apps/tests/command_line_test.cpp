// Every program of the program folder, run by a user without a display from a folder of the
// user's own: --help and --version answer on standard output with status 0, and a name that
// is missing or a folder is refused on standard error with a non-zero status, with no file of
// that name made.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/run_captured.h"
#include "platform/tests/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// How a program takes the name the test hands it.
enum class Takes {
  Nothing,     // its files have fixed names: any argument is a wrong call (2)
  Input,       // the name is its input; a second word names the output where it needs one
  LogFile,     // the name is the file it writes (lommerin): only the folder is refused
  StartWord,   // the job manager's start word (2)
};

struct Program {
  const char* name;
  const char* path;  // in the program folder
  Takes takes;
  std::vector<std::string> after;  // the words after the name, e.g. the output's
  int missingStatus;               // the status for a missing name and for a folder
};

const Program kPrograms[] = {
    {"bresling", "bresling", Takes::Nothing, {}, 2},
    {"cavomir", "cavomir", Takes::Nothing, {}, 2},
    {"Corvenal", "polymer/Corvenal", Takes::Input, {"out.data"}, 2},
    {"dastrel", "dastrel", Takes::Input, {"out.txt"}, 1},
    {"dowmark", "dowmark", Takes::StartWord, {}, 2},
    {"dunsabel", "dunsabel", Takes::Nothing, {}, 2},
    {"elkotar", "elkotar", Takes::Nothing, {}, 2},
    {"fosmundi", "fosmundi", Takes::Nothing, {}, 2},
    {"garvenol", "garvenol", Takes::Nothing, {}, 2},
    {"hestrani", "hestrani", Takes::Nothing, {}, 2},
    {"ilvomark", "ilvomark", Takes::Nothing, {}, 2},
    {"jorumbek", "jorumbek", Takes::Nothing, {}, 2},
    {"kalvestro", "kalvestro", Takes::Nothing, {}, 2},
    {"Kestrovan", "polymer/Kestrovan", Takes::Input, {}, 2},
    {"lommerin", "lommerin", Takes::LogFile, {}, 1},
    {"lunebrin", "lunebrin", Takes::Input, {"out.txt"}, 1},
    {"mirtolk", "mirtolk", Takes::Nothing, {}, 2},
    {"ostrun", "ostrun", Takes::Nothing, {}, 2},
    {"Pallomir", "polymer/Pallomir", Takes::Input, {}, 2},
    {"quorvalen", "quorvalen", Takes::Input, {}, 1},
    {"qvbatch", "qvbatch", Takes::Input, {}, 1},
    {"ravik", "ravik", Takes::Nothing, {}, 1},
    {"sentrel", "sentrel", Takes::Input, {}, 1},
    {"Tandrel", "polymer/Tandrel", Takes::Input, {}, 2},
    {"Travenick", "polymer/Travenick", Takes::Input, {}, 2},
    {"vorlune", "vorlune", Takes::Input, {"out.sdf"}, 1},
    {"welvish", "welvish", Takes::Nothing, {}, 2},
};

// The folder's entries, names only.
std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(entry.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(m_work / "a folder");
    fs::create_directories(m_home);
    // A user without a display, with a home of the test's own: nothing the user has is read
    // or written.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                             "VORLUNE_FORCEFIELD"})
      unsetenv(name);
    setenv("HOME", m_home.c_str(), 1);
  }
  platform::CapturedRun run(const Program& p, const std::vector<std::string>& args) {
    return platform::runCaptured(fs::path(QV_PROGRAM_DIR) / p.path, args, "", m_work);
  }

  TempFolder m_root;
  const fs::path m_work = m_root.path() / "work";
  const fs::path m_home = m_root.path() / "home";
};

TEST_F(CommandLineTest, EveryProgramAnswersHelpAndVersionOnStandardOutput) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    const auto help = run(p, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    // ravik shows its own usage text, in its own words.
    const std::string usage = std::string(p.name) == "ravik" ? "usage: ravik\n" : "Usage: ";
    EXPECT_EQ(help.out.rfind(usage, 0), 0u) << help.out;
    EXPECT_NE(help.out.find("xit status"), std::string::npos) << help.out;

    const auto version = run(p, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out.rfind(std::string(p.name) + " (Quorvalen) ", 0), 0u) << version.out;
    // Neither made a file, the one named "--help" above all.
    EXPECT_EQ(entries(m_work), std::vector<std::string>{"a folder"});
  }
}

TEST_F(CommandLineTest, AMissingNameOrAFolderIsRefusedOnStandardError) {
  const std::vector<std::string> before = {"a folder"};
  for (const Program& p : kPrograms) {
    for (const std::string name : {"absent.dat", "a folder"}) {
      SCOPED_TRACE(std::string(p.name) + " " + name);
      // The log file of lommerin is its output: one that is missing is made, as tee makes one.
      if (p.takes == Takes::LogFile && name == "absent.dat") continue;
      std::vector<std::string> args = {name};
      args.insert(args.end(), p.after.begin(), p.after.end());
      const auto r = run(p, args);
      EXPECT_EQ(r.exitCode, p.missingStatus) << r.out << r.err;
      EXPECT_NE(r.err, "");
      EXPECT_EQ(entries(m_work), before) << r.out << r.err;
      EXPECT_TRUE(fs::is_empty(m_home)) << entries(m_home).front();
    }
  }
}

TEST_F(CommandLineTest, DesktopEntriesAreWrittenValidAndTheStartEnds) {
  const auto r = platform::runCaptured(fs::path(QV_PROGRAM_DIR) / "quorvalen", {"-s"}, "", m_work);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  const fs::path entry = m_home / ".local/share/applications/quorvalen.desktop";
  ASSERT_TRUE(fs::exists(entry)) << r.err;
  EXPECT_TRUE(fs::exists(m_home / "Desktop/quorvalen.desktop"));
  EXPECT_TRUE(fs::exists(m_home / ".local/share/icons/hicolor/48x48/apps/quorvalen.png"));
  EXPECT_TRUE(fs::exists(m_home / ".local/share/icons/hicolor/scalable/apps/quorvalen.svg"));
  EXPECT_TRUE(fs::exists(m_home / ".local/share/mime/packages/quorvalen.xml"));
  if (!fs::exists("/usr/bin/desktop-file-validate"))
    GTEST_SKIP() << "desktop-file-validate is not installed (Debian package desktop-file-utils)";
  const auto check = platform::runCaptured("/usr/bin/desktop-file-validate", {entry.string()});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_EQ(check.out + check.err, "");
}

}  // namespace
