// The program-path table: the configured paths of the outside engines and tools, stored in
// the settings file and set through the program-path dialog.
#pragma once

#include <string>
#include <vector>

namespace model {

// The names are those of the main program's Parts, which use the table most; other pieces'
// names for the same entry follow as aliases (references to the one variable).
extern std::string EditorPath;  // "notepad" until the settings say otherwise
extern std::string MopacPath1;
extern std::string MosfPath;
extern std::string MopacPath2;
extern std::string MopacPath3;
extern std::string GamessPath1;
extern std::string GamessPath2;
extern std::string GaussianPath;
extern std::string NWChemPath;
extern std::string QEPath;
extern std::string FDMNESPath;
extern std::string ConflexPath;
extern std::string MpiexecPath;
extern std::string JmolPath;
extern std::string PovRayPath;
extern std::string MercuryPath;
extern std::string AmberPath;
// The Cygwin folder without trailing separator. On this platform bash is the system's:
// an empty value stands for the root, so CygwinPath + "/bin/bash" is /bin/bash.
extern std::string CygwinPath;
extern std::string LammpsPath;
extern std::string OpenSCADPath;

inline std::string& MosfProgramPath = MosfPath;
inline std::string& GamessProgramPath = GamessPath1;
inline std::string& GamessProgramPath2 = GamessPath2;
inline std::string& GaussianProgramPath = GaussianPath;
inline std::string& NWChemProgramPath = NWChemPath;
inline std::string& QEProgramPath = QEPath;
inline std::string& MpiexecProgramPath = MpiexecPath;
inline std::string& JmolProgramPath = JmolPath;
inline std::string& AmberHome = AmberPath;
inline std::string& CygwinRoot = CygwinPath;
inline std::string& LammpsProgramPath = LammpsPath;

// One entry of the table with the caption of its dialog.
struct ProgramPathEntry {
  const char* name;     // the variable's name, e.g. "GamessPath1"
  const char* caption;  // the dialog caption, e.g. "GAMESS Program Path"
  std::string* value;
};

// All twenty entries in the order of the settings file.
const std::vector<ProgramPathEntry>& ProgramPathTable();
// The entry whose dialog caption is `caption`; nullptr when none.
const ProgramPathEntry* FindProgramPathByCaption(const std::string& caption);

}  // namespace model
