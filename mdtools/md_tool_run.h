// Running one outside analysis tool (a GROMACS tool, gracebat, mogrify, bash) in a folder:
// its answers come on standard input from us, its console output goes to a log file, and
// the caller's tick runs every 100 ms so that the window stays alive and can end the tool.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mdtools {

struct ToolRun {
  std::string program;  // a program word (PATH) or a path
  std::vector<std::string> args;
  std::string folder;   // working folder; every relative name is in it
  std::string input;    // standard input, then its end
  std::string logFile;  // standard output and error (relative to folder); empty: discarded
  bool appendLog = false;
  std::chrono::milliseconds timeout{60000};
  std::vector<std::pair<std::string, std::string>> environment;
  std::function<void()> onTick;     // about every 100 ms while the tool runs
  std::function<bool()> cancelled;  // true ends the tool (its whole process group)
};

struct ToolOutcome {
  std::string startError;  // not empty: the tool could not be started (the system's reason)
  bool timedOut = false;   // ended by us after the time-out
  bool cancelled = false;  // ended by us on the caller's request
  int exitCode = -1;
  bool ended() const { return startError.empty() && !timedOut && !cancelled; }
};

// Runs the tool to its end, its time-out or its cancellation. Never throws for a tool that
// fails; a log file that cannot be opened is reported as startError.
ToolOutcome runTool(const ToolRun& run);

// The command line as a person would type it, for the debug log.
std::string commandText(const ToolRun& run);

}  // namespace mdtools
