// The routines every MD front end shares around a run: existence checks with their messages,
// the bash command of a script run with its log, the direct bash run, queueing a bash script
// to the job manager, opening a log, and rounding numbers for display.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "engines/md/cell/run_context.h"

namespace md {

// A run, or a step before it, refused: what() is the text the window shows as it stands
// ("ERROR: …"). The routines below report every failure so, and none of them opens a dialog;
// an engine's start passes it on with its own refusals, apart from failures it did not expect.
// A step that reports after a failed step below it throws its own with the other nested
// (std::throw_with_nested): the window shows the inner one's box first, as before.
class RunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Saves the main molecule to path through the context's save, for a run that needs it on disk
// first. A failure throws RunError with the one text the save has always shown in its box:
// "Save Type Error", or "Failed to Save" with the writer's reason on the next line ("Failed to
// Save" and the path when the context has no save).
void SaveMoleculeForRun(const RunContext& context, const std::string& path);

// The name of a run's copy: `wanted`, or, when that is the file the user opened (`opened`, by
// that name or another of the same file), <base><tag><extension> in its folder, so that a run
// never writes over the user's file ("water.data" opened: "water_lmp_run.data" for tag
// "_lmp_run").
std::string RunCopyPath(const std::string& wanted, const std::string& opened,
                        const std::string& tag);

// Opens the log in the configured text editor `editorPath`; for the editor "notepad" a file
// with LF line ends is first copied with CR LF to <file>.win.txt, which is opened instead.
// Failures throw "ERROR: failed to convert <file>" or "ERROR: failed to open <path>".
void OpenLogInEditor(const std::string& file, const std::string& editorPath);
// Deletes the file; true when it existed, false when there was none. A failed deletion
// throws "ERROR: failed to delete <file>".
bool DeleteFileChecked(const std::string& file);
// Whether the file (folder) exists, when that is what the caller wants: with mustNotExist an
// existing one throws "ERROR: Delete or rename <path>.", without it a missing one throws
// "ERROR: <path> was not found.". So a call that returns has found what it asked for (false
// with mustNotExist, true without).
bool CheckFileExistence(const std::string& file, bool mustNotExist);
bool CheckDirectoryExistence(const std::string& folder, bool mustNotExist);

// A path in its escaped bash form (model::WinPathToCygwin with the Cygwin folder
// `cygwinRoot`), as it may stand inside the quoted -c text of a batch line. Throws
// platform::UnsafeBatchNameError for a name the batch interpreter would act on.
std::string batchBashPath(const std::string& path, const std::string& cygwinRoot);

// Throws the existence check's message when the Cygwin folder `cygwinRoot` has no bin/bash:
// a run asks before it writes anything, as no command of its can start without it.
void CheckCygwinBash(const std::string& cygwinRoot);

// The one-line command of a batch file that runs the script in the folder through the bash of
// the Cygwin folder `cygwinRoot` (the system's for an empty one) and copies its output into
// the log:
//   "<cygwinRoot>/bin/bash" --login -c " cd <folder>; bash <script> 2>&1 | tee <log>"
// with each path in its escaped bash form. Throws the existence check's message when bash, the
// folder or the script is missing (bash looked at first), and the batch name's refusal when a
// path holds a character that a batch line would act on.
std::string GetCygwinBashCommand(const std::string& folder, const std::string& script,
                                 const std::string& log, const std::string& cygwinRoot);

// Runs bash (cygwinRoot + "/bin/bash") on the script inside the folder and waits for it, writing
// everything it prints into the log (created afresh) as it comes. The folder and script go to bash
// as positional arguments, never through a command text, and a folder that cannot be entered runs
// nothing. onTick runs about every 100 ms while waiting. Returns the script's exit code (128 + the
// signal for a killed one, -1 for an end neither gives); throws "ERROR: failed to save <log>"
// or "ERROR: failed to start <bash>: <reason>" when nothing could run.
int RunBashScript(const std::string& folder, const std::string& script, const std::string& log,
                  const std::string& cygwinRoot, const std::function<void()>& onTick = {});

// Queues the script to the job manager: <script>.bat holding GetCygwinBashCommand's line (the
// context's CygwinPath),
// log <script>.log, priority 5, the core count and the context's user. Throws, with nothing
// written or queued, the command's failure or, without the context's job manager switch,
// "ERROR: Please enable job manager."; then "ERROR: Failed to save <batch>" or "ERROR: Failed to
// submit job." (callers that queue a series stop at the first).
void SubmitBashScriptJob(const std::string& script, const std::string& folder,
                         const std::string& title, int cores, const RunContext& context);

// Significant digits of x as its shortest general text shows them (123.45 gives 5).
int CountSignificantDigits(double x);
// The place value of a number text's last digit: "0.25" gives 0.01, "1500" 100, "7" 1, "0" 0.
double GetNumberResolution(const std::string& text);
// x rounded to n significant digits, halves to even.
double RoundToSignificantDigits(int n, double x);
// step * Round(x / step), halves to even: (2.5, 1) gives 2.
double RoundToMultiple(double x, double step);

}  // namespace md
