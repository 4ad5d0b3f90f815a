#include "platform/termination.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "platform/spawn.h"

namespace platform {

namespace {

// The write end of the pipe through which the handler wakes the ending thread: only a write is
// safe inside a handler; the children are ended and the folders removed outside it.
int signalPipe[2] = {-1, -1};

void onTerminationSignal(int signo) {
  const unsigned char byte = static_cast<unsigned char>(signo);
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

void endChildrenOnSignal(std::function<void()> cleanup) {
  if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC) != 0) return;
  std::thread([cleanup = std::move(cleanup)] {
    unsigned char signo = 0;
    while (::read(signalPipe[0], &signo, 1) < 0 && errno == EINTR) {
    }
    // The engines first: one still writing into the scratch folder would keep it, and one left
    // running would go on reparented to init, holding its licence and its cores.
    endChildren();
    if (cleanup) cleanup();
    ::signal(signo, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signo);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signo);
    ::_exit(128 + signo);
  }).detach();
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (int signo : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signo, &action, nullptr);
}

}  // namespace platform
