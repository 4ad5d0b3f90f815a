#include "mdtools/md_tool_run.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/descriptor.h"
#include "platform/process.h"
#include "platform/spawn.h"

namespace mdtools {

namespace {

namespace fs = std::filesystem;

std::string pathIn(const std::string& folder, const std::string& name) {
  const fs::path p(name);
  return p.is_absolute() || folder.empty() ? name : (fs::path(folder) / p).string();
}

// Feeds the tool's standard input from a pipe that a thread fills, so that a tool reading
// slowly never blocks our tick.
void feed(int fd, std::string text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace

ToolOutcome runTool(const ToolRun& run) {
  ToolOutcome outcome;
  platform::Descriptor log, null;
  if (!run.logFile.empty()) {
    const std::string path = pathIn(run.folder, run.logFile);
    log.fd = ::open(path.c_str(),
                    O_WRONLY | O_CREAT | O_CLOEXEC | (run.appendLog ? O_APPEND : O_TRUNC), 0644);
    if (log.fd < 0) {
      outcome.startError = path + ": " + std::strerror(errno);
      return outcome;
    }
  } else {
    // Without a log the tool's output is dropped rather than mixed into ours.
    null.fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  }
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    outcome.startError = std::strerror(errno);
    return outcome;
  }
  platform::Descriptor readEnd{pipeFds[0]};
  pid_t pid = -1;
  try {
    const platform::ProcessSpec spec(run.program, run.args, run.folder, run.environment);
    const platform::StdStreams streams{readEnd.fd, log.fd >= 0 ? log.fd : null.fd,
                                       log.fd >= 0 ? log.fd : null.fd};
    // In a process group of its own, so a cancel also stops whatever the tool starts.
    pid = platform::spawnResolvedInGroup(platform::resolveProcess(spec), streams);
  } catch (const platform::StartError& e) {
    ::close(pipeFds[1]);
    outcome.startError = e.what();
    return outcome;
  }
  // Our copy of the read end closes, so the tool sees the end of its input once the writer is done.
  readEnd.reset();
  // A tool that stops reading must not kill us with SIGPIPE while we feed it.
  ::signal(SIGPIPE, SIG_IGN);
  std::thread writer(feed, pipeFds[1], run.input);
  const auto start = std::chrono::steady_clock::now();
  std::optional<int> code;
  auto nextTick = start;
  // Short tools end within milliseconds: poll often, tick the caller every 100 ms.
  while (!(code = platform::pollExit(pid))) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= nextTick) {
      nextTick = now + std::chrono::milliseconds(100);
      if (run.onTick) run.onTick();
    }
    const bool cancel = run.cancelled && run.cancelled();
    const bool late =
        run.timeout.count() > 0 && std::chrono::steady_clock::now() - start > run.timeout;
    if (cancel || late) {
      outcome.cancelled = cancel;
      outcome.timedOut = !cancel;
      // A second to end on SIGTERM, then SIGKILL.
      (void)platform::signalProcessGroup(pid, SIGTERM);
      for (int i = 0; i < 20 && !(code = platform::pollExit(pid)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (!code) {
        (void)platform::signalProcessGroup(pid, SIGKILL);
        code = platform::waitForExit(pid);
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  writer.join();
  outcome.exitCode = *code;
  return outcome;
}

std::string commandText(const ToolRun& run) {
  std::string text = run.program;
  for (const std::string& arg : run.args) {
    // Quoting is for the log's reader only: the run passes each argument to the tool as it is.
    const bool plain =
        !arg.empty() && arg.find_first_of(" \t'\"\\$`|&;()<>*?!") == std::string::npos;
    text += " " + (plain ? arg : "'" + arg + "'");
  }
  if (!run.logFile.empty()) text += " > " + run.logFile + " 2>&1";
  return text;
}

}  // namespace mdtools
