// Every program of the program folder, as the build's one list of programs names them, run by
// a user without a display from a read-only copy of the folder, on names relative to a folder
// of the user's own: --help and --version answer on standard output with status 0, an unknown
// option is a wrong call (status 2), and a name that is missing or a folder is refused on
// standard error with a non-zero status, with no file of that name made. The folder holds the
// listed programs and no others, and the README lists the same.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/tests/listed_programs.h"
#include "platform/run_captured.h"
#include "platform/tests/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The folder's entries, names only.
std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(entry.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string words(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& word : list) text += (text.empty() ? "" : " ") + word;
  return text;
}

// How the test names files to a program, read from the usage line its --help prints: the
// first input word of its synopsis gets the name under test, every output word a name of its
// own ("out1.data"); a program with no word at all gets the name as a wrong call.
struct Call {
  std::vector<std::string> args;
  bool nameIsOutput = false;  // the program writes the name (lommerin's log): a missing one is made
};

Call callFor(const std::string& usageLine, const std::string& name) {
  std::istringstream in(usageLine);
  std::string word;
  in >> word >> word;  // "Usage:" and the program's name
  Call call;
  bool named = false;
  int outputs = 0;
  while (in >> word && word != "|") {
    std::string bare;
    for (const char c : word)
      if (c != '[' && c != ']' && c != '.') bare += c;
    if (bare.empty() || bare.front() == '-' || bare == "OPTION" || bare == "ARGUMENT") continue;
    // "OUTPUT.data" keeps its extension; ".txt" for a bare word.
    const std::size_t dot = word.find('.');
    const std::string extension = dot == std::string::npos || word.compare(dot, 3, "...") == 0
                                      ? ".txt"
                                      : word.substr(dot, word.find_first_of("].", dot + 1) - dot);
    const bool output =
        bare.find("OUTPUT") != std::string::npos || bare == "RESULT" || bare == "LOG";
    if (output) {
      call.args.push_back("out" + std::to_string(++outputs) + extension);
    } else if (!named) {
      call.args.push_back(name);
      named = true;
    }
    if (output && !named && outputs == 1 && word.front() == '[') {
      // An optional output that stands first (lommerin's [LOG]) is what the name is given to.
      call.args.back() = name;
      call.nameIsOutput = named = true;
    }
  }
  if (!named) call.args.insert(call.args.begin(), name);
  return call;
}

class CommandLineTest : public ::testing::Test {
 protected:
  // One read-only copy of the program folder for all the tests, as an install under /opt is.
  static void SetUpTestSuite() {
    s_root = new TempFolder;
    fs::copy(QV_PROGRAM_DIR, s_root->path() / "prog",
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    for (const auto& entry : fs::recursive_directory_iterator(s_root->path() / "prog"))
      if (!entry.is_symlink())
        fs::permissions(entry.path(),
                        (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
                        fs::perm_options::remove);
    fs::permissions(s_root->path() / "prog",
                    (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
                    fs::perm_options::remove);
  }
  static void TearDownTestSuite() {
    for (const auto& entry : fs::recursive_directory_iterator(s_root->path() / "prog"))
      if (entry.is_directory())
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(s_root->path() / "prog", fs::perms::owner_write, fs::perm_options::add);
    delete s_root;
  }

  void SetUp() override {
    fs::create_directories(m_work / "a folder");
    fs::create_directories(m_home);
    // A user without a display, with a home of the test's own: nothing the user has is read
    // or written.
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
          "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "VORLUNE_FORCEFIELD"})
      unsetenv(name);
    setenv("HOME", m_home.c_str(), 1);
  }
  // The copy's program by a name relative to the work folder ("../../qv_platform_…/prog/…").
  fs::path relativeProgram(const std::string& program) const {
    return fs::relative(s_root->path() / "prog", m_work) / program;
  }
  platform::CapturedRun run(const std::string& program, const std::vector<std::string>& args) {
    return platform::runCaptured(relativeProgram(program), args, "", m_work);
  }

  static TempFolder* s_root;
  TempFolder m_own;
  const fs::path m_work = m_own.path() / "work";
  const fs::path m_home = m_own.path() / "home";
};

TempFolder* CommandLineTest::s_root = nullptr;

TEST_F(CommandLineTest, TheProgramFolderHoldsTheListedProgramsAndTheReadmeNamesThem) {
  const std::vector<std::string> listed = listedPrograms();
  ASSERT_FALSE(listed.empty());
  // The folder's programs: its executables, not the scripts an interpreter reads.
  std::set<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(QV_PROGRAM_DIR)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    char magic[4] = {};
    if (file.read(magic, 4) && std::string(magic, 4) == std::string("\x7f") + "ELF")
      found.insert(fs::relative(entry.path(), QV_PROGRAM_DIR).string());
  }
  const std::set<std::string> sorted(listed.begin(), listed.end());
  EXPECT_EQ(words({found.begin(), found.end()}), words({sorted.begin(), sorted.end()}));

  // The README's list: the names in backquotes at the start of each item of its Programs part.
  std::ifstream in(QV_README);
  std::set<std::string> readme;
  bool inPart = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) inPart = line == "## Programs";
    if (!inPart || line.rfind("- `", 0) != 0) continue;
    const std::string head = line.substr(0, line.find(':', line.find('`')));
    for (std::size_t at = head.find('`'); at != std::string::npos;
         at = head.find('`', head.find('`', at + 1) + 1)) {
      const std::size_t end = head.find('`', at + 1);
      if (end == std::string::npos) break;
      readme.insert(head.substr(at + 1, end - at - 1));
    }
  }
  EXPECT_EQ(words({readme.begin(), readme.end()}), words({found.begin(), found.end()}));
}

