// TRFFSetting: the settings of one GROMACS topology generation, and the name tables behind the
// force-field frame's drop-down lists.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace forcefield {

struct TRFFSetting {
  bool bGenerate = true;       // false: use the existing .top sTopFile
  bool bAssignCharge = true;   // false: the main molecule's own charges go to acpype
  bool bAutomatic = false;     // water model from the water molecule's atom count
  bool bPosresProtein = true;  // protein restraints inside "#ifdef POSRES"
  bool bGenerateCell = true;   // a rectangular cell around a molecule that has none
  std::string sTopFile = "(not selected)";
  std::string sChargeMethod = "AM1-BCC";  // or "Gasteiger"
  std::string sFF = "GAFF";
  std::string sWater = "SPC/E";
  std::string sFFProtein = "AMBER03";
  std::string sGenerateCell = "15.";  // margin in Å, as typed
  // The Cygwin folder whose bash runs the generators (the settings' CygwinPath).
  std::string cygwinRoot;
};

// Shown text to GROMACS name, in the order the lists show them.
using NameTable = std::vector<std::pair<std::string, std::string>>;
const NameTable& dictFF();
const NameTable& dictWater();
const NameTable& dictFFProtein();
// The GROMACS name of a shown text; "" when the table has no such key.
std::string lookupName(const NameTable& table, const std::string& key);

// pdb2gmx's "-ff" argument (and the force-field folder) for sFFProtein.
std::string GetFFProtein(const TRFFSetting& setting);
// The charge options of the acpype command line, blanks around them included.
std::string GetAcpypeChargeOption(const TRFFSetting& setting);

}  // namespace forcefield
