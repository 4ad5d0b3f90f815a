// The central reader and writer of the main molecule, the Save As completion flag and the
// command-line batch modes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/callback_list.h"
#include "model/read_input.h"

namespace model {
struct ReadProgress;
}

namespace fileio {

// Reads the file at `input`'s path, or its text in memory, by the extension of its name into
// the main molecule (read into a new molecule first, so a bad file leaves the store as it was)
// and builds bonds for formats without them. The current file is not touched: the window
// makes the path current after a success, and runs the batch mode. Bad input throws the
// reader's error, which names the file and line (model::ParseError, model::FileError, or
// std::runtime_error with the reason: an extension no format has, a format not available
// yet, text in memory for a format read only from a file); nothing is shown. The process's
// working directory stays as it was. False when an outer read's progress asked to stop (a
// read inside a read); the store is then as it was.
[[nodiscard]] bool readMolecule(const model::ReadInput& input);
// The same, telling `progress` how far the read got; when it asks to stop before the
// molecule replaced the store's, the read returns false and the store is left as it was.
[[nodiscard]] bool readMolecule(const model::ReadInput& input,
                                const model::ReadProgress& progress);
// The step the read reports once the molecule replaced the store's: no longer stoppable.
inline constexpr std::string_view kLastReadStep = "Finding bonds";
// The progress of the read under way, for the readers of the format table; null outside
// one or when its caller gave none.
const model::ReadProgress* readProgress();
// A note of the read under way (a value a reader could not use, a list cut short) for its
// caller: the progress's note slot, standard error when there is none. The read goes on.
void noteOfRead(const std::string& text);
// What other parts of the program do around every read of the path they are given: before it
// (the MD cell's and the Ferrunel cell's flags are cleared) and after a successful one
// (the windows that show the molecule refresh, the remote-job dialog takes the base name).
model::CallbackList<const std::string&>& beforeReadHandlers();
model::CallbackList<const std::string&>& afterReadHandlers();

// Saves the main molecule to `path` by its extension; on success the file goes to the top of
// the recent files and MoleculeChanged becomes 0. An extension without a writer throws
// std::runtime_error "Save Type Error"; a writer's failure throws "Failed to Save" with the
// writer's reason on the next line. The current file is not touched.
void saveMolecule(const std::string& path);
// The same, a writer's notes (noteOfRead: a Gaussian input's "%nproc" that is no number,
// read back from its settings) going to `progress`'s note slot.
void saveMolecule(const std::string& path, const model::ReadProgress& progress);

// True when the last Save As wrote a file; false after Cancel, a refused overwrite, the
// superimpose refusal or a failed save. The dialogs' callers know it by three names.
extern bool SaveAsDone;
inline bool& SaveAsAccepted = SaveAsDone;
inline bool& SaveDialogDone = SaveAsDone;


// The extension (without the dot) a file must take to be the format `formatId` of the
// registry: "" when `path` carries one of the format's extensions (compared lower-cased),
// else the format's first ("gjf" for "gaussian-input"). Throws std::out_of_range for an id
// the registry does not have.
std::string ExtensionToTake(const std::string& formatId, const std::string& path);
// Whether `path` carries one of the extensions of the registry's format `formatId`.
bool HasFormatExtension(const std::string& formatId, const std::string& path);
// Whether `path` carries the format's first extension exactly as the row writes it: for the
// programs and engine steps that take no other spelling ("x.GRO" and "x.xjo" do not). A name
// that is only the dot and the extension (a file system's ".gro") carries it too.
bool HasPrimaryExtension(const std::string& formatId, const std::string& path);
// Whether the extension (without the dot) is the format's first, exactly as the row writes it.
bool IsPrimaryExtension(const std::string& formatId, const std::string& extension);
// `path` with the format's first extension when it carries none of the format's own (nothing
// is written); nothing when it already carries one.
std::optional<std::string> PathWithFormatExtension(const std::string& formatId,
                                                   const std::string& path);

// The command-line words of the batch modes, the engine table's batch words ("-mopac1",
// "-mopac2", "-mopac3", "-cndos").
bool IsBatchModeWord(const std::string& word);
// The exit code the last batch mode ended the program with (0 before one ran), for the
// program's main to return.
extern int BatchExitCode;

// Runs the batch mode of BatchMode on the opened file `path` as the engine table's word says
// ("-mopac1", "-mopac2", "-mopac3": StartMopac with MopacPath1 .. 3; "-cndos": StartCNDOS),
// then removes the work folders
// of ended runs, clears MoleculeChanged and ends the program (exit code 0 after a run with a
// result; non-zero, its reason shown, when the engine gave none; 1, with the reason told to
// `tell` before the end, when the engine start is not available). Any other word does nothing;
// returns whether a mode ran.
bool RunBatchMode(const std::string& path, const std::function<void(const std::string&)>& tell);

}  // namespace fileio
