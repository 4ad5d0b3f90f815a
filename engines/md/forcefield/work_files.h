// Small file helpers the topology writers share.
#pragma once

#include <string>
#include <vector>

namespace forcefield {

// The routines of this library report a failure as md::RunError with the texts the window
// shows; none opens a dialog.

// An existing work folder is copied to the next free numbered name and removed. A failed
// copy throws backupFailed, a failed removal cleanFailed + folder + cleanTail.
void moveAsideWorkFolder(const std::string& folder, const std::string& backupFailed,
                         const std::string& cleanFailed, const std::string& cleanTail);

// The folder with its parents; one that cannot be made throws "ERROR: failed to create <dir>"
// with the reason.
void makeWorkFolder(const std::string& dir);

// The lines joined by eol, written atomically; a failure throws "ERROR: failed to save
// <path>" with the reason.
void saveLines(const std::string& path, const std::vector<std::string>& lines, const char* eol);
// The file's lines without line ends; a failure throws "ERROR: failed to load <path>" with
// the reason.
std::vector<std::string> loadLines(const std::string& path);

}  // namespace forcefield
