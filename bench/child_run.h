// A program run to its end in a process of its own, for the benchmarks that weigh a whole
// process against a peer's: what it printed, its wall time from the fork, and the processor time
// and peak memory the kernel counted for it alone.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_clock.h"

namespace bench {

struct ChildRun {
  std::string out;
  double wall = 0.0;
  // User and system time, s.
  double cpu = 0.0;
  // The largest resident set, MiB; it counts the pages the child was forked with.
  double peakMiB = 0.0;
};

// Runs `command` (its program named by path) with its standard output taken; `prepare`, when
// given, runs in the child before the program starts (to change its environment). Throws
// std::runtime_error when it cannot start or does not end with status 0.
inline ChildRun runChild(const std::vector<std::string>& command,
                         const std::function<void()>& prepare = {}) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("no pipe");
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) {
    dup2(ends[1], 1);
    close(ends[0]);
    close(ends[1]);
    if (prepare) prepare();
    std::vector<char*> args;
    for (const std::string& a : command) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(ends[1]);
  ChildRun run;
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
    run.out.append(buffer, static_cast<std::size_t>(n));
  close(ends[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(command[0] + " failed");
  run.wall = secondsSince(start);
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  return run;
}

}  // namespace bench
