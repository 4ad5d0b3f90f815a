#include "mdtools/gro_save_solvent.h"

#include <cctype>

#include "model/number_text.h"

namespace mdtools {

std::string solventNameMessage(const std::string& name) {
  for (const char c : name) {
    // The name becomes a file name, a residue name and a define in the itp, and stands unquoted in
    // the script: letters, digits and "_" only.
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') continue;
    return "Cannot use \"" + std::string(1, c) + "\" for the name";
  }
  return {};
}

bool acpypeOptions(int method, const std::string& netCharge, std::string& options) {
  int charge = 0;
  // Method 2 takes the charges the mol2 file holds, so it needs no net charge.
  if (method != 2 && !model::TryStrToInt(netCharge, charge)) return false;
  switch (method) {
    case 0:
      // AM1-BCC charges through sqm, converged tighter than acpype's defaults.
      options = "-c bcc -n " + std::to_string(charge) +
                " -k \"qm_theory='AM1', grms_tol=0.0002, tight_p_conv=1, scfconv=1.d-8\"";
      break;
    case 1:
      options = "-c gas -n " + std::to_string(charge);
      break;
    default:
      options = "-c user";
  }
  return true;
}

std::vector<std::string> saveSolventScript(const std::string& n, const std::string& options,
                                           const std::string& pc, const std::string& sfx) {
  std::string upper = n, padded = n;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A .gro residue field is 5 columns wide: the padded name replaces acpype's "  UNK" in place.
  if (padded.size() < 5) padded.append(5 - padded.size(), ' ');
  const std::string solvent = pc + "gmx_solvent/";
  // editconf -d 0.1 leaves 0.1 nm between the molecule and the box.
  // A topology includes the itp twice: the first time it gives only the atom types, which must come
  // before any molecule type, the second time only the molecule type. The solvent's name is added
  // to each atom type, so two solvents' types of one name do not clash.
  // The solvent folder changes only when all three files were made, so a failed acpype run leaves
  // the installed solvents as they were; the closing sleep keeps the terminal open a moment so the
  // last lines can be read.
  std::vector<std::string> s = {
      "#!/bin/bash",
      "set -v",
      "rm -rf " + n + "_temp",
      "mkdir  " + n + "_temp",
      "cd     " + n + "_temp",
      "cp ../" + n + ".mol2 gmx_tmp.mol2",
      "chmod 644 gmx_tmp.mol2",
      "acpype.py -i gmx_tmp.mol2 " + options,
      "sed -e \"s/  UNK/" + padded + "/g\" -e \"s/gmx_tmp_GMX/" + n +
          "/g\" gmx_tmp.acpype/gmx_tmp_GMX.gro > gmx_tmp.gro",
      "gmx" + sfx + " editconf -f gmx_tmp.gro -o gmx_tmp_box.gro -d 0.1",
      "set +v",
      "",
      "echo \"Modify itp as solvent include file ...\"",
      "",
      "in_atomtypes=0",
      "in_atoms=0",
      "while IFS= read line",
      "do",
      "    if [ \"$line\" = \"[ atomtypes ]\" ]; then",
      "        echo \"#ifndef ATOMTYPES_" + upper + "\"",
      "        echo \"#define ATOMTYPES_" + upper + "\"",
      "        in_atomtypes=1",
      "    elif [ \"$line\" = \"[ moleculetype ]\" ]; then",
      "        echo \"#else\"",
      "        in_atomtypes=0",
      "    elif [ $in_atomtypes -eq 1 ]; then",
      "        name=`echo $line | awk '{ print $1; }'`",
      "        name1=`echo $name | cut -c 1`",
      "        if [ \"$name1\" != \";\" -a \"$name\" != \"\" ]; then",
      "            line=${line/$name/${name}_" + n + "}",
      "        fi",
      "    fi",
      "    if [ \"$line\" = \"[ atoms ]\" ]; then",
      "        in_atoms=1",
      "    elif [ \"$line\" = \"[ bonds ]\" ]; then",
      "        in_atoms=0",
      "    elif [ $in_atoms -eq 1 ]; then",
      "        name=`echo $line | awk '{ print $1; }'`",
      "        name1=`echo $name | cut -c 1`",
      "        type=`echo $line | awk '{ print $2; }'`",
      "        if [ \"$name1\" != \";\" -a \"$type\" != \"\" ]; then",
      "            line=${line/$type/${type}_" + n + "}",
      "        fi",
      "    fi",
      "    echo \"$line\"",
      "done < gmx_tmp.acpype/gmx_tmp_GMX.itp > " + n + ".itp",
      "echo \"#endif\" >> " + n + ".itp",
      "",
      "sed -i -e \"s/UNK/" + n + "/g\" " + n + ".itp",
      "sed -i -e \"s/gmx_tmp/" + n + "/g\" " + n + ".itp",
      "cp -f gmx_tmp.acpype/gmx_tmp_GMX_OPLS.itp " + n + "_OPLS.itp",
      "sed -i -e \"s/UNK/" + n + "/g\" " + n + "_OPLS.itp",
      "sed -i -e \"s/gmx_tmp_GMX/" + n + "/g\" " + n + "_OPLS.itp",
      "sed -i -e \"s/gmx_tmp/" + n + "/g\" " + n + "_OPLS.itp",
      "sed -i -e \"s/\\(.\\);\\(.*;\\)/\\1 \\2/\" " + n + "_OPLS.itp",
      "if [ -s gmx_tmp_box.gro -a -s gmx_tmp.acpype/gmx_tmp_GMX.itp -a -s " + n +
          "_OPLS.itp ]; then",
      "    mkdir -p " + solvent,
      "    cp -f gmx_tmp_box.gro " + solvent + n + ".gro",
      "    cp -f " + n + ".itp " + solvent,
      "    cp -f " + n + "_OPLS.itp " + solvent,
      "else",
      "    echo \"ERROR: the solvent files were not made; " + solvent + " is unchanged.\"",
      "fi",
      "sleep 5",
  };
  return s;
}

}  // namespace mdtools
