// What the polymer dialogs share: the monomer and polymer lists of the two folders, opening
// a file in the main window, the file questions and the Tandrel run of the chain builders.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fileio/forms/program_settings.h"
#include "mdtools/forms/window_file.h"

namespace mdtools {

// The base names of the files with the extension ("xjo", "zpq") in the folder, sorted.
std::vector<std::string> listPolymerFiles(const std::string& folder, const std::string& ext);
// MonomerFolder/<name>.xjo and PolymerFolder/<name>.zpq.
std::string monomerPath(const std::string& name);
std::string polymerPath(const std::string& name);

// Replaces the main molecule by the file, after asking whether to save a changed molecule
// to the window's file (Cancel, or a save that failed, keeps it); the file read becomes the
// window's. True when the file was read.
bool openInMainWindow(WindowFile& windowFile, const std::string& file);
// Asks Yes/No naming the file and deletes it on Yes; true when it was deleted.
bool deleteFileAsked(const std::string& file);
// The warning Yes/No before a file is replaced; true for Yes.
bool askOverwrite(const std::string& path);

// The files of a tool job: removeFiles drops those present; writeJobFiles writes each pair
// (path, text) and is false after "ERROR: Failed to save <path>" was shown; runJobBatch runs
// the batch file in a shown window with the pause after it; removeTravenickFiles drops what
// Travenick and LAMMPS leave in the folder.
void removeFiles(const std::vector<std::string>& files);
[[nodiscard]] bool writeJobFiles(const std::vector<std::pair<std::string, std::string>>& files);
void runJobBatch(const std::string& batch);
void removeTravenickFiles(const std::string& folder);

// The chain builders' run: the polymer name trimmed, the overwrite question, the dialog's own
// checks (false ends the build), then P.inp from the text made for the path of P.zpq and
// P.bat in PolymerFolder, Tandrel through the batch file, and the outcome shown.
void buildPolymerChain(const std::string& typedName, const std::function<bool()>& checks,
                       const std::function<std::string(const std::string& zpq)>& inputText);

}  // namespace mdtools
