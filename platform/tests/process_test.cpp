/*
 * Checks how programs are named, found, started, waited for and ended, mostly with real child
 * processes such as /bin/sh scripts that leave files in a TempFolder. A command line is split into
 * words, the first word is resolved to a program, and the start then waits, returns at once or
 * makes a process group. The console log, the terminal program, the batch interpreter and PATH are
 * settings of the whole test process, so a test that changes one puts it back before it ends.
 * Where timing matters, scripts wait for a file the test makes, which keeps the outcome
 * independent of the machine's speed.
 */
#include "platform/process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/spawn.h"
#include "platform/tests/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using platform::ProcessSpec;
namespace fs = std::filesystem;

TEST(ProcessTest, SplitsCommandLinesAsTheWindowsRunTimeDoes) {
  struct Case {
    const char* label;
    const char* line;
    std::vector<std::string> words;
  };
  // Backslashes count only before a quote, and not in the program name. In p a\\"b c" the pair
  // becomes one backslash and the quote opens a group, giving a\b c; in p a\"b the single one
  // makes the quote a plain character. As the first word, a\\"b" keeps both backslashes and loses
  // just its quotes.
  const Case cases[] = {
      {"blanks separate", "  a  b\tc ", {"a", "b", "c"}},
      {"quotes group",
       R"("C:\Program Files\g09.exe" "a b" c)",
       {R"(C:\Program Files\g09.exe)", "a b", "c"}},
      {"program name keeps backslashes", R"(a\\"b" c)", {R"(a\\b)", "c"}},
      {"escaped quote", R"(p a\"b)", {"p", R"(a"b)"}},
      {"even backslashes before quote", R"(p a\\"b c")", {"p", R"(a\b c)"}},
      {"backslashes elsewhere kept", R"(p ..\x\y.gjf)", {"p", R"(..\x\y.gjf)"}},
      {"doubled quote inside quotes", R"(p "a""b")", {"p", R"(a"b)"}},
      {"empty quoted word", R"(p "" x)", {"p", "", "x"}},
      {"empty line", "   ", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(platform::splitCommandLine(c.line), c.words);
  }
}

TEST(ProcessTest, MapsExeWordsToProgramsInTheProgramFolderOrOnPath) {
  TempFolder dir;
  const auto programs = dir.path() / "programs";
  const auto onPath = dir.path() / "bin";
  std::filesystem::create_directories(programs);
  std::filesystem::create_directories(onPath);
  dir.writeScript("programs/tool", "exit 0\n");
  dir.writeScript("bin/tool", "exit 0\n");
  dir.writeScript("bin/other", "exit 0\n");
  dir.write("programs/plain", "not executable\n");
  const std::string path = onPath.string();

  // Both folders hold a "tool"; the program folder goes before PATH.
  EXPECT_EQ(platform::findProgram("tool.exe", programs, path), programs / "tool");
  // The case of the word is not adjusted, so TOOL.EXE does not find "tool".
  EXPECT_EQ(platform::findProgram("TOOL.EXE", programs, path), std::nullopt);
  EXPECT_EQ(platform::findProgram("other.exe", programs, path), onPath / "other");
  EXPECT_EQ(platform::findProgram("other", programs, path), onPath / "other");
  // The file is there but may not be executed, so it does not count as a program.
  EXPECT_EQ(platform::findProgram("plain", programs, path), std::nullopt);
  // A word with a folder is looked up there, with its backslashes read as separators; the program
  // folder and PATH are empty here and cannot help.
  EXPECT_EQ(platform::findProgram((programs.string() + "\\tool.exe"), {}, ""), programs / "tool");
  EXPECT_EQ(platform::findProgram("missing.exe", programs, path), std::nullopt);
  // An empty PATH entry does not make the current folder a source of programs.
  EXPECT_EQ(platform::findProgram("nothing", {}, ":"), std::nullopt);
}

TEST(ProcessTest, AppPathIsTheExecutablesFolder) {
  const std::string& app = platform::AppPath();
  ASSERT_FALSE(app.empty());
  // Callers append a file name directly, as the next check does, so the final slash is part of the
  // result.
  EXPECT_EQ(app.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(app + "qv_platform_tests"));
}

TEST(ProcessTest, WaitsForTheEndAndGivesTheExitCode) {
  const auto result = platform::startAndWait({"/bin/sh", {"-c", "exit 7"}});
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 7);
}

TEST(ProcessTest, RunsTheCallbackAboutEvery100msWhileWaiting) {
  std::vector<std::chrono::steady_clock::time_point> ticks;
  platform::WaitOptions options;
  options.onTick = [&] { ticks.push_back(std::chrono::steady_clock::now()); };
  const auto result = platform::startAndWait({"/bin/sleep", {"0.65"}}, options);
  EXPECT_EQ(result.exitCode, 0);
  // A loaded machine may run the callback late, never early.
  EXPECT_GE(ticks.size(), 2u);
  // Starts at 1 because each tick is compared with the one before it; 95 ms leaves a little slack
  // under the nominal 100 ms.
  for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i] - ticks[i - 1], 95ms);
}

