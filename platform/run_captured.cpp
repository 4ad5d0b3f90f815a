#include "platform/run_captured.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace platform {
namespace {

// Standard streams go through unlinked temporary files rather than pipes, so a program
// that writes much before it reads cannot dead-lock against us.
int tempFile() {
  char name[] = "/tmp/qv_runXXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) throw std::runtime_error(std::string("cannot make a temporary file: ") + std::strerror(errno));
  unlink(name);
  return fd;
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

  std::vector<std::string> argvText;
  argvText.push_back(program.string());
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  int startPipe[2];
  if (pipe2(startPipe, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::string("cannot fork: ") + std::strerror(errno));
  if (pid == 0) {
    dup2(inFd, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    int code = 0;
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) code = errno;
    if (code == 0) {
      execv(argv[0], argv.data());
      code = errno;
    }
    // Tell the parent why the start failed.
    [[maybe_unused]] ssize_t w = write(startPipe[1], &code, sizeof code);
    _exit(127);
  }
  close(startPipe[1]);
  int startError = 0;
  const bool failed = read(startPipe[0], &startError, sizeof startError) == sizeof startError;
  close(startPipe[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  CapturedRun run;
  run.out = readAll(outFd);
  run.err = readAll(errFd);
  close(inFd);
  close(outFd);
  close(errFd);
  if (failed)
    throw std::runtime_error("cannot start " + program.string() + ": " + std::strerror(startError));
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace platform
