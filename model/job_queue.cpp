#include "model/job_queue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "model/process_routines.h"
#include "platform/process.h"

namespace model {

namespace {

std::string queueFileName(const JobQueuePlace& place, int n) {
  return place.queueFolder + "dowmark_" + std::to_string(n) + ".que";
}

const char* const kNoQueueFolder = "ERROR: no job queue folder was given. Failed to submit job.";

std::string fullQueue() {
  return "ERROR: Number of waiting jobs has reached maximum (" + std::to_string(kMaxQueuedJobs) +
         "). Failed to submit job.";
}

}  // namespace

JobSubmission QueuePlaceFor(const JobQueuePlace& place) {
  if (place.queueFolder.empty()) return {kNoQueueFolder};
  for (int n = 1; n <= kMaxQueuedJobs; ++n) {
    // A name that cannot be looked at is no taken place: the submission says what is wrong.
    struct stat taken {};
    if (::lstat(queueFileName(place, n).c_str(), &taken) != 0) return {};
  }
  return {fullQueue()};
}

JobSubmission SubmitJobToQueue(int priority, int cores, const std::string& userText,
                               const std::string& jobFile, const JobQueuePlace& place) {
  // Without a folder the queue files would land in whatever folder is current.
  if (place.queueFolder.empty()) return {kNoQueueFolder};
  // The queue line quotes the user and the path in double quotes and has no escape for one
  // inside them.
  if (jobFile.find('"') != std::string::npos)
    return {"ERROR: the job file path contains a double quote (\"). Failed to submit job.\r\n" +
            jobFile};
  if (userText.find('"') != std::string::npos)
    return {"ERROR: the user name contains a double quote (\"). Failed to submit job.\r\n" +
            userText};
  // Nor can it hold a line end: the job manager reads the first line only.
  if (jobFile.find_first_of("\r\n") != std::string::npos ||
      userText.find_first_of("\r\n") != std::string::npos)
    return {
        "ERROR: the job file path or the user name contains a line end. Failed to submit "
        "job.\r\n" +
        jobFile};
  const std::string line = std::to_string(priority) + " " + std::to_string(cores) + " \"" +
                           userText + "\" \"" + jobFile + "\"\r\n";
  // The line goes into a file of our own first, so the job manager, which may look at the
  // queue at any moment, only ever sees a queue file whole: a link to it takes the first free
  // number (failing where one exists, so two instances never take the same number) and the
  // private name goes.
  static std::atomic<int> submissions{0};
  const std::string temporary = place.queueFolder + ".dowmark_" + std::to_string(::getpid()) + "_" +
                                std::to_string(++submissions) + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return {"ERROR: failed to write " + temporary + " (" + std::strerror(errno) +
            "). Failed to submit job."};
  // On disk before it is queued: the caller is told the job is in the queue, and a power cut
  // must not leave an empty queue file in its place.
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
                       ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temporary.c_str());
    return {"ERROR: failed to write " + temporary + ". Failed to submit job."};
  }
  for (int n = 1; n <= kMaxQueuedJobs; ++n) {
    const std::string path = queueFileName(place, n);
    if (::link(temporary.c_str(), path.c_str()) != 0) {
      if (errno == EEXIST) continue;
      const int code = errno;
      ::unlink(temporary.c_str());
      return {"ERROR: failed to write " + path + " (" + std::strerror(code) +
              "). Failed to submit job."};
    }
    ::unlink(temporary.c_str());
    // Started every time: a second job manager only brings the running one to the front and ends,
    // and the running one takes the queue file in at its next tick.
    try {
      ExecNoWait("JM", "\"" + place.appPath + "dowmark\" " + kJobManagerStartWord, 0);
    } catch (const platform::StartError& e) {
      return {e.what()};
    }
    return {};
  }
  ::unlink(temporary.c_str());
  return {fullQueue()};
}

}  // namespace model