TEST_F(CommandLineTest, EveryProgramAnswersHelpAndVersionOnStandardOutput) {
  for (const std::string& path : listedPrograms()) {
    const std::string name = fs::path(path).filename().string();
    SCOPED_TRACE(path);
    const auto help = run(path, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    // ravik shows its own usage text, in its own words.
    const std::string usage = name == "ravik" ? "usage: ravik\n" : "Usage: " + name;
    EXPECT_EQ(help.out.rfind(usage, 0), 0u) << help.out;
    EXPECT_NE(help.out.find("xit status"), std::string::npos) << help.out;

    const auto version = run(path, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out.rfind(name + " (Quorvalen) ", 0), 0u) << version.out;
    // Neither made a file, the one named "--help" above all.
    EXPECT_EQ(entries(m_work), std::vector<std::string>{"a folder"});
  }
}

TEST_F(CommandLineTest, EveryProgramRefusesAnUnknownOptionAsAWrongCall) {
  for (const std::string& path : listedPrograms()) {
    SCOPED_TRACE(path);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-x"}, {"-x", "out.txt"}}) {
      const auto r = run(path, args);
      EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
      EXPECT_NE(r.err.find("-x"), std::string::npos) << r.err;
      EXPECT_EQ(entries(m_work), std::vector<std::string>{"a folder"}) << r.out << r.err;
    }
  }
}

TEST_F(CommandLineTest, AMissingNameOrAFolderIsRefusedOnStandardError) {
  const std::vector<std::string> before = {"a folder"};
  for (const std::string& path : listedPrograms()) {
    const std::string usage = run(path, {"--help"}).out;
    for (const std::string name : {"absent.dat", "a folder"}) {
      SCOPED_TRACE(path + " " + name);
      const Call call = callFor(usage.substr(0, usage.find('\n')), name);
      SCOPED_TRACE(words(call.args));
      // A log file is the program's output: one that is missing is made, as tee makes one.
      if (call.nameIsOutput && name == "absent.dat") continue;
      const auto r = run(path, call.args);
      EXPECT_NE(r.exitCode, 0) << r.out << r.err;
      EXPECT_LT(r.exitCode, 128) << r.out << r.err;
      EXPECT_NE(r.err, "");
      EXPECT_EQ(entries(m_work), before) << r.out << r.err;
      EXPECT_TRUE(fs::is_empty(m_home)) << entries(m_home).front();
    }
  }
}

