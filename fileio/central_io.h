// The central reader and writer of the main molecule, the Save As completion flag and the
// command-line batch modes.
#pragma once

#include <string>
#include <string_view>

#include "model/callback_list.h"

namespace model {
struct ReadProgress;
}

namespace fileio {

// Opens CurrentFile by its extension into the main molecule (read into a new molecule
// first, so a bad file leaves the store as it was), builds bonds for formats without them and
// refreshes CurrentFolder, CurrentDir and the other name parts (the process's working
// directory stays as it was); then runs the batch mode named by BatchMode. On failure it restores
// CurrentFile from SavedCurrentFile, shows the reason (model::ShowMessage) and returns false;
// an extension whose format is not available yet says so.
[[nodiscard]] bool readfile();
// The same, telling `progress` how far the read got; when it asks to stop before the
// molecule replaced the store's, the read ends as a failure without a message and the
// store is left as it was.
[[nodiscard]] bool readfile(const model::ReadProgress& progress);
// The step the read reports once the molecule replaced the store's: no longer stoppable.
inline constexpr std::string_view kLastReadStep = "Finding bonds";
// The progress of the readfile under way, for the readers of the format table; null
// outside one or when its caller gave none.
const model::ReadProgress* readProgress();
// What other parts of the program do around every read: before it (the MD cell's and the
// Ferrunel cell's flags are cleared) and after a successful one, before the batch mode runs
// (the windows that show the molecule refresh, the remote-job dialog takes the base name).
model::CallbackList<>& beforeReadHandlers();
model::CallbackList<>& afterReadHandlers();

// Saves the main molecule to CurrentFile by its extension. Shows "Save Type Error" for an
// extension without a writer and "Failed to Save" (with the reason on the next line) when
// writing fails, and returns false; on success the file goes to the top of the recent files
// and MoleculeChanged becomes 0.
[[nodiscard]] bool savefile_c();

// True when the last Save As wrote a file; false after Cancel, a refused overwrite, the
// superimpose refusal or a failed save. The dialogs' callers know it by three names.
extern bool SaveAsDone;
inline bool& SaveAsAccepted = SaveAsDone;
inline bool& SaveDialogDone = SaveAsDone;
// The non-window half of the Save As dialog: the chosen name becomes CurrentFile with its
// parts and the molecule is saved through savefile_c; SaveAsDone tells the outcome. A failed
// save puts CurrentFile back. Returns SaveAsDone.
bool SaveAsFile(const std::string& path);

// The engine dialogs' Set, when it names the input file: the current file with the engine's
// extension `extension` (without the dot) becomes CurrentFile and the molecule is written
// there, so that the run finds what the name promises. Another file of that name is replaced
// only when the user answers Yes (model::askYesNo). With No, a failed save or a molecule
// without a name yet, nothing is written: CurrentFile stays, MoleculeChanged is set (the run
// then asks to save) and false returns.
[[nodiscard]] bool SaveEngineInput(const std::string& extension);

// The extension (without the dot) a file must take to be the format `formatId` of the
// registry: "" when `path` carries one of the format's extensions (compared lower-cased),
// else the format's first ("gjf" for "gaussian-input"). Throws std::out_of_range for an id
// the registry does not have.
std::string ExtensionToTake(const std::string& formatId, const std::string& path);
// Whether `path` carries one of the extensions of the registry's format `formatId`.
bool HasFormatExtension(const std::string& formatId, const std::string& path);
// Gives CurrentFile (and its parts) the format's first extension when it carries none of the
// format's own; nothing is written. True when it was renamed.
bool RenameCurrentFileFor(const std::string& formatId);

// The command-line words of the batch modes, the engine table's batch words ("-mopac1",
// "-mopac2", "-mopac3", "-cndos").
bool IsBatchModeWord(const std::string& word);
// The exit code the last batch mode ended the program with (0 before one ran), for the
// program's main to return.
extern int BatchExitCode;

// Runs the batch mode of BatchMode as the engine table's word says ("-mopac1", "-mopac2",
// "-mopac3": StartMopac with MopacPath1 .. 3; "-cndos": StartCNDOS), then removes the work folders
// of ended runs, clears MoleculeChanged and ends the program (exit code 0 after a run with a
// result; non-zero, its reason shown, when the engine gave none; 1 with a message when the
// engine start is not available). Any other word does nothing; returns whether a mode ran.
bool RunBatchMode();

}  // namespace fileio
