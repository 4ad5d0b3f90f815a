#include "engines/md/lammps/lammps_keywords.h"

#include <cstdlib>
#include <filesystem>

#include "model/file_error.h"
#include "model/process_globals.h"
#include "platform/process.h"

namespace lammps {

namespace fs = std::filesystem;

std::string LammpsKeywords::GetInString() const {
  std::string text;
  for (const std::string& line : settings.strsInContests) text += line + "\r\n";
  return text;
}

bool LammpsKeywords::IsGeneratingXTC() const {
  return controls.dumpFormat == "xtc+gro" || controls.dumpFormat == "dump & xtc+gro";
}

dpd::DPDPotentialHolder& LammpsKeywords::dpdPotential(
    dpd::DPDPotentialHolder& holder, const std::string& appPath,
    const std::function<void(const std::string&)>& warnings) const {
  // The holder reads a file once per path, so the writer's asking again costs no reading.
  holder.LoadPotFile(dpd::DPDPotentialFolder(appPath), controls.potentialFile + ".dpdpot",
                     warnings);
  return holder;
}

std::string DefaultSettingFile(const std::string& userFolder) {
  return userFolder + "lammps_default.lmp_set";
}

void LoadDefaultSettings(LammpsKeywords& k, const std::string& appPath,
                         const std::string& userFolder, const std::string& lammpsPath) {
  k.settings = LammpsSettings{};
  k.settings.strsInContests = GenerateInContents(k.settings);
  k.templateFromFile = false;
  std::error_code ec;
  if (!fs::exists(DefaultSettingFile(userFolder), ec)) return;
  // Read into a copy, so a file that fails leaves the defaults in place.
  LammpsSettings loaded = k.settings;
  k.templateFromFile = LoadSettingFile(DefaultSettingFile(userFolder), loaded,
                                       InstalledPotentials(appPath, lammpsPath))
                           .hadTemplate;
  k.settings = loaded;
  k.controls.rigid = loaded.bRigid;
  k.controls.dumpFormat = loaded.strDumpFormat;
  k.controls.potentialFile = loaded.strPotentialFile;
}

std::string LammpsProgram(const std::string& lammpsPath) {
  std::error_code ec;
  if (!lammpsPath.empty() && fs::is_regular_file(lammpsPath, ec)) return lammpsPath;
  // Debian installs the program as "lmp".
  if (auto found = platform::findProgram("lmp")) return found->string();
  return "";
}

std::string GetInstallPath(const std::string& lammpsPath) {
  const std::string program = LammpsProgram(lammpsPath);
  if (program.empty()) return "";
  // prefix/bin/lmp gives the prefix.
  std::string folder = fs::path(program).parent_path().parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool IsInstalled(const std::string& lammpsPath) {
  return !GetInstallPath(lammpsPath).empty();
}

std::string LammpsPotentialsFolder(const std::string& lammpsPath) {
  // LAMMPS's own variable for its potential folder wins.
  if (const char* env = std::getenv("LAMMPS_POTENTIALS"); env && *env) return env;
  const std::string install = GetInstallPath(lammpsPath);
  std::error_code ec;
  // Debian keeps the potentials in share/lammps/potentials; a build of one's own in
  // prefix/potentials.
  const fs::path shared = fs::path(install) / "share/lammps/potentials";
  if (!install.empty() && fs::is_directory(shared, ec)) return shared.string();
  return install.empty() ? "" : install + "potentials";
}

PotentialLister InstalledPotentials(const std::string& appPath, const std::string& lammpsPath) {
  return {[appPath, lammpsPath](const std::string& units, const std::string& pairStyle) {
    // The many-body potential files of LAMMPS are in metal units; lj units are DPD potentials.
    return PotentialFileList(units, pairStyle,
                             units == "metal" ? LammpsPotentialsFolder(lammpsPath) : "",
                             units == "lj" ? dpd::DPDPotentialFolder(appPath) : "");
  }};
}

}  // namespace lammps