// A window needs a display: where there is none, or the one named does not answer (an ssh
// session whose forwarding is gone, a platform Qt cannot start), the program says so in one
// line and ends with status 1, never by Qt's abort.
TEST_F(CommandLineTest, AWindowWithoutADisplayEndsWithOneLine) {
  struct Window {
    const char* program;
    std::vector<std::string> args;
  };
  const Window windows[] = {{"quorvalen", {}}, {"sentrel", {}}, {"dowmark", {"qvTestJobMgr1"}}};
  struct Environment {
    const char* label;
    std::vector<std::string> set;
  };
  const Environment environments[] = {
      {"no display", {}},
      {"a stale display", {"DISPLAY=:987"}},
      {"a stale forwarded display", {"DISPLAY=localhost:987.0"}},
      {"xcb without a display", {"QT_QPA_PLATFORM=xcb"}},
      {"wayland without a compositor", {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-987"}},
      {"an empty platform and a stale display", {"QT_QPA_PLATFORM=", "DISPLAY=:987"}},
      // A platform whose plugin Qt has not: Qt's own start fails, and that is told in one line.
      {"a platform that cannot start", {"QT_QPA_PLATFORM=nosuchplatform"}},
  };
  for (const Window& w : windows) {
    for (const Environment& e : environments) {
      SCOPED_TRACE(std::string(w.program) + ", " + e.label);
      std::vector<std::string> args = e.set;
      args.push_back(relativeProgram(w.program).string());
      args.insert(args.end(), w.args.begin(), w.args.end());
      const auto r = platform::runCaptured("/usr/bin/env", args, "", m_work);
      EXPECT_EQ(r.exitCode, 1) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_TRUE(r.err.find("display") != std::string::npos ||
                  r.err.find("cannot show a window") != std::string::npos)
          << r.err;
      EXPECT_EQ(entries(m_work), std::vector<std::string>{"a folder"});
    }
  }
}

TEST_F(CommandLineTest, DesktopEntriesAreWrittenValidAndTheStartEnds) {
  const auto r = run("quorvalen", {"-s"});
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

// What the first start and -s copy from the read-only program folder into the home is the
// user's to change, as files the user made are; an ordinary user (not root, whom no mode
// stops) also sees the copy through.
TEST_F(CommandLineTest, CopiesFromAReadOnlyProgramFolderAreTheUsers) {
  const auto writable = [](const fs::path& p) {
    return (fs::status(p).permissions() & fs::perms::owner_write) != fs::perms::none;
  };
  const auto everyCopyWritable = [&](const fs::path& home) {
    std::vector<std::string> fixed;
    for (const auto& entry : fs::recursive_directory_iterator(home))
      if (!entry.is_symlink() && !writable(entry.path()))
        fixed.push_back(fs::relative(entry.path(), home).string());
    return fixed;
  };
  const auto r = run("quorvalen", {"-s"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_TRUE(fs::exists(m_home / ".config/quorvalen/atoms1.xjx"));
  ASSERT_TRUE(fs::exists(m_home / ".local/share/icons/hicolor"));
  EXPECT_EQ(everyCopyWritable(m_home), std::vector<std::string>{});

  if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
    GTEST_SKIP() << "not root: the run as another user needs setpriv (util-linux) and root";
  // nobody (65534) with a home of its own, which the test gives it.
  TempFolder other;
  // And a temporary folder of its own: the test's is root's.
  const fs::path home = other.path() / "home", work = other.path() / "work",
                 tmp = other.path() / "tmp";
  for (const fs::path& p : {home, work, tmp}) fs::create_directories(p);
  for (const fs::path& p : {other.path(), home, work, tmp})
    ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
  const fs::path program = s_root->path() / "prog" / "quorvalen";
  // The copy of the program folder lies in the test's own folder: nobody must reach it.
  fs::permissions(s_root->path(), fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  const auto asNobody = platform::runCaptured(
      "/usr/bin/setpriv",
      {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/env", "HOME=" + home.string(),
       "TMPDIR=" + tmp.string(), program.string(), "-s"},
      "", work);
  EXPECT_EQ(asNobody.exitCode, 0) << asNobody.err;
  EXPECT_EQ(asNobody.err.find("cannot copy"), std::string::npos) << asNobody.err;
  EXPECT_TRUE(fs::exists(home / ".local/share/icons/hicolor/48x48/apps/quorvalen.png"));
  EXPECT_EQ(everyCopyWritable(home), std::vector<std::string>{});
  // A second run replaces the icons it copied before.
  const auto again = platform::runCaptured(
      "/usr/bin/setpriv",
      {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/env", "HOME=" + home.string(),
       "TMPDIR=" + tmp.string(), program.string(), "-s"},
      "", work);
  EXPECT_EQ(again.exitCode, 0) << again.err;
}

}  // namespace
