// Starting other programs: without waiting, or waiting while the caller's event loop runs.
//
// Programs are always started from an argument vector; no shell ever parses a command line
// here. A command line written in the Windows style (as the engine front ends build them) is
// first split by `splitCommandLine`, exactly as the Windows C run time splits it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A program could not be started; what() is the system's reason ("No such file or directory").
class StartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The program folder: the folder of the running executable (/proc/self/exe) with a trailing
// '/'. Every program and data file of the suite lies in it.
const std::string& AppPath();

// Finds the program a Windows-style program word names. "X.exe" and "X" name the program X;
// a word holding a folder ('\' counts as '/') is taken as that path (with ".exe" dropped when
// only the bare name exists). A bare word is looked for in `programFolder`, then in the
// folders of `searchPath` (':'-separated, as PATH). Only executable regular files count.
// Returns nothing when no such program exists.
std::optional<std::filesystem::path> findProgram(std::string_view word,
                                                 const std::filesystem::path& programFolder,
                                                 std::string_view searchPath);
// The same with the program folder `AppPath()` and this process's PATH.
std::optional<std::filesystem::path> findProgram(std::string_view word);

// For an outside program the suite starts by its bare name, how to get it: "; install Debian's
// package grace" for gracebat; empty for a name it does not know or a path.
std::string installHint(std::string_view word);

// Splits a command line as the Windows C run time does for a program's argv: blanks and tabs
// separate words; double quotes group and are removed; 2n backslashes before a quote give n
// backslashes and the quote groups, 2n+1 give n backslashes and a literal quote; "" inside a
// quoted part gives one quote. Backslashes anywhere else are kept as they are.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// What to start. `program` is a program word for `findProgram` or a path. Batch files
// (".bat", ".cmd") run through the suite's batch interpreter, bash scripts (".sh") through
// /bin/bash; `args` follow the file. "cmd" (or "cmd.exe") with the arguments "/c" and a
// command line runs that line through the batch interpreter.
struct ProcessSpec {
  ProcessSpec() = default;
  ProcessSpec(std::string program_, std::vector<std::string> args_ = {},
              std::filesystem::path workDir_ = {},
              std::vector<std::pair<std::string, std::string>> environment_ = {})
      : program(std::move(program_)),
        args(std::move(args_)),
        workDir(std::move(workDir_)),
        environment(std::move(environment_)) {}

  std::string program;
  std::vector<std::string> args;
  std::filesystem::path workDir;  // empty: this process's current folder
  // Variables set (or, with an empty value, removed) in the child's environment on top of
  // this process's environment.
  std::vector<std::pair<std::string, std::string>> environment;
};

// The batch interpreter that runs batch files; by default AppPath() + "qvbatch".
void setBatchInterpreter(const std::filesystem::path& program);
std::filesystem::path batchInterpreter();

// The ProcessSpec in the form that is executed: `program` an absolute path of an executable, batch
// files and scripts turned into their interpreter with the file as first argument.
// Throws StartError when the program does not exist.
ProcessSpec resolveProcess(const ProcessSpec& spec);

enum class Console {
  Hidden,  // detached, no terminal; output goes to the null device
  Shown,   // in a terminal window when one can be opened, else detached with output to the
           // console log (see setConsoleLog)
};

// Starts the program and returns without waiting. The program runs in a session of its own
// and is never waited for by us (it outlives this process). `title` titles its terminal
// window. Throws StartError when it cannot be started.
void startDetached(const ProcessSpec& spec, Console console = Console::Hidden,
                   const std::string& title = {});

// Starts the program as the leader of a process group of its own and returns its process id
// (also the group's id) without waiting. Its output goes to the console log (see
// setConsoleLog) under a header with `title`. The caller follows it with pollExit
// (platform/spawn.h), ends it with signalProcessGroup, and hands a child it stops following
// to abandonChild. Throws StartError when it cannot be started.
pid_t startInProcessGroup(const ProcessSpec& spec, const std::string& title);

struct WaitOptions {
  // Runs about every 100 ms while the program runs (the main program pumps its events here).
  std::function<void()> onTick;
  std::chrono::milliseconds tick{100};
  // Longest wait; zero waits until the end. A program still running then is left running.
  std::chrono::milliseconds timeout{0};
  // Sleep after the program ended (not after a time-out).
  std::chrono::milliseconds extraSleep{0};
  Console console = Console::Hidden;
};

struct WaitResult {
  bool timedOut = false;
  int exitCode = -1;  // the program's exit code; 128 + signal when it was killed; -1 on time-out
};

// Starts the program and waits for its end. Throws StartError when it cannot be started.
WaitResult startAndWait(const ProcessSpec& spec, const WaitOptions& options = {});

// Where the output of a shown console program goes when no terminal can be opened (appended,
// with a header line naming the program). Empty (the default) means
// $XDG_CACHE_HOME/quorvalen/console.log (~/.cache when unset).
void setConsoleLog(const std::filesystem::path& file);
std::filesystem::path consoleLog();

// The terminal emulator used for Console::Shown: a program started as
// `terminal -T <title> -e <program> <args...>`. Empty (the default) means
// "x-terminal-emulator" from PATH, used only when a display (DISPLAY or WAYLAND_DISPLAY) exists.
void setTerminalProgram(const std::string& program);

}  // namespace platform
