// Runs plink or psftp to its end or its time-out, with a script on standard input and the
// password on a pipe of its own, so the password never reaches a command line or a file.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace remote {

// The descriptor the password pipe has in the tool, named as "-pwfile /dev/fd/3".
inline constexpr const char* kPasswordFile = "/dev/fd/3";

struct ToolRequest {
  std::string program;  // a program word (looked for in the program folder, then PATH)
  std::vector<std::string> args;
  std::string input;     // standard input, then its end
  std::string password;  // empty: no pipe
  std::chrono::milliseconds timeout{15000};
  std::string workDir;  // empty: ours
  std::vector<std::pair<std::string, std::string>> environment;
  std::function<void()> onTick;  // about every 50 ms while the tool runs
};

struct ToolResult {
  std::string startError;  // not empty: the tool could not be started
  bool timedOut = false;   // still running at the time-out; it was ended
  int exitCode = -1;
  std::string out;
  std::string err;
};

ToolResult RunTool(const ToolRequest& request);

// Starts the tool without waiting (input, time-out and tick are not used); its output goes
// nowhere. Returns its process id, which leads a process group of its own; the caller ends
// it with StopTool. Throws platform::StartError when it cannot be started.
int StartTool(const ToolRequest& request);
// Ends a tool StartTool started and reaps it.
void StopTool(int pid);

// A file only this user can read, alone in a folder of its own below the temporary folder,
// holding the password and a line end: for a tool that starts where our descriptors do not
// reach (a console in a terminal window, which hands its program neither our standard input
// nor our other descriptors). Returns its path; throws std::runtime_error.
std::string WritePrivatePasswordFile(const std::string& password);
// Removes such a file and its folder; nothing when they are gone already.
void RemovePrivatePasswordFile(const std::string& path);

// A local TCP port nobody listens on now, for the local end of a tunnel.
int FreeLocalPort();

}  // namespace remote
