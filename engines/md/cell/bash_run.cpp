#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "engines/md/cell/run_utilities.h"
#include "platform/descriptor.h"
#include "platform/spawn.h"

namespace md {

int RunBashScript(const std::string& folder, const std::string& script, const std::string& log,
                  const std::string& cygwinRoot, const std::function<void()>& onTick) {
  std::ofstream out(log, std::ios::binary | std::ios::trunc);
  if (!out) throw RunError("ERROR: failed to save " + log);
  // The paths are bash's positional parameters: no shell ever parses them, and a folder that
  // cannot be entered stops the line before the script runs.
  const std::string bash = cygwinRoot + "/bin/bash";
  // "qv" stands as $0, so the folder and the script are $1 and $2.
  const std::vector<std::string> words = {"--login", "-c",   "cd -- \"$1\" && exec bash \"$2\"",
                                          "qv",      folder, script};

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    throw RunError("ERROR: failed to start " + bash + ": " + std::strerror(errno));
  platform::Descriptor readEnd{fds[0]}, writeEnd{fds[1]};
  // No input: a script that asks for some ends instead of waiting for good.
  platform::Descriptor nothing{::open("/dev/null", O_RDONLY | O_CLOEXEC)};
  pid_t pid = 0;
  // Through the one place that starts children, in a group of its own: a program that ends on
  // a signal ends the script and all it started with it.
  try {
    pid = platform::spawnResolvedInGroup(platform::ProcessSpec(bash, words),
                                         {nothing.fd, writeEnd.fd, writeEnd.fd});
  } catch (const platform::StartError& e) {
    throw RunError(std::string("ERROR: failed to start ") + e.what());
  }
  // Our copy of the write end goes, so the read sees the end once the script's side closes.
  writeEnd.reset();
  char buffer[4096];
  for (;;) {
    pollfd p{readEnd.fd, POLLIN, 0};
    // A short timeout keeps onTick (progress, cancel) going while the script is silent.
    const int ready = ::poll(&p, 1, 100);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) {
      const ssize_t n = ::read(readEnd.fd, buffer, sizeof buffer);
      if (n == 0) break;  // every writer has gone: the script and what it started
      if (n > 0) {
        out.write(buffer, n);
        out.flush();
      } else if (errno != EINTR && errno != EAGAIN) {
        break;
      }
    }
    if (onTick) onTick();
  }
  // A killed script reads as 128 + the signal, as shells report it.
  return platform::waitForExit(pid);
}

}  // namespace md
