// Test support: code run in a child process whose files may not grow past a size, as on a full
// disk, with no root and no file system of its own.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace model::testing {

// Runs `body` in a child whose files may grow to `limitBytes` only, with SIGXFSZ ignored so a
// write past it fails with EFBIG ("File too large"). Returns what `body` returned.
inline std::string runWithFileSizeLimit(rlim_t limitBytes,
                                        const std::function<std::string()>& body) {
  int said[2];
  if (::pipe(said) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(said[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{limitBytes, limitBytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string text = body();
    (void)!::write(said[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(said[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(said[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(said[0]);
  ::waitpid(child, nullptr, 0);
  return text;
}

}  // namespace model::testing
