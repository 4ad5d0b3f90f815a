// The central reader and writer of the main molecule: a file read by its format's row
// replaces the store's molecule through the one commit, the Save As writers write it, and the
// command-line batch modes run on the opened file. The records these take are read and
// written without the store by fileio/central_io.h and the format table's rows.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <typeindex>

#include "fileio/central_io.h"
#include "fileio/format_registry.h"
#include "model/callback_list.h"
#include "model/read_input.h"

namespace model {
struct ReadProgress;
}

namespace fileio {

// Replaces the main molecule with the result's (storeMolecule), sets MolMultiplicity to the
// lowest for its electrons when the file gives none, stores the settings, runs its commit and
// its output's, and makes the Z-matrix from the coordinates (RegenerateZmatrix); keyword texts
// go to the commit setKeywordTextsCommit installed, before the result's own. Throws what the
// result's checkShown throws, and std::logic_error for an output or keyword texts no commit is
// installed for, both before the store is touched.
void storeReadResult(const FormatReadResult& result);

// What sets the main window's keyword texts from an engine input read (the window's start
// installs it: registry::installOutputCommits).
using KeywordTextsCommit = std::function<void(const KeywordTexts& texts)>;
void setKeywordTextsCommit(KeywordTextsCommit commit);

// What puts an engine output's record in the store (its results, the windows it opens).
using OutputCommit = std::function<void(const std::any& record)>;
// Installs the commit of the record type `type` (the window's start does, for every record of
// the format table: registry::installOutputCommits).
void setOutputCommit(std::type_index type, OutputCommit commit);
template <class Record>
void setOutputCommit(std::function<void(const Record&)> commit) {
  setOutputCommit(std::type_index(typeid(Record)),
                  [commit = std::move(commit)](const std::any& record) {
                    commit(std::any_cast<const Record&>(record));
                  });
}

// Reads the file at `input`'s path, or its text in memory, by the extension of its name into
// the main molecule (read into a record first, readFileResult, so a bad file leaves the store
// as it was) and builds bonds for formats without them. The current file is not touched: the
// window makes the path current after a success, and runs the batch mode. Bad input throws the
// reader's error, which names the file and line (model::ParseError, model::FileError, or
// std::runtime_error with the reason: an extension no format has, a format not available
// yet, text in memory for a format read only from a file); nothing is shown. The process's
// working directory stays as it was. False when an outer read's progress asked to stop (a
// read inside a read); the store is then as it was. Readers that run a helper installed with
// the program look in `input`'s program folder, model::AppPath when it names none.
[[nodiscard]] bool readMolecule(const model::ReadInput& input);
// The same, telling `progress` how far the read got; when it asks to stop before the
// molecule replaced the store's, the read returns false and the store is left as it was.
[[nodiscard]] bool readMolecule(const model::ReadInput& input, const model::ReadProgress& progress);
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
