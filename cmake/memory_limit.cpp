#include "memory_limit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_TEST_ASAN 1
#endif
#endif

#ifdef QV_TEST_ASAN
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace testing {
namespace {

constexpr int kReturned = 0, kThrew = 1, kOverLimit = 2;

#ifdef QV_TEST_ASAN
std::atomic<std::int64_t> liveBytes{0};
std::int64_t heapLimit = 0;

void onMalloc(const volatile void*, size_t size) {
  if (liveBytes.fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size) >
      heapLimit)
    ::_exit(kOverLimit);
}

void onFree(const volatile void* p) {
  liveBytes.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(p)));
}
#endif

void limit(std::size_t bytes) {
#ifdef QV_TEST_ASAN
  heapLimit = static_cast<std::int64_t>(bytes);
  __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
#else
  const rlimit space{bytes, bytes};
  ::setrlimit(RLIMIT_AS, &space);
#endif
}

void writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

LimitedRun runWithMemoryLimit(std::size_t limitBytes, const std::function<void()>& work) {
  int fds[2];
  LimitedRun run;
  if (::pipe(fds) != 0) return run;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return run;
  }
  if (pid == 0) {
    ::close(fds[0]);
    limit(limitBytes);
    // _exit throughout: the parent's test framework must not run its exit handlers twice.
    try {
      work();
    } catch (const std::bad_alloc&) {
      ::_exit(kOverLimit);
    } catch (const std::exception& e) {
      writeAll(fds[1], e.what());
      ::_exit(kThrew);
    }
    ::_exit(kReturned);
  }
  ::close(fds[1]);
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
    run.message.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    const int code = WEXITSTATUS(status);
    run.outcome = code == kReturned    ? LimitedOutcome::Returned
                  : code == kThrew     ? LimitedOutcome::Threw
                  : code == kOverLimit ? LimitedOutcome::OverLimit
                                       : LimitedOutcome::Crashed;
  }
  return run;
}

}  // namespace testing
