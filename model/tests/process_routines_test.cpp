#include "model/process_routines.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "model/hooks.h"
#include "model/messages.h"
#include "platform/process.h"
#include "temp_dir.h"

namespace model {
namespace {

using Clock = std::chrono::steady_clock;
using testing::TempDir;
namespace fs = std::filesystem;

// Collects what the routines show while it lives.
class MessageCatcher {
 public:
  MessageCatcher()
      : m_id(messageHandlers().add([this](const std::string& m) { messages.push_back(m); })) {}
  ~MessageCatcher() { messageHandlers().remove(m_id); }
  std::vector<std::string> messages;

 private:
  int m_id;
};

// The line a program started without waiting writes, once it is whole.
std::string lineWritten(const std::string& path) {
  return TempDir::readOnce(path, [](const std::string& text) { return text.ends_with('\n'); });
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class ProcessRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hooks().processMessages = [this] { ++m_ticks; };
  }
  void TearDown() override { hooks().processMessages = {}; }
  int m_ticks = 0;
};

TEST_F(ProcessRoutinesTest, ExecAndWaitRunsThePumpUntilTheProgramEnds) {
  TempDir dir;
  const std::string out = dir.file("done.txt");
  const auto start = Clock::now();
  ExecAndWait("sh -c \"sleep 0.5; echo finished > '" + out + "'\"", 0, 0);
  const double elapsed = secondsSince(start);
  EXPECT_GE(elapsed, 0.5);
  EXPECT_EQ(TempDir::read(out), "finished\n");  // it returned only after the program ended
  // About every 100 ms of the wait.
  EXPECT_GE(m_ticks, 3);
  EXPECT_LE(m_ticks, static_cast<int>(elapsed / 0.1) + 2);

  const auto before = Clock::now();
  ExecAndWait("true", 0, 300);
  EXPECT_GE(secondsSince(before), 0.3);  // the extra sleep
}

// A program started in a folder writes its bare names there; our working directory stays.
TEST_F(ProcessRoutinesTest, ProgramsStartInTheFolderGivenAndLeaveOursAlone) {
  TempDir dir;
  const fs::path here = fs::current_path();
  execAndWaitIn(dir.path().string(), "sh -c \"pwd > waited.txt\"", 0, 0);
  EXPECT_EQ(TempDir::read(dir.file("waited.txt")), dir.path().string() + "\n");
  execNoWaitIn(dir.path().string(), "", "sh -c \"pwd > started.txt\"", 0);
  EXPECT_EQ(lineWritten(dir.file("started.txt")), dir.path().string() + "\n");
  EXPECT_EQ(fs::current_path(), here);
}

TEST_F(ProcessRoutinesTest, ExecAndWaitTimeoutTimesOutWithoutPumping) {
  // The program ends only when the test lets it (or after two minutes): the wait can only have
  // ended at the time-out.
  TempDir dir;
  const std::string go = dir.file("go");
  const auto start = Clock::now();
  EXPECT_TRUE(ExecAndWaitTimeout("sh -c \"i=0; while [ ! -f '" + go +
                                     "' ] && [ $i -lt 1200 ]; do sleep 0.1; i=$((i+1)); done\"",
                                 0, 300));
  EXPECT_LT(secondsSince(start), 100.0);
  dir.write("go", "");
  EXPECT_LE(m_ticks, 1);  // pending events once, no pumping during the wait
  EXPECT_FALSE(ExecAndWaitTimeout("true", 0, 120000));
}

// Every start routine throws a program that cannot be started, with the words the user reads,
// for its caller to show; none shows a box itself.
TEST_F(ProcessRoutinesTest, FailedStartsThrowTheMessage) {
  const struct {
    const char* name;
    std::function<void()> start;
  } starts[] = {
      {"ExecAndWait", [] { ExecAndWait("/nonexistent/engine.exe input", 0, 0); }},
      {"execAndWaitIn", [] { execAndWaitIn("/tmp", "/nonexistent/engine.exe", 0, 0); }},
      {"ExecAndWaitTimeout", [] { (void)ExecAndWaitTimeout("/nonexistent/engine.exe", 0, 100); }},
      {"ExecAndWaitTimeout, empty", [] { (void)ExecAndWaitTimeout("", 0, 100); }},
      {"ExecNoWait", [] { ExecNoWait("JM", "/nonexistent/engine.exe", 0); }},
      {"execNoWaitIn", [] { execNoWaitIn("/tmp", "JM", "/nonexistent/engine.exe", 0); }},
  };
  MessageCatcher catcher;
  for (const auto& s : starts) {
    try {
      s.start();
      ADD_FAILURE() << s.name << " started a program that does not exist";
    } catch (const platform::StartError& e) {
      // The reason once, inside the words.
      const std::string m = e.what();
      EXPECT_EQ(m.rfind("実行できません (", 0), 0u) << s.name << ": " << m;
      EXPECT_EQ(m.find("実行できません", 1), std::string::npos) << s.name << ": " << m;
    }
  }
  EXPECT_TRUE(catcher.messages.empty());
}

TEST_F(ProcessRoutinesTest, ExecNoWaitStartsAndReturns) {
  TempDir dir;
  const std::string out = dir.file("started.txt");
  // The program writes only once the test has seen it return.
  const std::string go = dir.file("go");
  ExecNoWait("JM",
             "sh -c \"i=0; while [ ! -f '" + go +
                 "' ] && [ $i -lt 1200 ]; do sleep 0.1; "
                 "i=$((i+1)); done; echo ok > '" +
                 out + "'\"",
             0);
  EXPECT_FALSE(fs::exists(out));  // returned while the program still runs
  dir.write("go", "");
  EXPECT_EQ(lineWritten(out), "ok\n");
}

TEST(WinPathToCygwinTest, PathsBecomeOneBashWord) {
  const struct {
    const char* root;
    const char* path;
    const char* want;
  } cases[] = {
      {"", "C:\\Users\\a b\\job", "/cygdrive/c/Users/a\\ b/job"},
      {"", "/home/u/my dir", "/home/u/my\\ dir"},
      {"C:\\cygwin64", "C:\\cygwin64\\home\\u", "/home/u"},
      {"", "/tmp/x;rm -rf y", "/tmp/x\\;rm\\ -rf\\ y"},
      {"", "/tmp/$(id)'\"`", "/tmp/\\$\\(id\\)\\'\\\"\\`"},
      {"", "/tmp/bs\\..\\target", "/tmp/bs\\\\..\\\\target"},
      {"", "\\\\host\\share", "//host/share"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(WinPathToCygwin(c.path, c.root), c.want);
  }
}

TEST_F(ProcessRoutinesTest, RunInCygwinDirChangesIntoAnyFolder) {
  TempDir dir;
  const std::string folder = dir.file("odd name; $(touch pwned) 'q'");
  fs::create_directory(folder);
  // The login shell reads the profiles first, which took over a minute on a loaded machine.
  EXPECT_FALSE(
      RunInCygwinDir(folder, "pwd > here.txt; echo \"quoted\" >> here.txt", 0, 600000, ""));
  EXPECT_EQ(TempDir::read(folder + "/here.txt"), folder + "\nquoted\n");
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(dir.file("pwned")));
  EXPECT_TRUE(RunInCygwinDir(folder, "sleep 3", 0, 200, ""));
}

TEST_F(ProcessRoutinesTest, RunInCygwinDirTakesABackslashAsPartOfTheName) {
  TempDir dir;
  // With a sibling bs/, the name read with "/" for "\\" would lead into target/.
  fs::create_directory(dir.file("bs"));
  fs::create_directory(dir.file("target"));
  const std::string folder = dir.file("bs\\..\\target");
  fs::create_directory(folder);
  EXPECT_FALSE(RunInCygwinDir(folder, "pwd > here.txt", 0, 600000, ""));
  EXPECT_EQ(TempDir::read(folder + "/here.txt"), folder + "\n");
  EXPECT_FALSE(fs::exists(dir.file("target/here.txt")));
}

TEST(OpenInEditorTest, PassesTheFileAsOneArgument) {
  TempDir dir;
  const std::string record = dir.file("args.txt");
  const std::string editor =
      dir.write("editor.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > '" + record + "'\n");
  fs::permissions(editor, fs::perms::owner_all);
  OpenInEditor("/tmp/a file; with blanks.log", editor);
  EXPECT_EQ(TempDir::readOnce(record), "/tmp/a file; with blanks.log|");
}

// No editor chosen and the user's EDITOR a terminal program: it runs in a terminal, its own
// words kept apart and the file one argument.
TEST(OpenInEditorTest, StartsTheUsersEditorInATerminal) {
  TempDir dir;
  const std::string record = dir.file("args.txt");
  const std::string terminal =
      dir.write("x-terminal-emulator", "#!/bin/sh\nprintf '%s|' \"$@\" > '" + record + "'\n");
  fs::permissions(terminal, fs::perms::owner_all);
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  const char* visual = std::getenv("VISUAL");
  const std::string savedVisual = visual ? visual : "";
  const char* editorVariable = std::getenv("EDITOR");
  const std::string savedEditorVariable = editorVariable ? editorVariable : "";
  ::setenv("PATH", (fs::path(terminal).parent_path().string() + ":" + savedPath).c_str(), 1);
  ::unsetenv("VISUAL");
  ::setenv("EDITOR", "nano -w", 1);
  OpenInEditor("/tmp/a file.log", "");
  ::setenv("PATH", savedPath.c_str(), 1);
  if (visual) ::setenv("VISUAL", savedVisual.c_str(), 1);
  if (editorVariable)
    ::setenv("EDITOR", savedEditorVariable.c_str(), 1);
  else
    ::unsetenv("EDITOR");
  EXPECT_EQ(TempDir::readOnce(record), "-e|nano|-w|/tmp/a file.log|");
}

}  // namespace
}  // namespace model
