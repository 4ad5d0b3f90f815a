#include "engines/md/forcefield/cell_builder.h"
#include "model/number_text.h"
#include "model/process_routines.h"

namespace forcefield {

namespace {

bool isBlank(const std::string& text) {
  return text.find_first_not_of(" \t") == std::string::npos;
}

void append(std::vector<std::string>& lines, std::initializer_list<std::string> more) {
  lines.insert(lines.end(), more);
}

void appendFailureCheck(std::vector<std::string>& lines, const std::string& file,
                        const std::string& error, const std::string& code) {
  // The pause leaves the message on screen before the window closes.
  append(lines, {"if [ ! -f " + file + " ]; then", "  echo \"Error : " + error + "\"", "  sleep 5",
                 "  exit " + code, "fi"});
}

// Open Babel's .gro carries its own residue names; the cell wants every atom in residue UNK.
void appendMol2Conversion(std::vector<std::string>& lines, const TMDMol& mol, const std::string& i,
                          const std::string& cygwinRoot) {
  const std::string m = "mol" + i;
  // Debian's obabel reads a second file name as another input, so the output is named by -O.
  lines.push_back("obabel -imol2 " + model::WinPathToCygwin(mol.Filename, cygwinRoot) +
                  " -ogro -O " + m + ".gro.ori");
  append(lines, {"set +v", "echo "});
  appendFailureCheck(lines, m + ".gro.ori", "Failed to execute openbabel.", "5");
  // Title and count as they are; in each atom line the residue number (columns 1-5) and the last
  // 34 columns (atom name, number, position) stay and the residue name between becomes UNK.
  append(lines, {"set -v", "head -n 2 " + m + ".gro.ori > " + m + ".gro",
                 "head -n -1 " + m + ".gro.ori | sed -n -e \"3,\\$p\" > " + m + ".gro.mid",
                 "cut -c1-5 " + m + ".gro.mid > " + m + ".gro.mid.1",
                 "sed -e \"s/^.*\\\\(..................................\\\\)\\$/UNK  \\\\1/g\" " +
                     m + ".gro.mid > " + m + ".gro.mid.2",
                 "paste --delimiters=\"\" " + m + ".gro.mid.1 " + m + ".gro.mid.2 >> " + m + ".gro",
                 "tail -n 1 " + m + ".gro.ori >> " + m + ".gro"});
}

// Line 2 of a .gro is its atom count.
std::string atomCountOf(const std::string& variable, const std::string& file) {
  return variable + "=`awk 'NR==2' " + file + "`";
}

}  // namespace

std::string GetOptEditconf(const CellBuildSettings& s) {
  std::string out = "-bt " + s.strBoxType;
  if (s.bDistance) return out + " -d " + s.strDistance;
  if (s.strBoxType == "triclinic")
    return out + " -box " + s.strBoxA + " " + s.strBoxB + " " + s.strBoxC + " -angles " +
           s.strAnglesBC + " " + s.strAnglesCA + " " + s.strAnglesAB;
  return out + " -box " + s.strBoxA;
}

std::string GetOptSolvate(const std::vector<TMDMol>& mols, int i, const CellBuildSettings& s) {
  const TMDMol& mol = mols.at(static_cast<std::size_t>(i));
  std::string out;
  if (mol.Name == "WATER") {
    if (s.strWaterModel == "TIP3P")
      out = "-cs tip3p.gro";
    else if (s.strWaterModel == "TIP4P")
      out = "-cs tip4p.gro";
    else if (s.strWaterModel == "TIP5P")
      out = "-cs tip5p.gro";
    else
      out = "-cs spc216.gro";
    if (!isBlank(mol.Nmol)) out += " -maxsol " + mol.Nmol;
    return out;
  }
  out = "-ci mol" + std::to_string(i) + ".gro";
  if (!isBlank(mol.Nmol)) out += " -nmol " + mol.Nmol;
  return out;
}

std::string GetNsite(const std::vector<TMDMol>& mols, int i, const CellBuildSettings& s) {
  const TMDMol& mol = mols.at(static_cast<std::size_t>(i));
  return mol.Name == "WATER" ? std::to_string(GetWaterSiteCount(s.strWaterModel)) : mol.Nsite;
}

std::vector<std::string> generateScriptLines(const std::vector<TMDMol>& mols,
                                             const CellBuildSettings& settings,
                                             const std::string& output) {
  std::vector<std::string> lines = {
      // Leftovers of an earlier build, GROMACS's #backup# files among them, go first.
      "#!/bin/bash", "set -v", "rm -rf gmx_tmp* posre_*.itp genion.log \\#*",
      "set +v",      "echo ",  "echo \"*********** Convert mol2 to gro and concatenate ********\"",
      "echo ",       "set -v"};
  bool anyFixed = false;
  for (std::size_t k = 0; k < mols.size(); ++k) {
    const TMDMol& mol = mols[k];
    const std::string i = std::to_string(k);
    // The molecule in the store, written as main.gro before the script runs.
    if (mol.Name == "[SOLUTE]")
      lines.push_back("cp main.gro mol" + i + ".gro");
    else if (mol.Name != "WATER")
      appendMol2Conversion(lines, mol, i, settings.cygwinRoot);
    // Randomly inserted species are added once the box exists; the others join the starting
    // coordinates as they stand.
    if (mol.bInsertRandom) continue;
    lines.emplace_back();
    if (!anyFixed) {
      lines.push_back("cp mol" + i + ".gro gmx_tmp.gro");
    } else {
      // Two .gro files joined: the counts added, both atom lists, and a box line that
      // editconf replaces.
      append(lines,
             {atomCountOf("n0", "gmx_tmp.gro"), atomCountOf("n1", "mol" + i + ".gro"),
              "natm=`expr $n1 + $n0`", "echo \"concatenated coordinate files\" > gmx_tmp_tmp.gro",
              "echo $natm >> gmx_tmp_tmp.gro",
              "head -n -1 gmx_tmp.gro | tail -n +3 >> gmx_tmp_tmp.gro",
              "head -n -1 mol" + i + ".gro | tail -n +3 >> gmx_tmp_tmp.gro",
              "echo \" 0.0 0.0 0.0\" >> gmx_tmp_tmp.gro", "cp gmx_tmp_tmp.gro gmx_tmp.gro"});
    }
    lines.emplace_back();
    anyFixed = true;
  }
  // editconf needs a file even when nothing is placed beforehand: one without atoms.
  if (!anyFixed)
    append(lines, {"set +v", "echo ", "echo \"*********** Make GRO File *************\"", "echo ",
                   "set -v", "cat > gmx_tmp.gro <<EOF", "gmx_tmp.gro created by Quorvalen", " 0",
                   " 0.0 0.0 0.0", "EOF"});
  append(lines,
         {"set +v", "echo ", "echo \"************* editconf ***************\"", "echo ", "echo ",
          "set -v", "gmx editconf -f gmx_tmp.gro -o gmx_tmp_box.gro " + GetOptEditconf(settings),
          "set +v", "echo "});
  appendFailureCheck(lines, "gmx_tmp_box.gro", "Failed to make simulation box with editconf.", "5");
  append(lines, {"set -v", "cp gmx_tmp_box.gro gmx_tmp_mdrun.gro", "set +v", "echo ",
                 "echo \"************** solvate ****************\"", "echo ", "set -v",
                 "cp -f gmx_tmp_box.gro gmx_tmp_water.gro"});
  for (std::size_t k = 0; k < mols.size(); ++k) {
    const TMDMol& mol = mols[k];
    if (!mol.bInsertRandom) continue;
    const int i = static_cast<int>(k);
    // Water fills the box from a solvent box; other species go in one by one, 100 tries each.
    const std::string tool =
        mol.Name == "WATER" ? "gmx solvate -cp" : "gmx insert-molecules -try 100 -f";
    append(lines, {"echo ", "rm -f gmx_tmp_water_tmp.gro",
                   tool + " gmx_tmp_water.gro -o gmx_tmp_water_tmp.gro " +
                       GetOptSolvate(mols, i, settings),
                   "set +v", "echo ", "echo "});
    appendFailureCheck(lines, "gmx_tmp_water_tmp.gro", "Failed to solvate.", "6");
    // The molecules added: the atoms added over the sites of one molecule.
    append(lines, {"set -v", atomCountOf("n0", "gmx_tmp_water.gro"),
                   atomCountOf("n1", "gmx_tmp_water_tmp.gro"), "n2=" + GetNsite(mols, i, settings),
                   "nmol=`expr \\( $n1 - $n0 \\) / $n2`"});
    // A count asked for but not reached fails the build rather than giving a thinner cell.
    if (model::StrToIntDef(mol.Nmol, 0) > 0)
      append(lines, {"set +v", "echo ", "if [ $nmol -lt " + mol.Nmol + " ]; then",
                     " echo \"Error : Only $nmol / " + mol.Nmol +
                         " molecules are inserted. Set lower density or larger box size.\"",
                     " sleep 5", " exit 7", "fi", "set -v"});
    append(lines, {"mv -f gmx_tmp_water_tmp.gro gmx_tmp_water.gro",
                   "cp gmx_tmp_water.gro gmx_tmp_mdrun.gro"});
  }
  append(lines, {"cp gmx_tmp_mdrun.gro " + model::WinPathToCygwin(output, settings.cygwinRoot),
                 "set +v", "echo \"***************************************\"",
                 "echo \"***       BUILDING CELL END         ***\"",
                 "echo \"***************************************\"", "exit 0"});
  return lines;
}

}  // namespace forcefield
