// The running program's program paths as the windows use them: the names the windows have
// always used for the entries stand for the fields of the one set, which the windows load from
// the settings file, set through the program-path dialog and hand to the runs they start.
#pragma once

#include <string>

#include "model/program_paths.h"

namespace model {

// The running program's program paths: loaded from the settings file and set through the
// program-path dialog, read by the windows at the moment they hand a run, a writer or a table
// the path it needs. Only window-side code sees this set.
extern ProgramPaths ProgramPathsInUse;

}  // namespace model

namespace fileio {

// The field of model::ProgramPathsInUse named `key` (a name of model::ProgramPathTable);
// throws std::out_of_range for a name the table does not have.
std::string& programPathInUse(const std::string& key);
// The field of model::ProgramPathsInUse that `entry` of model::ProgramPathTable names.
inline std::string& programPathInUse(const model::ProgramPathEntry& entry) {
  return model::ProgramPathsInUse.*(entry.field);
}

}  // namespace fileio

namespace model {

inline std::string& EditorPath = ProgramPathsInUse.EditorPath;
inline std::string& MopacPath1 = ProgramPathsInUse.MopacPath1;
inline std::string& MosfPath = ProgramPathsInUse.MosfPath;
inline std::string& MopacPath2 = ProgramPathsInUse.MopacPath2;
inline std::string& MopacPath3 = ProgramPathsInUse.MopacPath3;
inline std::string& GamessPath1 = ProgramPathsInUse.GamessPath1;
inline std::string& GamessPath2 = ProgramPathsInUse.GamessPath2;
inline std::string& GaussianPath = ProgramPathsInUse.GaussianPath;
inline std::string& NWChemPath = ProgramPathsInUse.NWChemPath;
inline std::string& QEPath = ProgramPathsInUse.QEPath;
inline std::string& FDMNESPath = ProgramPathsInUse.FDMNESPath;
inline std::string& ConflexPath = ProgramPathsInUse.ConflexPath;
inline std::string& MpiexecPath = ProgramPathsInUse.MpiexecPath;
inline std::string& JmolPath = ProgramPathsInUse.JmolPath;
inline std::string& PovRayPath = ProgramPathsInUse.PovRayPath;
inline std::string& MercuryPath = ProgramPathsInUse.MercuryPath;
inline std::string& AmberPath = ProgramPathsInUse.AmberPath;
inline std::string& CygwinPath = ProgramPathsInUse.CygwinPath;
inline std::string& LammpsPath = ProgramPathsInUse.LammpsPath;
inline std::string& OpenSCADPath = ProgramPathsInUse.OpenSCADPath;

// The names other windows use for the same entries.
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

}  // namespace model
