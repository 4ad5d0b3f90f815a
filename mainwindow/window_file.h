// The window's current file: the only place that makes a path current, after the read or the
// save that the path names succeeded.
#pragma once

#include <string>

namespace model {
struct ReadProgress;
}

namespace mainwindow {

// The current file's full path, for the windows below that work beside it.
std::string currentFilePath();
// Its folder (no trailing "/"; empty for a bare name) and its name with the extension.
std::string currentFolder();
std::string currentFileName();

// Makes `path` the current file: CurrentFile with its parts, CurrentDir (its folder, or the
// working folder for a bare name) and SavedCurrentFile.
void setCurrentFile(const std::string& path);

// Reads `path` into the main molecule (fileio::readFile); after a success it becomes the
// current file and the batch mode of the command line runs. False, the reason shown, when the
// read failed or was cancelled: the molecule and the current file stay as they were.
[[nodiscard]] bool openAsCurrentFile(const std::string& path);
[[nodiscard]] bool openAsCurrentFile(const std::string& path, const model::ReadProgress& progress);

}  // namespace mainwindow