TEST(ProcessTest, StopsWaitingAtTheTimeOutAndLeavesTheProgramRunning) {
  TempFolder dir;
  const auto marker = dir.path() / "done";
  platform::WaitOptions options;
  // The script polls for done.go up to 1200 times at 0.1 s, about two minutes, so 300 ms run out
  // while it is still waiting.
  options.timeout = 300ms;
  // The program goes on only once the test has looked (or after two minutes).
  const auto result = platform::startAndWait(
      {"/bin/sh",
       {"-c",
        "i=0; while [ ! -f \"$0.go\" ] && [ $i -lt 1200 ]; do sleep 0.1; i=$((i+1)); done;"
        " echo > \"$0\"",
        marker.string()}},
      options);
  EXPECT_TRUE(result.timedOut);
  EXPECT_FALSE(std::filesystem::exists(marker));
  // Lets the script leave its loop and write the marker, which it can do only if the time-out did
  // not end it.
  dir.write("done.go", "");
  EXPECT_TRUE(dir.waitFor("done"));
}

TEST(ProcessTest, SleepsTheExtraTimeAfterTheEnd) {
  platform::WaitOptions options;
  options.extraSleep = 200ms;
  const auto start = std::chrono::steady_clock::now();
  platform::startAndWait({"/bin/true", {}}, options);
  // Just a lower bound: the program's own start and end add to the 200 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
}

// The program waits for a file that the test makes only after the start returned.
TEST(ProcessTest, StartsWithoutWaitingInTheGivenFolder) {
  TempFolder dir;
  // The names "go" and "where.txt" are relative, so the script meets the test's files only if it
  // really runs in the given folder.
  ProcessSpec spec{"/bin/sh",
                   {"-c",
                    "i=0; while [ ! -f go ] && [ $i -lt 2400 ]; do sleep 0.05; i=$((i+1)); done;"
                    " pwd > where.txt"},
                   dir.path()};
  platform::startDetached(spec);
  EXPECT_FALSE(dir.exists("where.txt"));
  dir.write("go", "");
  ASSERT_TRUE(dir.waitFor("where.txt"));
  // pwd may print the path with links resolved, so the expected one is made canonical too; a
  // temporary folder reached through a link would otherwise differ.
  EXPECT_EQ(dir.read("where.txt"), std::filesystem::canonical(dir.path()).string() + "\n");
}

TEST(ProcessTest, ShownConsoleWithoutTerminalWritesToTheConsoleLog) {
  TempFolder dir;
  const auto log = dir.path() / "console.log";
  platform::setConsoleLog(log);
  // A terminal that does not exist leaves the console log as the place for the output.
  platform::setTerminalProgram("/nonexistent/terminal");
  platform::WaitOptions options;
  options.console = platform::Console::Shown;
  platform::startAndWait({"/bin/echo", {"hello"}}, options);
  // Both settings are cleared before the checks, so later tests start without them.
  platform::setConsoleLog({});
  platform::setTerminalProgram({});
  const std::string text = dir.read("console.log");
  EXPECT_NE(text.find("/bin/echo hello\n"), std::string::npos) << text;
  // The leading line break tells the program's output from the command line logged above it, where
  // "hello" follows a blank.
  EXPECT_NE(text.find("\nhello\n"), std::string::npos) << text;
}

