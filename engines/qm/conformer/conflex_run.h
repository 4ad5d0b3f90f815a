// The CONFLEX run on a saved input: the keyword file, the one-line batch file and its start,
// directly or through the job manager's queue.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qm::conformer {

enum class ConflexOutcome { Started, Queued, Stopped };

struct ConflexStart {
  ConflexOutcome outcome = ConflexOutcome::Stopped;
  // The input's folder, where the batch runs, once it is written; the window's later commands
  // work there. Empty when the run stopped before.
  std::string workFolder;
  // Why the run stopped, for the window to show: the engine missing (its path + " not found")
  // or a name that cannot stand in the batch line; or why the batch could not be queued or
  // started. Empty otherwise.
  std::string refusal;
};

// The file CONFLEX reads for the structure at `path`: the path itself when it is a CONFLEX
// input already, else the same base under CONFLEX's extension beside it (`otherFormat`), which
// must be saved before the run.
struct ConflexInput {
  std::string path;
  bool otherFormat = false;
};
ConflexInput conflexInputFor(const std::string& path);

// What a start is given besides its input.
struct ConflexSettings {
  std::string keywordLine;  // the line saved into base.ini
  bool deleteFxf = false;   // base.fxf is removed first
  std::string conflexPath;  // the graphical interface's path; the engine lies in its "bin"
  std::string appPath;      // the program folder, whose server profiles no keyword file takes
  bool runWithJM = false;   // handed to the job manager's queue
  std::string userName;     // the user the queue files the job under
  std::string queueFolder;  // the job queue's folder (the user's folder), with its separator
};

// What refuses a start before anything is asked or written: the engine missing ("<engine> not
// found"), then, for the job manager, a queue without a place. None when the start may go on.
std::optional<ConflexStart> RefusedConflexStart(const ConflexSettings& settings);

// Starts CONFLEX on the saved input `input`: the keyword file beside it, the one-line batch
// file and its start, directly or through the queue. A missing engine or a name that cannot
// stand in the batch line stop it with the refusal and nothing started. A reserved
// keyword-file name is handed to `warn` and the run goes on.
ConflexStart StartConflex(const std::string& input, const ConflexSettings& settings,
                          const std::function<void(const std::string& text)>& warn);

// The batch file's path in the input's folder `folder`.
std::string conflexBatchPath(const std::string& folder);

}  // namespace qm::conformer
