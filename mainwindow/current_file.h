// The current structure file's path and its parts: the main window's state. Below the window
// a routine takes the path it works on and returns a new one; the window sets these only after
// the read or save succeeded, so a failed one leaves the window's file as it was. Defined in
// the window's file library, which no library below the window links; the names keep the
// namespace their many callers in the window use.
#pragma once

#include <string>

namespace model {

// Full path of the current structure file.
extern std::string CurrentFile;
// Its folder (no trailing "/"; empty when no file is open), name, name without its last
// extension, and that extension without the dot. Callers may assign all five.
extern std::string CurrentFolder;
extern std::string CurrentFileName;
extern std::string CurrentBaseName;
extern std::string CurrentExt;
// A folder with a trailing "/".
extern std::string CurrentDir;
// CurrentFile kept while it points elsewhere for a moment, or to restore it after a failed read.
extern std::string SavedCurrentFile;
extern std::string SavedCurrentFile2;

// Refreshes the four parts from CurrentFile with SplitDirName and SplitBaseExt.
void SplitCurrentFile();

}  // namespace model
