#include "platform/run_captured.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/spawn.h"
#include "platform/temp_file.h"

namespace platform {
namespace {

// Standard streams go through unlinked temporary files rather than pipes, so a program
// that writes much before it reads cannot dead-lock against us.
int tempFile() {
  return unlinkedTempFile("qv_run");
}

std::string readAll(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char buffer[65536];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
  return text;
}

}  // namespace

CapturedRun runCaptured(const std::filesystem::path& program, const std::vector<std::string>& args,
                        const std::string& input, const std::filesystem::path& workDir) {
  const int inFd = tempFile();
  const int outFd = tempFile();
  const int errFd = tempFile();
  for (std::size_t done = 0; done < input.size();) {
    const ssize_t n = write(inFd, input.data() + done, input.size() - done);
    if (n <= 0) throw std::runtime_error("cannot write the program's input");
    done += std::size_t(n);
  }
  lseek(inFd, 0, SEEK_SET);

  pid_t pid = 0;
  std::string startError;
  try {
    pid = spawnResolved({program.string(), args, workDir}, {inFd, outFd, errFd}, false);
  } catch (const StartError& e) {
    startError = e.what();
  }
  const int exitCode = pid > 0 ? waitForExit(pid) : -1;
  CapturedRun run;
  run.out = readAll(outFd);
  run.err = readAll(errFd);
  close(inFd);
  close(outFd);
  close(errFd);
  // Thrown only now, so that the three files are closed first.
  if (!startError.empty()) throw std::runtime_error("cannot start " + startError);
  run.exitCode = exitCode;
  return run;
}

}  // namespace platform
