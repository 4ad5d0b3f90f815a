// The program's one LAMMPS settings record with the getters the writers, the run and the
// remote-job dialog read, and where the LAMMPS installation lies.
#pragma once

#include <functional>
#include <string>

#include "engines/md/dpd/dpd_potential.h"
#include "engines/md/lammps/lammps_settings.h"

namespace lammps {

// What the dialog's controls hold now, read by the getters that follow the controls.
struct LammpsControls {
  bool rigid = false;
  std::string dumpFormat = "dump";
  std::string potentialFile;
};

class LammpsKeywords {
 public:
  // The default settings with their generated template.
  LammpsKeywords() { settings.strsInContests = GenerateInContents(settings); }

  LammpsSettings settings;  // as last applied
  LammpsControls controls;
  // Set when the template came from a settings file: its outside commands (shell, python)
  // are shown and confirmed before the first run.
  bool templateFromFile = false;

  std::string GetUnits() const { return settings.strUnits; }
  std::string GetAtomStyle() const { return settings.strAtomStyle; }
  std::string GetPotentialFile() const { return settings.strPotentialFile; }
  // The template lines, each followed by CR LF.
  std::string GetInString() const;
  bool IsSpecifyData() const { return settings.bSpecifyData; }
  std::string GetDataFile() const { return settings.strDataFile; }
  bool IsMPI() const { return settings.bMPI; }
  std::string GetProcs() const { return settings.strProcs; }
  bool IsGeneratingXTC() const;
  bool IsRigid() const { return controls.rigid; }
  // The DPD potential named by the potential choice, loaded into holder from the potential
  // folder of the program folder appPath; a file that cannot be read is told to warnings and
  // the one loaded before is kept. Returns holder.
  dpd::DPDPotentialHolder& dpdPotential(
      dpd::DPDPotentialHolder& holder, const std::string& appPath,
      const std::function<void(const std::string&)>& warnings = {}) const;
};

// The record at start-up: the defaults with their template, then
// DefaultSettingFile(userFolder) when it exists. A file that cannot be read leaves the
// defaults and throws its model::FileError. appPath is the program folder, whose DPD potentials
// a file's potential choice may name; lammpsPath the configured LAMMPS program, whose
// installation's potentials it may name.
void LoadDefaultSettings(LammpsKeywords& k, const std::string& appPath,
                         const std::string& userFolder, const std::string& lammpsPath);
// "lammps_default.lmp_set" in the user's folder `userFolder` (with its trailing "/").
std::string DefaultSettingFile(const std::string& userFolder);

// The installation folder with a trailing "/": the folder above the program's folder, the
// program being the configured `lammpsPath` when that file exists, else the first "lmp" on
// PATH; "" when there is neither.
std::string GetInstallPath(const std::string& lammpsPath);
bool IsInstalled(const std::string& lammpsPath);
// The program a run starts: the configured `lammpsPath` when that file exists, else "lmp" on
// PATH (full path), else "".
std::string LammpsProgram(const std::string& lammpsPath);
// Where the potential files lie: $LAMMPS_POTENTIALS, else <prefix>/share/lammps/potentials
// (the Debian layout), else GetInstallPath(lammpsPath) + "potentials".
std::string LammpsPotentialsFolder(const std::string& lammpsPath);
// The potential choices for units and pair style from the installation of `lammpsPath` and
// the DPD folder of the program folder appPath.
PotentialLister InstalledPotentials(const std::string& appPath, const std::string& lammpsPath);

}  // namespace lammps
