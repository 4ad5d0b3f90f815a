// The built main program in a batch mode, with no display: it runs to its end by itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/tests/temp_dir.h"
#include "platform/run_captured.h"

namespace {

// A MOPAC input of water that MOPAC runs in a moment.
constexpr const char* kWaterMop =
    "PM7 1SCF\r\nwater\r\n\r\n O 0 1 0 1 0 1\r\n H 0.9572 1 0 1 0 1\r\n"
    " H -0.24 1 0.9266 1 0 1\r\n\r\n";

std::set<std::string> scratchFolders() {
  std::set<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(QV_PROGRAM_DIR))
    if (entry.path().filename().string().rfind("xj_stack_", 0) == 0)
      out.insert(entry.path().filename().string());
  return out;
}

// The user's settings folder of the runs: one of the test's own, not the tester's.
const std::filesystem::path& configHome() {
  static const model::testing::TempDir dir;
  return dir.path();
}

// The program run with no display at all: no DISPLAY, no Wayland and no platform chosen;
// `folders` set the user's folders.
platform::CapturedRun runWithoutDisplay(const std::vector<std::string>& folders,
                                        const std::vector<std::string>& args) {
  std::vector<std::string> all{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"};
  all.insert(all.end(), folders.begin(), folders.end());
  all.insert(all.end(), {"timeout", "120", std::string(QV_PROGRAM_DIR) + "/quorvalen"});
  all.insert(all.end(), args.begin(), args.end());
  return platform::runCaptured("/usr/bin/env", all);
}

platform::CapturedRun runWithoutDisplay(const std::vector<std::string>& args) {
  return runWithoutDisplay({"XDG_CONFIG_HOME=" + configHome().string()}, args);
}

// Every folder of the user's in `home`: desktop entries and data too.
platform::CapturedRun runInHome(const model::testing::TempDir& home,
                                const std::vector<std::string>& args) {
  return runWithoutDisplay({"HOME=" + home.file("home"), "XDG_CONFIG_HOME=" + home.file("config"),
                            "XDG_DATA_HOME=" + home.file("data")},
                           args);
}

TEST(BatchModeTest, RunsWithoutADisplayAndEndsWithTheRunsExitCode) {
  model::testing::TempDir dir;
  const std::string water = dir.write("water.mop", kWaterMop);
  const std::set<std::string> before = scratchFolders();
  // The .mop file would have to be saved as .dat first, which needs "-y": the MOPAC mode says
  // so and fails; the point is that it says so on standard error and ends instead of waiting
  // for a window.
  const platform::CapturedRun run = runWithoutDisplay({water, "-mopac1"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // Closed as any run is: its scratch folder for undo states is gone. (A run that finds no other
  // instance also clears stale folders, so the folder may hold fewer than before.)
  const std::set<std::string> after = scratchFolders();
  EXPECT_TRUE(std::includes(before.begin(), before.end(), after.begin(), after.end()));
  EXPECT_NE(run.err.find("is not saved: give -y after the mode to save it"), std::string::npos)
      << run.err;
}

// The keyword memos are not filled in a batch run: a title of 10 MB laid out there held the
// run past its caller's patience (minutes) before it even said what it missed.
TEST(BatchModeTest, ALongTitleDoesNotHoldTheRun) {
  model::testing::TempDir dir;
  const std::string input =
      dir.write("long.mop", "PM7 1SCF\r\n" + std::string(10'000'000, 'T') +
                                "\r\n\r\n O 0 1 0 1 0 1\r\n"
                                " H 0.9572 1 0 1 0 1\r\n H -0.24 1 0.9266 1 0 1\r\n\r\n");
  const platform::CapturedRun run = runWithoutDisplay({input, "-mopac1"});
  // Killed by the timeout of the runs, the status would be 124.
  EXPECT_EQ(run.exitCode, 1) << run.err.substr(0, 500);
  EXPECT_NE(run.err.find("is not saved: give -y after the mode to save it"), std::string::npos)
      << run.err.substr(0, 500);
}

// A file that cannot be read gives a batch mode nothing to run: its caller must see a failure.
TEST(BatchModeTest, EndsWithAFailureWhenTheFileCannotBeRead) {
  model::testing::TempDir dir;
  const std::string empty = dir.write("empty.mol2", "");
  const std::set<std::string> before = scratchFolders();
  const platform::CapturedRun run = runWithoutDisplay({empty, "-mopac1"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // No folder of its own is left behind; stale ones of ended instances (a window test's killed
  // program, say) may be cleared.
  const std::set<std::string> after = scratchFolders();
  EXPECT_TRUE(std::includes(before.begin(), before.end(), after.begin(), after.end()));
  EXPECT_NE(run.err.find("quorvalen: "), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("MOPAC run"), std::string::npos) << run.err;
}

// A batch mode says what it lacks, on standard error, and ends with a failure.
TEST(BatchModeTest, SaysWhatIsMissingBeforeItEnds) {
  model::testing::TempDir dir;
  const std::string water =
      dir.write("water.xyz", "3\nwater\nO 0 0 0\nH 0.9572 0 0\nH -0.24 0.9266 0\n");
  const std::string sdf = dir.write("water.sdf",
                                    "water\n\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
                                    "    0.0000    0.0000    0.0000 O   0  0\n"
                                    "    0.9572    0.0000    0.0000 H   0  0\n"
                                    "   -0.2400    0.9266    0.0000 H   0  0\n"
                                    "  1  2  1  0\n  1  3  1  0\nM  END\n$$$$\n");
  const struct {
    const char* label;
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      // "-y" was given: the save was not what was missing, the MOPAC keywords were.
      {"MOPAC with no keywords at hand", {sdf, "-mopac1", "-y"}, "gives no MOPAC keywords"},
      {"CNDO/S on another kind of file", {water, "-cndos"}, "is not a CNDO/S input"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const platform::CapturedRun run = runWithoutDisplay(c.args);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("give -y after the mode"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("water.dat")));
  }
}

// Keyword lines of another engine once left the batch mode waiting on an unseen dialog.
TEST(BatchModeTest, OtherEnginesKeywordsEndTheModeWithAMessage) {
  model::testing::TempDir dir;
  const std::string input =
      dir.write("w.mop", "title water\r\nwater\r\n\r\n O 0 1 0 1 0 1\r\n H 0.957 1 0 1 0 1\r\n");
  const platform::CapturedRun run = runWithoutDisplay({input, "-mopac1", "-y"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("the keyword line reads as nwchem keywords, not MOPAC's, and a batch "
                         "mode cannot ask for them"),
            std::string::npos)
      << run.err;
}

// A damaged settings file must not stop a batch mode: the shipped settings serve, with a
// warning of one line, and the file is kept aside. Damaged is what a crash or a full disk
// leaves too: an empty file, or one cut short. The run's close then saves sound settings, so
// the next run starts without a warning.
TEST(BatchModeTest, DamagedSettingsFallBackToTheShippedOnes) {
  model::testing::TempDir dir;
  const std::string water =
      dir.write("water.xyz", "3\nwater\nO 0 0 0\nH 0.9572 0 0\nH -0.24 0.9266 0\n");
  const std::filesystem::path settings = configHome() / "quorvalen" / "atoms1.xjx";
  const std::string shipped =
      model::testing::TempDir::read(std::string(QV_PROGRAM_DIR) + "/atoms.xjx");
  const struct {
    const char* label;
    std::string bytes;
    std::string said;
  } cases[] = {
      {"garbage", "garbage\x1b[2J\n",
       settings.string() +
           ":1: expected the atom capacity and the element count, found \"garbage\\x1B[2J\""},
      {"empty", "",
       settings.string() +
           ":1: expected the atom capacity and the element count, found an empty file"},
      {"cut in the element table", shipped.substr(0, shipped.find('\n', 2000) + 1),
       "the end of the file (the file is cut short)"},
      {"cut within a line", shipped.substr(0, shipped.rfind("/mopac") + 3),
       "expected a line end, found the end of the file (the file is cut short)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::create_directories(settings.parent_path());
    std::ofstream(settings, std::ios::binary) << c.bytes;
    const platform::CapturedRun run = runWithoutDisplay({water, "-mopac1"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::size_t warning = run.err.find("quorvalen: WARNING: ");
    ASSERT_NE(warning, std::string::npos) << run.err;
    const std::string line = run.err.substr(warning, run.err.find('\n', warning) - warning);
    EXPECT_NE(line.find(c.said), std::string::npos) << line;
    EXPECT_NE(line.find("kept as " + settings.string() + ".bad"), std::string::npos) << line;
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    EXPECT_EQ(run.err.find("no dialogs installed"), std::string::npos) << run.err;
    // The mode goes on to its own end: an XYZ file gives it no MOPAC keywords.
    EXPECT_NE(run.err.find("gives no MOPAC keywords"), std::string::npos) << run.err;
    EXPECT_EQ(model::testing::TempDir::read(settings.string() + ".bad"), c.bytes);
    const platform::CapturedRun next = runWithoutDisplay({water, "-mopac1"});
    EXPECT_EQ(next.err.find("WARNING"), std::string::npos) << next.err;
    EXPECT_NE(model::testing::TempDir::read(settings.string()).find("/mopac"), std::string::npos);
  }
}

// A batch mode shows no window, so no display the environment names may stop it: none, a
// stale one (an ssh session whose forwarding is gone, a detached terminal multiplexer), a
// platform that cannot start (xcb or wayland with nothing there) or an empty QT_QPA_PLATFORM,
// as job scripts export it. It runs to its own end, and Qt's start-up notes stay off its
// standard error, where only its own lines stand.
TEST(BatchModeTest, RunsWhateverDisplayTheEnvironmentNames) {
  model::testing::TempDir dir;
  const std::string water = dir.write("water.mop", kWaterMop);
  const struct {
    const char* label;
    std::vector<std::string> set;
  } environments[] = {
      {"no display", {}},
      {"a stale display", {"DISPLAY=:987"}},
      {"a stale forwarded display", {"DISPLAY=localhost:987.0"}},
      {"xcb", {"QT_QPA_PLATFORM=xcb"}},
      {"xcb and a stale display", {"QT_QPA_PLATFORM=xcb", "DISPLAY=:987"}},
      {"wayland", {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-987"}},
      {"an empty platform", {"QT_QPA_PLATFORM="}},
      {"an empty platform and a stale display", {"QT_QPA_PLATFORM=", "DISPLAY=:987"}},
  };
  for (const auto& e : environments) {
    SCOPED_TRACE(e.label);
    std::vector<std::string> set = e.set;
    set.push_back("XDG_CONFIG_HOME=" + configHome().string());
    const platform::CapturedRun run = runWithoutDisplay(set, {water, "-mopac1"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("is not saved: give -y after the mode to save it"), std::string::npos)
        << run.err;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(line.rfind("quorvalen: ", 0), 0u) << run.err;
  }
}

// The scratch folders go to $XDG_RUNTIME_DIR/quorvalen only when that folder is one a program
// may use; a missing one, another user's (after su) or one open to others leaves the cache
// folder, as the README says. Only when no folder can be made does the start stop, naming
// each folder it tried.
TEST(BatchModeTest, AnUnusableRuntimeFolderFallsBackToTheCacheFolder) {
  model::testing::TempDir home;
  // A runtime folder that is missing and cannot be made either (as /run/user/<uid> of a
  // session that set none up): a file stands where its parent would be.
  home.write("not a folder", "");
  const std::string missing = home.file("not a folder/runtime");
  const std::string runtime = home.file("runtime");
  const struct {
    const char* label;
    mode_t mode;
    bool foreign;
  } cases[] = {
      {"missing", 0, false},
      {"open to others", 0755, false},
      {"another user's", 0700, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(runtime);
    std::filesystem::remove_all(home.file("home/.cache"));
    if (c.mode != 0) {
      std::filesystem::create_directories(runtime);
      ::chmod(runtime.c_str(), c.mode);
    }
    if (c.foreign && (::geteuid() != 0 || ::chown(runtime.c_str(), 65534, 65534) != 0)) {
      std::printf("another user's runtime folder is not tried: the test cannot give one away\n");
      continue;
    }
    const platform::CapturedRun run =
        runWithoutDisplay({"HOME=" + home.file("home"), "XDG_CONFIG_HOME=" + home.file("config"),
                           "XDG_DATA_HOME=" + home.file("data"),
                           "XDG_RUNTIME_DIR=" + (c.mode == 0 ? missing : runtime)},
                          {"-s"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_directory(home.file("home/.cache/quorvalen"))) << run.err;
    EXPECT_FALSE(std::filesystem::exists(runtime + "/quorvalen")) << run.err;
  }
  // No folder at all: the cache folder cannot be made where a file stands in its way.
  std::filesystem::remove_all(home.file("home/.cache"));
  home.write("home/.cache", "");
  const platform::CapturedRun run =
      runWithoutDisplay({"HOME=" + home.file("home"), "XDG_CONFIG_HOME=" + home.file("config"),
                         "XDG_DATA_HOME=" + home.file("data"), "XDG_RUNTIME_DIR=" + missing},
                        {"-s"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("no folder for the scratch files can be made"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find(home.file("home/.cache/quorvalen")), std::string::npos) << run.err;
}

// Settings that cannot be written at the end once held the mode on a message box nobody could
// close. The folder is made read-only, and because root writes into read-only folders anyway,
// the settings' lock file is a folder: no one can open that one for writing.
TEST(BatchModeTest, SettingsThatCannotBeWrittenEndTheModeWithAFailure) {
  model::testing::TempDir dir;
  const std::string water =
      dir.write("water.xyz", "3\nwater\nO 0 0 0\nH 0.9572 0 0\nH -0.24 0.9266 0\n");
  const std::filesystem::path folder = configHome() / "quorvalen";
  const std::filesystem::path settings = folder / "atoms1.xjx";
  // A first run makes the settings file, as a user's first start does.
  (void)runWithoutDisplay({water, "-mopac1"});
  ASSERT_TRUE(std::filesystem::exists(settings));
  const std::filesystem::path lock = settings.string() + ".lock";
  std::filesystem::remove(lock);
  std::filesystem::create_directory(lock);
  std::filesystem::permissions(folder,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  const platform::CapturedRun run = runWithoutDisplay({water, "-mopac1"});
  std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  std::filesystem::remove(lock);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("quorvalen: " + lock.string()), std::string::npos) << run.err;
}

// Every mode that runs without a window, in each way it can fail, ends by itself with status 1
// and says why on standard error. None reaches a message box: one would be said with the line
// that it had no window to show in, and would then also end the mode with status 1.
TEST(BatchModeTest, EveryWindowlessModeFailsWithAMessageAndReachesNoBox) {
  model::testing::TempDir dir;
  const std::string mop = dir.write("w.mop", kWaterMop);
  const std::string xyz =
      dir.write("water.xyz", "3\nwater\nO 0 0 0\nH 0.9572 0 0\nH -0.24 0.9266 0\n");
  const std::string cnd =
      dir.write("t.cnd",
                " t\r\nCNDO SINGLET SP\r\n    3    2   0.585   0.3\r\n   1  0  60  1\r\n"
                "1 S  0.000000  0.000000  0.000000 \r\n");
  const std::string shipped =
      model::testing::TempDir::read(std::string(QV_PROGRAM_DIR) + "/atoms.xjx");
  std::string noEngine = shipped;
  for (std::size_t at; (at = noEngine.find("/usr/bin/mopac")) != std::string::npos;)
    noEngine.replace(at, 14, "/nonexistent/mopac");
  // Shipped: as a first start finds them; NoEngine: MOPAC's paths lead nowhere; Unwritable:
  // the settings folder read-only and the lock a folder, which root cannot write either.
  enum class Settings { Shipped, NoEngine, Unwritable };
  const std::string cannotLock = "atoms1.xjx.lock: cannot lock";
  struct Case {
    const char* label;
    std::vector<std::string> args;
    Settings settings;
    std::string said;
  };
  const Case cases[] = {
      {"-mopac1 without its engine",
       {mop, "-mopac1", "-y"},
       Settings::NoEngine,
       "quorvalen: /nonexistent/mopac wrote no listing for " + dir.file("w.dat")},
      {"-mopac2 without its engine",
       {mop, "-mopac2", "-y"},
       Settings::NoEngine,
       "quorvalen: /nonexistent/mopac wrote no listing for " + dir.file("w.dat")},
      {"-mopac3 without its engine",
       {mop, "-mopac3", "-y"},
       Settings::NoEngine,
       "quorvalen: /nonexistent/mopac wrote no listing for " + dir.file("w.dat")},
      // CNDO/S is not in Debian, nor shipped in the build's program folder.
      {"-cndos without its engine",
       {cnd, "-cndos"},
       Settings::Shipped,
       "quorvalen: CNDO/S gave no listing (for006) for " + cnd},
      {"-mopac1 on a file that is not there",
       {dir.file("absent.mop"), "-mopac1", "-y"},
       Settings::Shipped,
       dir.file("absent.mop") + ": cannot open: No such file or directory"},
      {"-cndos on a folder",
       {dir.path().string(), "-cndos"},
       Settings::Shipped,
       "quorvalen: " + dir.path().string() + ": the file type"},
      {"-mopac2 with settings that cannot be written",
       {xyz, "-mopac2"},
       Settings::Unwritable,
       cannotLock},
      {"-cndos with settings that cannot be written",
       {cnd, "-cndos"},
       Settings::Unwritable,
       cannotLock},
      {"-ss with settings that cannot be written", {"-ss"}, Settings::Unwritable, cannotLock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const model::testing::TempDir home;
    const std::filesystem::path folder = home.path() / "config" / "quorvalen";
    std::filesystem::create_directories(folder);
    if (c.settings != Settings::Shipped)
      home.write("config/quorvalen/atoms1.xjx",
                 c.settings == Settings::NoEngine ? noEngine : shipped);
    if (c.settings == Settings::Unwritable) {
      std::filesystem::create_directory(folder / "atoms1.xjx.lock");
      std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::remove);
    }
    const platform::CapturedRun run = runInHome(home, c.args);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("(no window to show this in"), std::string::npos) << run.err;
  }
}

// "-ss" puts the shipped element table in place of the user's: the settings written at its
// end hold it.
TEST(BatchModeTest, ResetOfTheElementTableIsSaved) {
  const model::testing::TempDir home;
  const std::string shipped =
      model::testing::TempDir::read(std::string(QV_PROGRAM_DIR) + "/atoms.xjx");
  const std::string hydrogen = "\r\n1 H ";
  std::string changed = shipped;
  const std::size_t at = changed.find(hydrogen);
  ASSERT_NE(at, std::string::npos);
  changed.insert(at + hydrogen.size(), "9");
  std::filesystem::create_directories(home.path() / "config" / "quorvalen");
  const std::string settings = home.write("config/quorvalen/atoms1.xjx", changed);
  const platform::CapturedRun run = runInHome(home, {"-ss"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string saved = model::testing::TempDir::read(settings);
  const std::size_t line = saved.find(hydrogen);
  ASSERT_NE(line, std::string::npos);
  EXPECT_EQ(saved.substr(line, 40), shipped.substr(at, 40));
}

// Anything but a batch mode needs the window: without a display it says so in one line.
TEST(BatchModeTest, RefusesToOpenTheWindowWithoutADisplay) {
  model::testing::TempDir dir;
  const std::string water =
      dir.write("water.xyz", "3\nwater\nO 0 0 0\nH 0.9572 0 0\nH -0.24 0.9266 0\n");
  struct Case {
    const char* label;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"no arguments", {}},
      {"a file", {water}},
      {"an unknown mode word", {water, "-opdb"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const platform::CapturedRun run = runWithoutDisplay(c.args);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.err,
              "error: quorvalen needs a display (DISPLAY and WAYLAND_DISPLAY are not set); only "
              "the batch modes "
              "-mopac1, -mopac2, -mopac3 and -cndos run without one\n");
  }
}

}  // namespace
