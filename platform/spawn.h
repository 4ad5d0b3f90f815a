// The one place that creates child processes (fork and exec of an argument vector).
#pragma once

#include <sys/types.h>

#include <chrono>

#include "platform/process.h"

namespace platform {

// File descriptors the child gets as its standard streams; -1 keeps ours.
struct StdStreams {
  int in = -1;
  int out = -1;
  int err = -1;
  // Becomes the child's descriptor 3 (a pipe a tool reads a secret from as /dev/fd/3); -1:
  // the child gets nothing beyond its standard streams.
  int extra = -1;
};

// Starts an already resolved ProcessSpec (see resolveProcess). With `detach` the child runs in a
// session of its own and is reparented at once, so nobody has to wait for it; the returned
// id is then 0. Otherwise the caller must wait for the returned id (waitForExit or
// pollExit). Throws StartError with the system's reason when exec fails.
pid_t spawnResolved(const ProcessSpec& resolved, const StdStreams& streams, bool detach);

// As spawnResolved without detaching, the child leading a process group of its own (the
// group's id is the returned id), so the whole job it starts can be ended together.
pid_t spawnResolvedInGroup(const ProcessSpec& resolved, const StdStreams& streams);

// Sends the signal to every process of the group; false when none could be signalled.
bool signalProcessGroup(pid_t group, int signalNumber);

// Blocks until the child ends; its exit code, or 128 + signal.
int waitForExit(pid_t pid);

// The exit code when the child has ended, else nothing. Never blocks.
std::optional<int> pollExit(pid_t pid);

// Leaves a child that is still running to be reaped later, so it never lingers as a zombie.
void abandonChild(pid_t pid);

// Ends every child started here (not the detached ones) that has not been reaped, with its
// process group: SIGTERM, up to `grace` for it to end, then SIGKILL. For a program ending on a
// signal, so that no engine it started runs on without it: from the call on, the process is
// ending, and a thread that would start a child or learn of one's end (waitForExit) waits for
// that end instead, while pollExit says the child still runs.
void endChildren(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

}  // namespace platform
