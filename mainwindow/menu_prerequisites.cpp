/*
 * Ties menu item names to the kind of program each needs, and tests such a need against the
 * configured paths. The table is fixed once built, but a need is tested afresh on each call, so a
 * changed path counts at once.
 */
#include "mainwindow/menu_prerequisites.h"

#include "engines/md/lammps/lammps_keywords.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/paths.h"

namespace mainwindow {

const std::vector<MenuPrerequisite>& MenuPrerequisites() {
  using N = MenuNeed;
  // Built on the first call and kept until exit, so callers may hold the reference.
  static const std::vector<MenuPrerequisite> rows = {
      {"CreateMDCell", N::Bash},
      {"MDGenerateIons", N::Bash},
      {"GromacsRun", N::Bash},
      {"EnergyGraphGromacs", N::Bash},
      {"RDFGromacs", N::Bash},
      {"MSDGromacs", N::Bash},
      {"RMSD", N::Bash},
      {"RadiusOfGyration", N::Bash},
      {"GmxSAXS", N::Bash},
      {"SaveSolvent", N::Bash},
      {"SetupER", N::Bash},
      {"SetupBAR", N::Bash},
      // The BAR import runs its scripts with bash too.
      {"GroFreeEnergyBAR", N::Bash},
      {"LammpsRun", N::LammpsProgram},
      {"EnergyGraphLammps", N::Bash},
      {"RDFLammps", N::Bash},
      {"MSDLammps", N::Bash},
      {"LammpsSetupER", N::LammpsProgram},
      {"LeapRun", N::Bash},
      {"SanderRun", N::Bash},
      {"AmberRun", N::AmberFolder},
      {"EnergyGraphAmber", N::Bash},
      {"QERun", N::QEProgram},
      {"impQEesm1", N::Bash},
      {"impQEEnergyPlot", N::Bash},
      {"FDMNESRun", N::FDMNESProgram},
      {"impFDMNESxafs", N::Bash},
  };
  return rows;
}

std::optional<std::string> MissingProgram(MenuNeed need) {
  switch (need) {
    case MenuNeed::Bash:
      // With CygwinPath empty this tests "/bin/bash", so a Unix system's own bash meets the need.
      if (model::FileExists(model::CygwinPath + "/bin/bash")) return std::nullopt;
      return "Cygwin";
    case MenuNeed::LammpsProgram:
      // The lookup may settle on a program other than the configured one; only an empty result
      // means none.
      if (!lammps::LammpsProgram(model::LammpsPath).empty()) return std::nullopt;
      return "LAMMPS";
    case MenuNeed::QEProgram:
      if (!model::QEPath.empty() && model::FileExists(model::QEPath)) return std::nullopt;
      return "Quantum Espresso";
    case MenuNeed::FDMNESProgram:
      if (!model::FDMNESPath.empty() && model::FileExists(model::FDMNESPath)) return std::nullopt;
      return "FDMNES";
    case MenuNeed::AmberFolder:
      if (!model::AmberPath.empty() && model::DirectoryExists(model::AmberPath))
        return std::nullopt;
      return "Amber";
  }
  // Every case above returns, so a new MenuNeed without a case would land here and pass as
  // present.
  return std::nullopt;
}

}  // namespace mainwindow
