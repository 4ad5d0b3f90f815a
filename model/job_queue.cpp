#include "model/job_queue.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/settings_location.h"
#include "platform/process.h"

namespace model {

JobSubmission SubmitJobToQueue(int priority, int cores, const std::string& userText,
                               const std::string& jobFile) {
  (void)userText;
  // The queue line quotes the path in double quotes and has no escape for one inside it.
  if (jobFile.find('"') != std::string::npos)
    return {"ERROR: the job file path contains a double quote (\"). Failed to submit job.\r\n" +
            jobFile};
  const std::string line = std::to_string(priority) + " " + std::to_string(cores) + " \"" +
                           UserName + "\" \"" + jobFile + "\"\r\n";
  for (int n = 1; n <= kMaxQueuedJobs; ++n) {
    const std::string path = UserFile("dowmark_" + std::to_string(n) + ".que");
    // Created exclusively: two instances of the program never take the same number.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {"ERROR: failed to write " + path + " (" + std::strerror(errno) +
              "). Failed to submit job."};
    }
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    const bool closed = ::close(fd) == 0;
    // A half-written queue file would be taken in as a broken job, so it goes.
    if (!written || !closed) {
      ::unlink(path.c_str());
      return {"ERROR: failed to write " + path + ". Failed to submit job."};
    }
    // Started every time: a second job manager only brings the running one to the front and ends,
    // and the running one takes the queue file in at its next tick.
    try {
      ExecNoWait("JM", "\"" + AppPath + "dowmark\" " + kJobManagerStartWord, 0);
    } catch (const platform::StartError& e) {
      return {e.what()};
    }
    return {};
  }
  return {"ERROR: Number of waiting jobs has reached maximum (" + std::to_string(kMaxQueuedJobs) +
          "). Failed to submit job."};
}

}  // namespace model
