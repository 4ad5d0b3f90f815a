#include "model/program_paths.h"

namespace model {

// No such program here: OpenInEditor falls back to xdg-open until the settings name an editor.
std::string EditorPath = "notepad";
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
std::string CygwinPath;
std::string LammpsPath;
std::string OpenSCADPath;

const std::vector<ProgramPathEntry>& ProgramPathTable() {
  static const std::vector<ProgramPathEntry> table{
      {"EditorPath", "Editor Program Path", &EditorPath},
      {"MopacPath1", "MOPAC(1) Program Path", &MopacPath1},
      {"MosfPath", "Mosf Program Path", &MosfPath},
      {"MopacPath2", "MOPAC(2) Program Path", &MopacPath2},
      {"MopacPath3", "MOPAC(3) Program Path", &MopacPath3},
      {"GamessPath1", "GAMESS Program Path", &GamessPath1},
      {"GamessPath2", "GAMESS Program Path(2)", &GamessPath2},
      {"GaussianPath", "Gaussian Program Path", &GaussianPath},
      {"NWChemPath", "NWChem Program Path", &NWChemPath},
      {"QEPath", "Quantum Espresso (pw.exe) Program Path", &QEPath},
      {"FDMNESPath", "FDMNES Program Path", &FDMNESPath},
      {"ConflexPath", "CONFLEX Program Path", &ConflexPath},
      {"MpiexecPath", "MPICH2 mpiexec Path", &MpiexecPath},
      {"JmolPath", "Jmol Program Path", &JmolPath},
      {"PovRayPath", "Povray Program Path", &PovRayPath},
      {"MercuryPath", "Mercury Program Path", &MercuryPath},
      {"AmberPath", "Amber Program Path (AMBERHOME)", &AmberPath},
      {"CygwinPath", "Cygwin Program Path", &CygwinPath},
      {"LammpsPath", "LAMMPS Program Path", &LammpsPath},
      {"OpenSCADPath", "OpenSCAD Program Path", &OpenSCADPath},
  };
  return table;
}

const ProgramPathEntry* FindProgramPathByCaption(const std::string& caption) {
  for (const auto& entry : ProgramPathTable())
    if (caption == entry.caption) return &entry;
  return nullptr;
}

}  // namespace model
