#include "engines/md/forcefield/ff_setting.h"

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

const NameTable& dictFFProtein() {
  static const NameTable table = {{"AMBER03", "amber03"},
                                  {"AMBER94", "amber94"},
                                  {"AMBER96", "amber96"},
                                  {"AMBER99", "amber99"},
                                  {"AMBER99SB", "amber99sb"},
                                  {"AMBER99SB-ILDN", "amber99sb-ildn"},
                                  {"AMBERGS", "amberGS"},
                                  {"CHARMM27", "charmm27"},
                                  {"GROMOS96 43a1", "gromos43a1"},
                                  {"GROMOS96 43a2", "gromos43a2"},
                                  {"GROMOS96 45a3", "gromos45a3"},
                                  {"GROMOS96 53a5", "gromos53a5"},
                                  {"GROMOS96 53a6", "gromos53a6"},
                                  {"OPLS-AA/L", "oplsaa"},
                                  {"Encad full solvent", "encads"},
                                  {"Encad scaled-down vacuum", "encadv"},
                                  {"Gromacs", "gmx"},
                                  {"Gromacs with hydrogens for NMR", "gmx2"}};
  return table;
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
  if (!setting.bAssignCharge) return " -c user ";
  if (setting.sChargeMethod == "AM1-BCC")
    return " -c bcc -n 0 -k \"qm_theory='AM1', grms_tol=0.0002, tight_p_conv=1, scfconv=1.d-8\" ";
  return " -c gas -n 0 ";
}

}  // namespace forcefield