// The job leads its own group: ending the group ends the grandchild the job started too.
TEST(ProcessTest, EndsAProcessGroupAsAWhole) {
  TempFolder dir;
  platform::setConsoleLog(dir.path() / "console.log");
  // The shell writes the pid of its background sleep to child.txt and then waits, so leader and
  // grandchild are both alive when the signal comes.
  const pid_t pid = platform::startInProcessGroup(
      {"/bin/sh", {"-c", "echo started; sleep 30 & echo $! > child.txt; wait"}, dir.path()},
      "group job");
  platform::setConsoleLog({});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(getpgid(pid), pid);
  ASSERT_TRUE(dir.waitFor("child.txt"));
  const pid_t child = std::stoi(dir.read("child.txt"));
  EXPECT_EQ(getpgid(child), pid);
  EXPECT_FALSE(platform::pollExit(pid).has_value());
  EXPECT_TRUE(platform::signalProcessGroup(pid, SIGTERM));
  // An end by signal is given as 128 plus its number, as shells do: 128 + 15 = 143 for SIGTERM.
  EXPECT_EQ(platform::waitForExit(pid), 128 + SIGTERM);
  // The grandchild is not a child of the test and cannot be waited for, so signal 0, which only
  // probes for the process, is tried for up to 2400 × 50 ms, two minutes. It may answer for a
  // while after its end, until its new parent has collected it.
  for (int i = 0; i < 2400 && kill(child, 0) == 0; ++i) std::this_thread::sleep_for(50ms);
  EXPECT_NE(kill(child, 0), 0);
  EXPECT_NE(dir.read("console.log").find("group job"), std::string::npos);
  // With leader and grandchild gone there is no group left to signal, which is told by false and
  // not by an exception.
  EXPECT_FALSE(platform::signalProcessGroup(pid, SIGTERM));
}

TEST(ProcessTest, ReportsAProgramThatCannotStart) {
  EXPECT_THROW(platform::startAndWait({"no-such-program-anywhere.exe", {}}), platform::StartError);
  EXPECT_THROW(platform::startDetached({"/nonexistent/x.bat", {}}), platform::StartError);
  // /bin/true itself can start, so the error can come only from the working folder.
  ProcessSpec badFolder{"/bin/true", {}, "/nonexistent/folder", {}};
  EXPECT_THROW(platform::startAndWait(badFolder), platform::StartError);
}

// A helper program the suite starts by name that is not installed is named with the Debian
// package that brings it; a path or a name of no known package is only said to be missing.
TEST(ProcessTest, AMissingHelperProgramIsNamedWithItsPackage) {
  // The message repeats the word as it was given, ".exe" included, though the package is found for
  // "gmx". A path gets no package hint even when its last part is a known name.
  const struct {
    const char* word;
    const char* message;
  } cases[] = {
      {"gracebat", "gracebat: No such file or directory; install Debian's package grace"},
      {"gmx.exe", "gmx.exe: No such file or directory; install Debian's package gromacs"},
      {"obabel", "obabel: No such file or directory; install Debian's package openbabel"},
      {"/nowhere/gracebat", "/nowhere/gracebat: No such file or directory"},
      {"no-such-helper", "no-such-helper: No such file or directory"},
  };
  const char* saved = std::getenv("PATH");
  // Copied before PATH is changed, since setenv may invalidate the pointer that getenv gave. The
  // changed PATH names no existing folder, so helpers installed on the machine are not found
  // either.
  const std::string path = saved ? saved : "";
  ::setenv("PATH", "/nonexistent", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    try {
      (void)platform::resolveProcess({c.word, {}});
      ADD_FAILURE() << "started";
    } catch (const platform::StartError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  ::setenv("PATH", path.c_str(), 1);
}

TEST(ProcessTest, PassesEnvironmentChanges) {
  TempFolder dir;
  // ${HOME:-none} prints "none" for an unset and for an empty variable alike, so the empty value
  // given for HOME may act either way.
  ProcessSpec spec{"/bin/sh",
                   {"-c", "echo \"$QV_A:${HOME:-none}\" > env.txt"},
                   dir.path(),
                   {{"QV_A", "x y"}, {"HOME", ""}}};
  platform::startAndWait(spec);
  EXPECT_EQ(dir.read("env.txt"), "x y:none\n");
}

// Words that a shell or cmd would act on reach the program unchanged, as single arguments.
TEST(ProcessTest, ArgumentsWithSpecialCharactersRunNothingElse) {
  TempFolder dir;
  const std::string names[] = {"a&touch hacked",  "a|touch hacked",      "a;touch hacked",
                               "$(touch hacked)", "%PATH%&touch hacked", "a\"b'c`touch hacked`"};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    // The word after the script becomes $0, so name arrives as $1; the quotes round "$1" keep the
    // inner shell from splitting it.
    ProcessSpec spec{"/bin/sh", {"-c", "printf '%s' \"$1\" > arg.txt", "sh", name}, dir.path(), {}};
    EXPECT_EQ(platform::startAndWait(spec).exitCode, 0);
    EXPECT_EQ(dir.read("arg.txt"), name);
    // A touch that ran would leave "hacked" in the working folder, which is why the start is given
    // dir.path().
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "hacked"));
  }
}

