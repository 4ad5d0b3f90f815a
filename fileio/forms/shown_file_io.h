// The central reader and writer for the windows and the callers that go on with a bool: what
// went wrong is shown through the program's messages (a box in the window, standard error in
// a batch mode) and a bool comes back.
#pragma once

#include <optional>
#include <string>

#include "model/read_progress.h"

namespace fileio {

// fileio::readMolecule with its failure shown (the reader's error names the file and line):
// false after a failure (its reason shown) or a stop (nothing shown). The read's notes are
// shown the same way unless the progress has a place for them.
[[nodiscard]] bool readFile(const std::string& path);
[[nodiscard]] bool readFile(const std::string& path, const model::ReadProgress& progress);

// fileio::saveMolecule with its failure shown: "Save Type Error" for an extension without a
// writer, "Failed to Save" with the writer's reason on the next line; false after either. A
// note the writer gives (a Gaussian input's "%nproc" that is no number) is shown too.
[[nodiscard]] bool saveFile(const std::string& path);

// The engine dialogs' Set, when it names the input file: the molecule is written to `path`
// with the engine's extension `extension` (without the dot), so that the run finds what the
// name promises, and that path returns for the window to make current. Another file of that
// name is replaced only when the user answers Yes (model::askYesNo). With No, a failed save
// or a molecule without a name yet (an empty base name), nothing is written, MoleculeChanged
// is set (the run then asks to save) and nothing returns.
[[nodiscard]] std::optional<std::string> SaveEngineInput(const std::string& path,
                                                         const std::string& extension);

// SaveEngineInput for a setup dialog's Set: false when the writer refused the molecule or the
// file could not be written (the failure was shown), so that the dialog stays open with the
// user's edits and no run starts; true otherwise, `written` the path written or empty (no
// name yet, or the user kept the file there).
[[nodiscard]] bool SaveEngineInputForSet(const std::string& path, const std::string& extension,
                                         std::string& written);

}  // namespace fileio
