// The CONFLEX keyword line: the dialog's controls read from it and the line edited through
// them, the ".ini" file that holds it and the reserved names that file may never take.
#pragma once

#include <string>
#include <string_view>

namespace qm::conformer {

// The texts of the dialog's controls the line is built from and read into.
struct ConflexKeywords {
  std::string calctype = "Geometry Optimization";  // or "Conformation Search"
  std::string forcefield = "MMFF94S";              // "MMFF94S", "MMFF94", "EMM2"
  std::string iniCB = "MMFF94S";                   // the keyword line
  std::string timeConmo = "3";                     // maximum computation time, number
  std::string unitCombo = "Days";                  // "Days", "Hours", "Minutes"
  std::string elstat = "BCI";                      // "BCI", "NQEQ", "BOND_DIPOLE"
};

// The controls from a keyword line (the line itself is not put into iniCB).
void ParseConflexKeywords(ConflexKeywords& k, const std::string& line);
// The editing steps: each rewrites iniCB from the control it is named after.
void timeConmoChange(ConflexKeywords& k);
void elstatChange(ConflexKeywords& k);
void forcefieldChange(ConflexKeywords& k);
void calctypeChange(ConflexKeywords& k);

// The keyword line of an ".ini" file's text: its first line. A line holding a control
// character (a binary file, not a keyword file) throws model::ParseError naming `path` and
// line 1.
std::string conflexIniLine(std::string_view text, const std::string& path);
// The first line of the file, "MMFF94S" when it does not exist; throws model::FileError when
// it exists but cannot be read and as conflexIniLine.
std::string readConflexIni(const std::string& path);

// True when the path names one of the three server-profile files ("quorva_server.ini",
// "default_server.ini", "obr1_server.ini") of the program folder `appPath` or the user's folder
// `userFolder` (each with its trailing "/"), compared after resolving ".", ".." and links, so no
// spelling of the path gets past.
bool isReservedConflexName(const std::string& path, const std::string& appPath,
                           const std::string& userFolder);

// The keyword file <folder>/<base>.ini: the line and an empty line, through a temporary
// file. Empty when saved; a reserved name writes nothing and gives what the window shows: the
// path, CR LF and "is reserved name. Please rename." (the names of isReservedConflexName in the
// program folder `appPath` and the user's folder `userFolder`). A write failure throws
// model::FileError.
[[nodiscard]] std::string SaveConflexIni(const std::string& path, const std::string& line,
                                         const std::string& appPath, const std::string& userFolder);

// Where CONFLEX lies, from the configured program: for "CONFLEX.exe" (the graphical
// interface, any case) its folder is the root and the engine is root/bin/flex7b3_win_x64.exe;
// otherwise the root is the parent of its folder and the engine is the program itself.
struct ConflexFolders {
  std::string root;
  std::string engine;
};
ConflexFolders conflexFolders(const std::string& conflexPath);
// The one line of "quorva_conflex.bat": engine, " -par ", root, "\par ", base, with no
// quotes. Throws platform::UnsafeBatchNameError when a name cannot stand bare in the line
// (a blank, an operator, "%").
std::string conflexBatchLine(const ConflexFolders& folders, const std::string& baseName);
// The program the "CONFLEX Interface" button starts: root/CONFLEX.exe when the configured
// program lies in a folder named "bin", else the configured program.
std::string conflexInterfacePath(const std::string& conflexPath);

}  // namespace qm::conformer
