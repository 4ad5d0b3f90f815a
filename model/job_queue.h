// The job queue of the job manager: one queue file per waiting job in the user's folder.
#pragma once

#include <string>

namespace model {

// The job manager refuses to start without this word as its first argument: it proves that
// the suite's own program started it.
inline constexpr const char* kJobManagerStartWord = "qvStartJM01";
inline constexpr int kMaxQueuedJobs = 99;

// What a submission came to: queued (true), or the failure for the caller to show.
struct JobSubmission {
  std::string failure;
  explicit operator bool() const { return failure.empty(); }
};

// Where a job is queued: the folder of the queue files (the user's folder, model::UserFolder()
// in the window) and the program folder whose job manager serves it, each with its trailing
// separator.
struct JobQueuePlace {
  std::string queueFolder;
  std::string appPath;
};

// Writes one line into the first of queueFolder + "dowmark_" + n + ".que" (n = 1 .. 99) that
// does not exist: the priority, a blank, the core count, a blank, userText (the user the job
// runs for: every caller passes the user name) in double quotes, a blank and the job file's
// path in double quotes. Then starts the job manager (appPath + "dowmark", window title
// "JM") without waiting. When all 99 exist the failure is "ERROR: Number of waiting jobs has
// reached maximum (99). Failed to submit job." and nothing is queued; a path or a user holding
// a double quote (which the job manager could not read back) is refused too, and so is a place
// without a queue folder; a queue file that cannot be written is removed again. A job manager
// that cannot be started leaves the job queued and gives the start failure ("実行できません
// (…)").
// Whether the queue has a place for one more job now: the failure SubmitJobToQueue would give
// a place without a queue folder or with all 99 queue files taken, or none. A run asks before
// it writes the job's files, so a job refused for want of a place leaves nothing behind; one
// that finds a place may still find it taken at its submission, which then says so.
[[nodiscard]] JobSubmission QueuePlaceFor(const JobQueuePlace& place);

[[nodiscard]] JobSubmission SubmitJobToQueue(int priority, int cores, const std::string& userText,
                                             const std::string& jobFile,
                                             const JobQueuePlace& place);

}  // namespace model
