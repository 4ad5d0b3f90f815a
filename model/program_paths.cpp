#include "model/program_paths.h"

namespace model {

const std::vector<ProgramPathEntry>& ProgramPathTable() {
  static const std::vector<ProgramPathEntry> table{
      {"EditorPath", "Editor Program Path", &ProgramPaths::EditorPath},
      {"MopacPath1", "MOPAC(1) Program Path", &ProgramPaths::MopacPath1},
      {"MosfPath", "Mosf Program Path", &ProgramPaths::MosfPath},
      {"MopacPath2", "MOPAC(2) Program Path", &ProgramPaths::MopacPath2},
      {"MopacPath3", "MOPAC(3) Program Path", &ProgramPaths::MopacPath3},
      {"GamessPath1", "GAMESS Program Path", &ProgramPaths::GamessPath1},
      {"GamessPath2", "GAMESS Program Path(2)", &ProgramPaths::GamessPath2},
      {"GaussianPath", "Gaussian Program Path", &ProgramPaths::GaussianPath},
      {"NWChemPath", "NWChem Program Path", &ProgramPaths::NWChemPath},
      {"QEPath", "Quantum Espresso (pw.exe) Program Path", &ProgramPaths::QEPath},
      {"FDMNESPath", "FDMNES Program Path", &ProgramPaths::FDMNESPath},
      {"ConflexPath", "CONFLEX Program Path", &ProgramPaths::ConflexPath},
      {"MpiexecPath", "MPICH2 mpiexec Path", &ProgramPaths::MpiexecPath},
      {"JmolPath", "Jmol Program Path", &ProgramPaths::JmolPath},
      {"PovRayPath", "Povray Program Path", &ProgramPaths::PovRayPath},
      {"MercuryPath", "Mercury Program Path", &ProgramPaths::MercuryPath},
      {"AmberPath", "Amber Program Path (AMBERHOME)", &ProgramPaths::AmberPath},
      {"CygwinPath", "Cygwin Program Path", &ProgramPaths::CygwinPath},
      {"LammpsPath", "LAMMPS Program Path", &ProgramPaths::LammpsPath},
      {"OpenSCADPath", "OpenSCAD Program Path", &ProgramPaths::OpenSCADPath},
  };
  return table;
}

const ProgramPathEntry* FindProgramPathByCaption(const std::string& caption) {
  for (const auto& entry : ProgramPathTable())
    if (caption == entry.caption) return &entry;
  return nullptr;
}

const ProgramPathEntry* FindProgramPathByName(const std::string& name) {
  for (const auto& entry : ProgramPathTable())
    if (name == entry.name) return &entry;
  return nullptr;
}

}  // namespace model
