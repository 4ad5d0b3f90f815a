// The routines every MD front end shares around a run: existence checks with their messages,
// the bash command of a script run with its log, the direct bash run, queueing a bash script
// to the job manager, opening a log, and rounding numbers for display.
#pragma once

#include <functional>
#include <string>

namespace md {

// Opens the log in the configured text editor; for the editor "notepad" a file with LF line
// ends is first copied with CR LF to <file>.win.txt, which is opened instead. Failures show
// "ERROR: failed to convert <file>" or "ERROR: failed to open <path>".
void OpenLogInEditor(const std::string& file);
// Deletes the file; true when it existed. A failed deletion shows "ERROR: failed to delete
// <file>".
bool DeleteFileChecked(const std::string& file);
// Whether the file (folder) exists. With mustNotExist an existing one shows "ERROR: Delete or
// rename <path>."; without it a missing one shows "ERROR: <path> was not found.".
bool CheckFileExistence(const std::string& file, bool mustNotExist);
bool CheckDirectoryExistence(const std::string& folder, bool mustNotExist);

// A path in its escaped bash form, as it may stand inside the quoted -c text of a batch line.
// Throws platform::UnsafeBatchNameError for a name the batch interpreter would act on.
std::string batchBashPath(const std::string& path);

// The one-line command of a batch file that runs the script in the folder through bash and
// copies its output into the log:
//   "<bash>" --login -c " cd <folder>; bash <script> 2>&1 | tee <log>"
// with each path in its escaped bash form. Empty when bash, the folder or the script is
// missing (the check's message shown), or when a path holds a character that a batch line
// would act on (that message shown).
std::string GetCygwinBashCommand(const std::string& folder, const std::string& script,
                                 const std::string& log);

// Runs bash on the script inside the folder and waits for it, writing everything it prints
// into the log (created afresh) as it comes. The folder and script go to bash as positional
// arguments, never through a command text, and a folder that cannot be entered runs nothing.
// onTick runs about every 100 ms while waiting. The script's exit code, or -1 when bash could
// not be started or the log not written (message shown).
int RunBashScript(const std::string& folder, const std::string& script, const std::string& log,
                  const std::function<void()>& onTick = {});

// Queues the script to the job manager: <script>.bat holding GetCygwinBashCommand's line,
// log <script>.log, priority 5, the core count and UserName. Without the main window's "Run
// with JM" check it shows "ERROR: Please enable job manager."; when the command cannot be
// built nothing is written or queued. True when the job was queued (callers that queue a
// series stop at the first false).
bool SubmitBashScriptJob(const std::string& script, const std::string& folder,
                         const std::string& title, int cores);

// Significant digits of x as its shortest general text shows them (123.45 gives 5).
int CountSignificantDigits(double x);
// The place value of a number text's last digit: "0.25" gives 0.01, "1500" 100, "7" 1, "0" 0.
double GetNumberResolution(const std::string& text);
// x rounded to n significant digits, halves to even.
double RoundToSignificantDigits(int n, double x);
// step * Round(x / step), halves to even: (2.5, 1) gives 2.
double RoundToMultiple(double x, double step);

}  // namespace md
