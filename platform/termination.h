// What a program does when a terminating signal (SIGTERM, SIGINT, SIGHUP) ends it: the
// engines it started end first, then its own cleaning, then it ends as the signal would.
#pragma once

#include <functional>

namespace platform {

// Installs the handlers once per process (later calls change nothing). On a signal a thread of
// its own ends every child the program started (see endChildren), runs `cleanup` (removing a
// scratch folder, say; it must not wait on the main thread), and re-raises the signal, so the
// caller of the program sees the signal as its end.
void endChildrenOnSignal(std::function<void()> cleanup = {});

}  // namespace platform
