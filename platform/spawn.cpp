#include "platform/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {
namespace {

std::mutex abandonedMutex;
std::vector<pid_t> abandoned;

// The children that may still run, for endChildren: a fixed table of atomics, since a
// signal's cleaning thread reads it while other threads start and reap. A negative entry is a
// process group (the child leads it), a positive one a child alone.
constexpr std::size_t kTracked = 256;
std::atomic<pid_t> tracked[kTracked];
// Set once the program ends on a signal: from then on no thread starts a child or acts on the
// end of one (a batch would go on to its next line, a window report a failed run), and the
// ending thread alone finishes the process.
std::atomic<bool> ending{false};
// Starts under way: the ending waits for them, so that a child whose start had begun when the
// signal came is in the table before the table is read (else it would outlive the program).
std::atomic<int> starting{0};

struct StartUnderWay {
  StartUnderWay() { ++starting; }
  ~StartUnderWay() { --starting; }
  StartUnderWay(const StartUnderWay&) = delete;
  StartUnderWay& operator=(const StartUnderWay&) = delete;
};

[[noreturn]] void waitForTheEnd() {
  for (;;) pause();
}

void track(pid_t entry) {
  for (std::atomic<pid_t>& slot : tracked) {
    pid_t empty = 0;
    if (slot.compare_exchange_strong(empty, entry)) return;
  }
}

void untrack(pid_t pid) {
  for (std::atomic<pid_t>& slot : tracked) {
    pid_t held = slot.load();
    if (held == pid || held == -pid) slot.compare_exchange_strong(held, 0);
  }
}

void reapAbandoned() {
  std::lock_guard lock(abandonedMutex);
  std::erase_if(abandoned, [](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    // ECHILD: it was reaped elsewhere already; either way it is gone.
    const bool gone = r == pid || (r < 0 && errno == ECHILD);
    if (gone) untrack(pid);
    return gone;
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
  std::optional<StartUnderWay> underWay(std::in_place);
  if (ending) {
    underWay.reset();
    waitForTheEnd();
  }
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
    underWay.reset();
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
  // In the table before the program can run: one that ends on a signal ends it too.
  if (!detach) track(parting == Parting::OwnGroup ? -pid : pid);
  underWay.reset();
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
    if (errno != EINTR) {
      untrack(pid);
      if (ending) waitForTheEnd();
      return -1;
    }
  }
  untrack(pid);
  if (ending) waitForTheEnd();
  return exitCodeOf(status);
}

std::optional<int> pollExit(pid_t pid) {
  // Still running, as far as the caller is to know: the program ends before it learns more.
  if (ending) return std::nullopt;
  int status = 0;
  const pid_t r = waitpid(pid, &status, WNOHANG);
  if (r == pid) {
    untrack(pid);
    return exitCodeOf(status);
  }
  // No such child any more (reaped elsewhere): ended, with no code to tell.
  if (r < 0 && errno == ECHILD) {
    untrack(pid);
    return -1;
  }
  return std::nullopt;
}

void endChildren(std::chrono::milliseconds grace) {
  ending = true;
  // A start under way puts its child in the table, or sees the ending and starts nothing.
  while (starting.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::vector<pid_t> entries;
  for (const std::atomic<pid_t>& slot : tracked)
    if (const pid_t entry = slot.load(); entry != 0) entries.push_back(entry);
  // A child alone gets the signal as a group too: one that made itself a group's leader (a
  // shell script's job control, an engine's launcher) takes its own children along.
  for (const pid_t entry : entries) {
    const pid_t pid = entry < 0 ? -entry : entry;
    if (pid <= 1) continue;
    kill(-pid, SIGTERM);
    kill(pid, SIGTERM);
  }
  // Each gets the grace to write what it must and end; what still runs then is killed. The
  // exit is seen without reaping, so a thread waiting on the child still gets its code.
  const auto deadline = std::chrono::steady_clock::now() + grace;
  for (const pid_t entry : entries) {
    const pid_t pid = entry < 0 ? -entry : entry;
    if (pid <= 1) continue;
    for (;;) {
      siginfo_t info{};
      const int r = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
      if (r != 0 || info.si_pid == pid) break;
      if (std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(-pid, SIGKILL);
    // A child that has ended is a zombie: killing it again does nothing.
    kill(pid, SIGKILL);
  }
}

void abandonChild(pid_t pid) {
  std::lock_guard lock(abandonedMutex);
  abandoned.push_back(pid);
}

}  // namespace platform
