// Starting outside programs from a command line: without waiting, waiting while the main
// window keeps its events going, or waiting with a time-out. Command lines are split into
// an argument vector as the Windows run time splits them; no shell reads them.
#pragma once

#include <functional>
#include <string>

namespace model {

// Runs the main window's pending events once (model::Hooks::processMessages), when a program
// installed them.
void ProcessMessages();

// Starts the command line without waiting; mode 1 gives a console program a terminal of its
// own, any other mode starts it detached. `title` titles that terminal. A program that cannot
// be started throws platform::StartError with the words the user reads: "実行できません (" +
// the system's reason + ")"; so do all the starts below.
void ExecNoWait(const std::string& title, const std::string& commandLine, int mode);
// ExecNoWait with the program started in `folder` (empty: the current folder).
void execNoWaitIn(const std::string& folder, const std::string& title,
                  const std::string& commandLine, int mode);
// Starts the command line in the current folder (in a terminal when show is 1), waits for its
// end while running the message pump every 100 ms, then sleeps extraMilliseconds. A failed
// start throws as ExecNoWait does.
void ExecAndWait(const std::string& commandLine, int show, int extraMilliseconds);
// ExecAndWait with the program started in `folder` (empty: the current folder).
void execAndWaitIn(const std::string& folder, const std::string& commandLine, int show,
                   int extraMilliseconds);
// Starts the command line like ExecAndWait, runs the message pump once, then waits at most
// limitMilliseconds without running it (the remote and bash callers rely on a blocking
// wait, so no event can re-enter them). True when the limit ran
// out (the program is left running); false when it ended.
[[nodiscard]] bool ExecAndWaitTimeout(const std::string& commandLine, int show,
                                      int limitMilliseconds);

// The bash form of a path: in a Windows path (a drive or a share) "\" becomes "/" (elsewhere
// it is part of a name and stays, escaped), a drive "C:" becomes "/cygdrive/c", the prefix of
// the Cygwin folder `cygwinRoot` (the settings' CygwinPath; empty for the system's bash) is
// dropped, and every character the shell treats specially (blanks included) is escaped with
// a backslash, so the result is one word for bash whatever the name holds.
std::string WinPathToCygwin(const std::string& path, const std::string& cygwinRoot);
// Runs the command through bash (cygwinRoot + "/bin/bash --login -c", the command passed as
// one argument) and waits at most timeoutMilliseconds; true when the time ran out.
[[nodiscard]] bool RunInCygwin(const std::string& command, int show, int timeoutMilliseconds,
                               const std::string& cygwinRoot);
// "cd " + WinPathToCygwin(folder, cygwinRoot) + ";" + command through RunInCygwin.
[[nodiscard]] bool RunInCygwinDir(const std::string& folder, const std::string& command, int show,
                                  int timeoutMilliseconds, const std::string& cygwinRoot);

// Opens the file, without waiting, in the editor `editorPath` (the settings' EditorPath) when
// that program exists, else in the desktop's default application for it (xdg-open; the
// original fell back to notepad). The file is passed as one argument. Throws platform::StartError
// when neither can be started.
void OpenInEditor(const std::string& file, const std::string& editorPath);

}  // namespace model