// Batch files and "cmd /c" lines run through the suite's batch interpreter program.
TEST(ProcessTest, RunsBatchFilesAndCmdLinesThroughTheInterpreter) {
  TempFolder dir;
  platform::setBatchInterpreter(std::string(QV_PROGRAM_DIR) + "/qvbatch");
  dir.write("job.bat", "@echo off\r\necho %1> arg.txt\r\nexit 4\r\n");
  const auto result =
      platform::startAndWait({(dir.path() / "job.bat").string(), {"x"}, dir.path()});
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_EQ(dir.read("arg.txt"), "x\n");
  // Splitting drops the quotes, so c d.txt is now one word with a blank in it; it must reach the
  // interpreter as one file name, or the output would land in a file "c".
  const auto words = platform::splitCommandLine("cmd /c echo a b > \"c d.txt\"");
  const auto line =
      platform::startAndWait({words[0], {words.begin() + 1, words.end()}, dir.path()});
  EXPECT_EQ(line.exitCode, 0);
  EXPECT_EQ(dir.read("c d.txt"), "a b\n");
  platform::setBatchInterpreter({});
}

// The engine's stand-in for the programs that end on a signal: it says it runs on its standard
// output and waits for good, so only ending it ends it; the pipe it holds tells when it has gone.
const char* const kStandInEngine = "#!/bin/sh\necho started\nexec tail -f /dev/null\n";

// Whether every holder of the pipe's write end has gone within a bound that only a fault
// reaches (a child is ended within its grace, 2 s).
bool writersGone(int readEnd) {
  for (;;) {
    pollfd p{readEnd, POLLIN, 0};
    // poll also returns when the last writer closes, not just on data. Twenty seconds without
    // either count as a writer still there.
    if (::poll(&p, 1, 20000) <= 0) return false;
    char buffer[64];
    const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
    // Reading zero bytes means the end of the pipe, which comes only when no process holds its
    // write end; output read before that is dropped.
    if (n == 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

TEST(ProcessTest, QvbatchEndedBySignalEndsTheProgramOfItsLine) {
  TempFolder dir;
  // The script's exec turns the shell itself into tail, so the engine is a single process and
  // leaves no child behind that would hold the pipe.
  dir.write("engine.sh", kStandInEngine);
  fs::permissions(dir.path() / "engine.sh", fs::perms::owner_all);
  dir.write("job.bat", "@echo off\r\n" + (dir.path() / "engine.sh").string() + "\r\n");
  for (const int signo : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signo);
    int out[2];
    // The parent closes its own write end after the fork; as long as it kept one, the read end
    // would never report its end.
    ASSERT_EQ(::pipe(out), 0);
    // The paths are built before the fork, so the child has only to redirect its output and call
    // exec.
    const std::string program = std::string(QV_PROGRAM_DIR) + "/qvbatch";
    const std::string batch = (dir.path() / "job.bat").string();
    const pid_t qvbatch = ::fork();
    ASSERT_GE(qvbatch, 0);
    if (qvbatch == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      ::execl(program.c_str(), program.c_str(), batch.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // The engine's word that it runs, so the signal comes during its run.
    char started[8] = {};
    // "started" and its line break make exactly 8 bytes, and the read blocks until the engine has
    // written them.
    ASSERT_EQ(::read(out[0], started, 8), 8);
    EXPECT_EQ(std::string(started, 8), "started\n");
    ::kill(qvbatch, signo);
    int status = 0;
    ASSERT_EQ(::waitpid(qvbatch, &status, 0), qvbatch);
    // qvbatch has to die of the signal itself, not exit with a code, so that whoever started it
    // sees how it ended.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signo) << status;
    // The engine inherited the pipe as its standard output, so the end of the pipe proves that it
    // has gone as well as qvbatch.
    EXPECT_TRUE(writersGone(out[0])) << "the engine outlived qvbatch";
    ::close(out[0]);
  }
}

}  // namespace
