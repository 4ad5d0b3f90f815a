// The program paths: the configured paths of the outside engines and tools, as the settings
// file stores them and the program-path dialog sets them. A run is handed the paths it needs;
// the running program's own set is the window's (fileio/forms/program_paths_in_use.h).
#pragma once

#include <string>
#include <vector>

namespace model {

// The field names are the settings file's names of the entries (the engine table's
// programPathKey words).
struct ProgramPaths {
  std::string EditorPath = "notepad";  // until the settings say otherwise
  std::string MopacPath1;
  std::string MosfPath;
  std::string MopacPath2;
  std::string MopacPath3;
  std::string GamessPath1;
  std::string GamessPath2;
  std::string GaussianPath;
  std::string NWChemPath;
  std::string QEPath;
  std::string FDMNESPath;
  std::string ConflexPath;
  std::string MpiexecPath;
  std::string JmolPath;
  std::string PovRayPath;
  std::string MercuryPath;
  std::string AmberPath;
  // The Cygwin folder without trailing separator. On this platform bash is the system's:
  // an empty value stands for the root, so CygwinPath + "/bin/bash" is /bin/bash.
  std::string CygwinPath;
  std::string LammpsPath;
  std::string OpenSCADPath;
  friend bool operator==(const ProgramPaths&, const ProgramPaths&) = default;
};

// One entry of the table with the caption of its dialog.
struct ProgramPathEntry {
  const char* name;     // the field's name, e.g. "GamessPath1"
  const char* caption;  // the dialog caption, e.g. "GAMESS Program Path"
  std::string ProgramPaths::*field;
};

// All twenty entries in the order of the settings file.
const std::vector<ProgramPathEntry>& ProgramPathTable();
// The entry whose dialog caption is `caption`; nullptr when none.
const ProgramPathEntry* FindProgramPathByCaption(const std::string& caption);
// The entry named `name` ("GaussianPath"); nullptr when none.
const ProgramPathEntry* FindProgramPathByName(const std::string& name);

}  // namespace model
