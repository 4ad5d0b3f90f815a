// The job queue of the job manager: one queue file per waiting job in the program folder.
#pragma once

#include <string>

namespace model {

// The job manager refuses to start without this word as its first argument: it proves that
// the suite's own program started it.
inline constexpr const char* kJobManagerStartWord = "qvStartJM01";
inline constexpr int kMaxQueuedJobs = 99;

// Writes one line into the first of UserFile("dowmark_" + n + ".que") (n = 1 .. 99) that
// does not exist: the priority, a blank, the core count, a blank, UserName in double quotes,
// a blank and the job file's path in double quotes (the user-text argument is not used; every
// caller passes UserName). Then starts the job manager (AppPath + "dowmark", window title
// "JM") without waiting. When all 99 exist it shows "ERROR: Number of waiting jobs has
// reached maximum (99). Failed to submit job." and queues nothing; a job path holding a
// double quote (which the job manager could not read back) is refused with a message too.
void SubmitJobToQueue(int priority, int cores, const std::string& userText,
                      const std::string& jobFile);

}  // namespace model
