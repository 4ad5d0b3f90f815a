// The main program's start-up and shutdown steps that need no window: the command line, the
// scratch folders of the running instances, the language and the settings file.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "fileio/forms/program_settings.h"
#include "platform/desktop.h"

namespace mainwindow {

// The main window's own process-wide state; nothing below the window reads it.
struct WindowState {
  // The language setting: 0 by the user's locale (1041 Japanese), 1 Japanese, 2 English. It
  // decides model::Language once at start; the Language items change it for the next start.
  int langNo = 0;
  // n of this instance's scratch folder "xj_stack_"n (model::StackPath), 0 until it is taken.
  int StackPathNo = 0;
};
WindowState& windowState();

// What the command line asks for.
struct CommandLine {
  bool makeShortcuts = false;  // "-s" or "-ss"
  bool resetElements = false;  // "-ss"
  std::string file;            // as given; see ResolveCommandLineFile
  std::string batchMode;       // lower-cased
  std::array<std::string, 8> batchArgs;
};

// Copies a shipped default into place unless the file is there already (a missing source
// is skipped: not every installation ships every default).
void CopyIfMissing(const std::string& from, const std::string& to);

// Reads the arguments after the program name. "-f name mode args…" and "name mode args…"
// give the file, the mode word and up to eight arguments.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
// The file named on the command line as the program opens it: an absolute name as it stands,
// any other against the working folder, as every program does; a bare name that the working
// folder does not hold but the program folder does is the program folder's.
std::string ResolveCommandLineFile(const std::string& name, const std::string& workDir,
                                   const std::string& appPath);

// The scratch folders "xj_stack_"n live in `root` (with a trailing "/"): the user's scratch
// root (model::userScratchRoot()), or the program folder a caller such as a test names.
// Removes every "xj_stack_*" folder of the root with the files in it (only the first instance
// calls this: the folders of running instances would go too).
void RemoveStaleScratchFolders(const std::string& root);
// Removes the "xj_stack_*" folders whose owner (see TakeScratchFolder) has ended, which a
// killed instance leaves; any instance may call it, as running owners keep theirs.
void removeOrphanedScratchFolders(const std::string& root);
// Takes the first free "xj_stack_"n (n 1 .. 50) in the root (made, readable by the user only,
// when missing), makes it with a file "owner" naming this process (its id and start time) and
// returns n; StackPath and windowState().StackPathNo are set. Throws std::runtime_error when
// all fifty are taken or it cannot be made.
int TakeScratchFolder(const std::string& root);
// The scratch folder in the first of the roots (each without a trailing "/") where one can be
// made, after clearing what earlier instances left there (all of it for the first instance,
// only the orphaned folders otherwise); returns that root with a trailing "/". Throws
// std::runtime_error naming every root tried and why, when none takes one.
std::string TakeScratchFolderIn(const std::vector<std::string>& roots, bool othersRunning);
// Deletes the files of the folder and the folder itself; nothing when it does not exist.
void RemoveScratchFolder(const std::string& folder);
// From now on SIGTERM, SIGINT and SIGHUP end the engines this instance started and remove its
// scratch folder (StackPath) before they end the process as they would have.
void RemoveScratchFolderOnSignal();

// The user's data folder (model::UserPath) on a first start: made, then given the program
// folder's copies of the files and folders the user's work changes (host keys, site
// settings, libraries, solvents, saved defaults) that it does not hold yet.
void SeedUserFolder(const std::string& appPath, const std::string& userPath);

// The main program's desktop entry: the program of the program folder, its icon and the
// formats it opens.
platform::Shortcut desktopShortcut(const std::string& appPath);

// "JP" or "EN" from the language setting (0 by locale, 1 Japanese, 2 English).
std::string DecideLanguage(int langNo, int localeId);

// Reads the working settings file `working` (its folder made, the file copied from the
// program folder's "atoms1.xjx", else "atoms.xjx", when missing); when it holds other than 113
// element entries the settings line and the element table come from "atoms.xjx". A working
// file that does not read is copied to `working` + ".bad" and the shipped settings are read
// instead: the result is then the warning to show, else empty. Notes the settings base
// (fileio::noteSettingsBase).
std::string LoadStartupSettings(const std::string& appPath, const std::string& working);

// The work folders ("…_temp") of engine runs this instance started. Closing removes only
// those whose run has ended, so runs still going or queued keep their folders.
void NoteWorkFolder(const std::string& folder);
void NoteRunEnded(const std::string& folder);
void RemoveEndedWorkFolders();
void ClearWorkFolders();

}  // namespace mainwindow
