#include "engines/md/forcefield/ff_setting.h"

#include "engines/md/gromacs/gromacs_settings.h"

namespace forcefield {

const NameTable& dictFF() {
  static const NameTable table = {{"GAFF", "amber03"}, {"OPLS-AA/L + GAFF", "oplsaa"}};
  return table;
}

const NameTable& dictWater() {
  static const NameTable table = {{"SPC", "spc"},
                                  {"SPC/E", "spce"},
                                  {"TIP3P", "tip3p"},
                                  {"TIP4P", "tip4p"},
                                  {"TIP5P", "tip5p"}};
  return table;
}

// The pdb2gmx force fields are the keyword dialog's own list.
const NameTable& dictFFProtein() {
  return gromacs::ForceFieldPairs();
}

std::string lookupName(const NameTable& table, const std::string& key) {
  for (const auto& [shown, name] : table)
    if (shown == key) return name;
  return {};
}

std::string GetFFProtein(const TRFFSetting& setting) {
  return lookupName(dictFFProtein(), setting.sFFProtein);
}

std::string GetAcpypeChargeOption(const TRFFSetting& setting) {
  // acpype's -c: "user" keeps the mol2's charges, "bcc" runs AM1-BCC through sqm (the -k
  // keywords tighten its convergence), "gas" gives Gasteiger charges; -n 0 is the net charge.
  if (!setting.bAssignCharge) return " -c user ";
  if (setting.sChargeMethod == "AM1-BCC")
    return " -c bcc -n 0 -k \"qm_theory='AM1', grms_tol=0.0002, tight_p_conv=1, scfconv=1.d-8\" ";
  return " -c gas -n 0 ";
}

}  // namespace forcefield
