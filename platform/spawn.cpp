#include "platform/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

extern char** environ;

namespace platform {
namespace {

std::mutex abandonedMutex;
std::vector<pid_t> abandoned;

void reapAbandoned() {
  std::lock_guard lock(abandonedMutex);
  std::erase_if(abandoned, [](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    // ECHILD: it was reaped elsewhere already; either way it is gone.
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

int exitCodeOf(int status) {
  // A child ended by a signal reports 128 + the signal, as shells do.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> environmentFor(const ProcessSpec& spec) {
  std::map<std::string, std::string> variables;
  std::vector<std::string> order;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = entry.substr(0, eq);
    // The first of a repeated name wins, as getenv finds it; the parent's order is kept and new
    // names go at the end.
    if (variables.emplace(name, entry.substr(eq + 1)).second) order.push_back(name);
  }
  for (const auto& [name, value] : spec.environment) {
    // An empty value removes the variable (a batch's "set NAME=").
    if (value.empty()) {
      variables.erase(name);
      continue;
    }
    if (variables.insert_or_assign(name, value).second) order.push_back(name);
  }
  std::vector<std::string> result;
  for (const auto& name : order) {
    const auto it = variables.find(name);
    if (it != variables.end()) result.push_back(name + "=" + it->second);
  }
  return result;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (auto& t : texts) result.push_back(t.data());
  result.push_back(nullptr);
  return result;
}

// Runs in the child between fork and exec: only async-signal-safe calls from here on.
[[noreturn]] void execChild(const char* path, char* const* argv, char* const* envp,
                            const char* workDir, const StdStreams& streams, int errorPipe) {
  // The program starts with no signal blocked, whatever the forking thread had blocked.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // An ignored SIGPIPE would be inherited through exec and make a tee in a pipe misbehave.
  signal(SIGPIPE, SIG_DFL);
  int code = 0;
  if (streams.in >= 0 && dup2(streams.in, 0) < 0) code = errno;
  if (code == 0 && streams.out >= 0 && dup2(streams.out, 1) < 0) code = errno;
  if (code == 0 && streams.err >= 0 && dup2(streams.err, 2) < 0) code = errno;
  // No other descriptor of ours may leak into the program: a stray write end of a pipe would
  // keep the reader of that pipe from ever seeing its end.
  unsigned firstClosed = 3;
  if (code == 0 && streams.extra >= 0) {
    if (streams.extra != 3 && dup2(streams.extra, 3) < 0) code = errno;
    // dup2 onto itself leaves the close-on-exec flag; clear it either way.
    if (code == 0 && fcntl(3, F_SETFD, 0) < 0) code = errno;
    firstClosed = 4;
  }
  // Marked close-on-exec rather than closed: the error pipe must stay open until exec has
  // succeeded.
  if (code == 0) close_range(firstClosed, ~0U, CLOSE_RANGE_CLOEXEC);
  if (code == 0 && workDir[0] != '\0' && chdir(workDir) != 0) code = errno;
  if (code == 0) {
    execve(path, argv, envp);
    code = errno;
  }
  // Only a failed start writes here; a good exec closes the pipe, and the parent reads nothing.
  [[maybe_unused]] const ssize_t w = write(errorPipe, &code, sizeof code);
  _exit(127);
}

}  // namespace

namespace {

enum class Parting { Waited, Detached, OwnGroup };

pid_t spawnWith(const ProcessSpec& resolved, const StdStreams& streams, Parting parting) {
  const bool detach = parting == Parting::Detached;
  reapAbandoned();
  std::vector<std::string> argvText{resolved.program};
  argvText.insert(argvText.end(), resolved.args.begin(), resolved.args.end());
  std::vector<std::string> envText = environmentFor(resolved);
  auto argv = pointers(argvText);
  auto envp = pointers(envText);
  const std::string workDir = resolved.workDir.string();

  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) throw StartError(std::strerror(errno));
  const pid_t pid = fork();
  if (pid < 0) {
    const int code = errno;
    close(errorPipe[0]);
    close(errorPipe[1]);
    throw StartError(std::strerror(code));
  }
  if (pid == 0) {
    close(errorPipe[0]);
    // Both sides set the group, so it exists before either goes on, whoever runs first.
    if (parting == Parting::OwnGroup) setpgid(0, 0);
    if (detach) {
      // A new session and a second fork: the program has no controlling terminal, and with its
      // parent gone the system reaps it.
      setsid();
      const pid_t grandchild = fork();
      if (grandchild < 0) {
        const int code = errno;
        [[maybe_unused]] const ssize_t w = write(errorPipe[1], &code, sizeof code);
        _exit(127);
      }
      if (grandchild > 0) _exit(0);
    }
    execChild(argv[0], argv.data(), envp.data(), workDir.c_str(), streams, errorPipe[1]);
  }
  if (parting == Parting::OwnGroup) setpgid(pid, pid);
  close(errorPipe[1]);
  int startError = 0;
  ssize_t n;
  while ((n = read(errorPipe[0], &startError, sizeof startError)) < 0 && errno == EINTR) {
  }
  close(errorPipe[0]);
  const bool failed = n == sizeof startError;
  // The middle child of a detached start exits at once, and a failed child is reaped too, so no
  // zombie is left.
  if (detach || failed) waitForExit(pid);
  if (failed) throw StartError(resolved.program + ": " + std::strerror(startError));
  return detach ? 0 : pid;
}

}  // namespace

pid_t spawnResolved(const ProcessSpec& resolved, const StdStreams& streams, bool detach) {
  return spawnWith(resolved, streams, detach ? Parting::Detached : Parting::Waited);
}

pid_t spawnResolvedInGroup(const ProcessSpec& resolved, const StdStreams& streams) {
  return spawnWith(resolved, streams, Parting::OwnGroup);
}

bool signalProcessGroup(pid_t group, int signalNumber) {
  // kill(-1) would signal every process we may signal; 0 and 1 are no job's group.
  return group > 1 && kill(-group, signalNumber) == 0;
}

int waitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return exitCodeOf(status);
}

std::optional<int> pollExit(pid_t pid) {
  int status = 0;
  const pid_t r = waitpid(pid, &status, WNOHANG);
  if (r == pid) return exitCodeOf(status);
  // No such child any more (reaped elsewhere): ended, with no code to tell.
  if (r < 0 && errno == ECHILD) return -1;
  return std::nullopt;
}

void abandonChild(pid_t pid) {
  std::lock_guard lock(abandonedMutex);
  abandoned.push_back(pid);
}

}  // namespace platform
