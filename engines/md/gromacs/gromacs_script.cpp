#include "engines/md/gromacs/gromacs_script.h"

#include <initializer_list>

#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_routines.h"
#include "model/run_time_text.h"

namespace gromacs {

namespace {

using Lines = std::vector<std::string>;

void add(Lines& out, std::initializer_list<std::string> lines) {
  out.insert(out.end(), lines.begin(), lines.end());
}

// Lines of a text whose lines end with CR LF (a last line without one counts too).
Lines textLines(const std::string& text) {
  Lines lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += text[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A here-document delimiter that no line of the body equals, so free text can never end it
// early and run the rest as commands. Quoted, so the shell expands nothing inside.
std::string delimiterFor(const Lines& body) {
  std::string delimiter = "EOF";
  for (int n = 1;; ++n) {
    bool clash = false;
    for (const std::string& l : body) clash = clash || l == delimiter;
    if (!clash) return delimiter;
    delimiter = "EOF_" + std::to_string(n);
  }
}

void hereDocument(Lines& out, const std::string& target, const Lines& body) {
  const std::string delimiter = delimiterFor(body);
  out.push_back("cat > " + target + " <<'" + delimiter + "'");
  out.insert(out.end(), body.begin(), body.end());
  out.push_back(delimiter);
}

// One word for bash, whatever the name holds; ordinary names stay as they are.
std::string word(const std::string& text, const std::string& cygwinRoot) {
  return model::WinPathToCygwin(text, cygwinRoot);
}

void failure(Lines& out, const std::string& message, int code, const std::string& indent = " ") {
  // The pause keeps the message on screen before a terminal window closes.
  add(out, {indent + "echo \"" + message + "\"", indent + "sleep 5",
            indent + "exit " + std::to_string(code)});
}

struct Names {
  std::string gmx, gmxMpi, base, threads, procs;
  std::string cygwinRoot;  // the Cygwin folder the script's bash sees the paths from
};

void banner(Lines& out, const std::string& title) {
  add(out, {"echo ", "echo \"" + title + "\"", "echo "});
}

void mdpFile(Lines& out, const GromacsKeywords& k) {
  out.push_back("set -v");
  hereDocument(out, "gmx_tmp.mdp", textLines(k.GetSettingMDP()));
  out.push_back("set +v");
}

void topHead(Lines& out, const GromacsKeywords& k, bool withSolute) {
  Lines body = textLines(k.GetTopInclude());
  add(body, {"", "[ system ]", "gmx_tmp", "", "[ molecules ]", " ; Compound        nmols"});
  if (withSolute) body.push_back(" gmx_tmp          1");
  out.push_back("set -v");
  hereDocument(out, "gmx_tmp.top", body);
  out.push_back("set +v");
}

// A command whose exit status the check below it tests, with the files it must have made: $?
// is read before anything else runs ("set +v" itself succeeds and would reset it).
void checked(Lines& out, const std::string& command, std::initializer_list<std::string> files) {
  std::string test = "if [ $rc -ne 0";
  for (const std::string& file : files) test += " -o ! -f " + file;
  add(out, {command, "rc=$?", "set +v", test + " ]; then"});
}
void checked(Lines& out, const std::string& command, const std::string& file) {
  if (file.empty())
    checked(out, command, std::initializer_list<std::string>{});
  else
    checked(out, command, {file});
}

// Residue names of water and of the ions GROMACS knows (its residuetypes.dat, with CHARMM's
// names): hetero groups that are no ligand.
constexpr const char* kWaterResidues = "SOL WAT HOH OHH TIP T3P T4P T5P T3H TIP3 TIP4 SPC DOD H2O";
constexpr const char* kIonResidues =
    "K NA CA MG CL ZN CU1 CU LI NA+ RB CS F CL- BR I OH Cal IB+ SOD POT CLA CAL MN FE FE2 CO NI CD";

// The ligand's records (and the CONECT records among its atoms) to gmx_tmp_ligand.pdb, the rest
// (protein, crystal waters, ions, TER) to the protein's file, then the ligand to MOL2 with
// hydrogens, which acpype needs.
void ligandSplit(Lines& out, const GromacsKeywords& k) {
  out.push_back("set +v");
  banner(out, "***** Dividing PDB and protonate ******");
  // Residue names sit in columns 18-21, serials in 7-11 and CONECT's partners every 5 columns.
  add(out,
      {"set -v", "rm -f gmx_tmp_protein.pdb gmx_tmp_ligand.pdb gmx_tmp.mol2",
       "awk -v pick=\"" + model::Trim(k.GetLigandResidue()) + "\" -v water=\"" + kWaterResidues +
           "\" -v ion=\"" + kIonResidues + "\" '",
       " BEGIN { n = split(pick, p, \" \"); for (i = 1; i <= n; i++) want[p[i]] = 1",
       "  m = split(water, w, \" \"); for (i = 1; i <= m; i++) solvent[w[i]] = 1",
       "  m = split(ion, q, \" \"); for (i = 1; i <= m; i++) solvent[q[i]] = 1",
       "  print \"REMARK    PROTEIN\" > \"gmx_tmp_protein.pdb\"",
       "  print \"REMARK    LIGAND\" > \"gmx_tmp_ligand.pdb\" }",
       " /^(ATOM  |HETATM)/ { r = substr($0, 18, 4); gsub(/ /, \"\", r)",
       "  lig = n ? (r in want) : (substr($0, 1, 6) == \"HETATM\" && !(r in solvent))",
       "  if (lig) { ligand[substr($0, 7, 5) + 0] = 1; nlig++; print > \"gmx_tmp_ligand.pdb\" }",
       "  else print > \"gmx_tmp_protein.pdb\"; next }",
       " /^TER/ { print > \"gmx_tmp_protein.pdb\"; next }",
       " /^CONECT/ { for (c = 7; c <= 27; c += 5) { f = substr($0, c, 5)",
       "   if (f ~ /[0-9]/ && !((f + 0) in ligand)) next }", "  print > \"gmx_tmp_ligand.pdb\" }",
       " END { print \"END\" > \"gmx_tmp_protein.pdb\"; print \"END\" > \"gmx_tmp_ligand.pdb\"",
       "  exit (nlig > 0 ? 0 : 1) }' gmx_tmp.pdb"});
  add(out, {"rc=$?", "set +v", "if [ $rc -ne 0 ]; then"});
  failure(out, "Error : No ligand residue found.", 13);
  // Open Babel exits 0 whether or not it wrote anything: the file itself is the check.
  add(out, {"fi", "set -v", "obabel -ipdb gmx_tmp_ligand.pdb -omol2 -O gmx_tmp.mol2 -h", "set +v",
            "if ! grep -q \"@<TRIPOS>ATOM\" gmx_tmp.mol2 2>/dev/null; then"});
  failure(out, "Error : Failed to convert the ligand to MOL2 with obabel.", 13);
  add(out, {"fi", "set -v", "mv gmx_tmp_protein.pdb gmx_tmp.pdb"});
}

// The ligand joined to pdb2gmx's protein: its atom types behind the force field's, its
// molecule type (restrained under POSRES) before the waters, and its molecule first, ahead of
// the protein's, in the topology and the structure alike. First, because genion takes only a
// continuous run of water: behind the protein the ligand would split the crystal waters off
// the box's.
void ligandJoin(Lines& out, const Names& n) {
  banner(out, "********* Rebuilding TOP Files ********");
  // genrestr asks for the group on stdin: 0 is the whole ligand; the force constants are
  // kJ/mol/nm².
  out.push_back("set -v");
  checked(out,
          "echo 0 | " + n.gmx +
              " genrestr -f gmx_tmp_ligand.gro -o posre_gmx_tmp_ligand.itp -fc 1000 1000 1000",
          "posre_gmx_tmp_ligand.itp");
  failure(out, "Error : Failed to make the ligand's position restraints with genrestr.", 3);
  // pdb2gmx writes a chain's molecule type into the .top for one chain and into an .itp of its
  // own for each of several, so the anchors are the force field's include and the water's
  // (or the system section), present in either layout.
  add(out,
      {"fi", "set -v",
       R"(awk '/\[ moleculetype \]/{exit} {print}' gmx_tmp_ligand.itp > gmx_tmp_ligand_1.itp)",
       R"(awk '/\[ moleculetype \]/{f=1} f' gmx_tmp_ligand.itp > gmx_tmp_ligand_2.itp)",
       "mv gmx_tmp.top gmx_tmp_protein.top",
       R"(awk '{ if (!t && /^#include ".*forcefield\.itp"/) { print; print "#include \"gmx_tmp_ligand_1.itp\""; t = 1; next })",
       R"(  if (!m && (/^; Include water topology/ || /^\[ *system *\]/)) { print "#include \"gmx_tmp_ligand_2.itp\"")",
       R"(   print "#ifdef POSRES"; print "#include \"posre_gmx_tmp_ligand.itp\""; print "#endif"; print ""; m = 1 })",
       R"(  if (/^\[ *molecules *\]/) s = 1)",
       R"(  else if (s == 1 && !/^ *(;|$)/) { print "gmx_tmp             1"; s = 2 })",
       R"(  print } END { if (!t || !m || s != 2) exit 1 }' gmx_tmp_protein.top > gmx_tmp.top)",
       "rc=$?", "set +v", "if [ $rc -ne 0 ]; then"});
  failure(out, "Error : Failed to add the ligand to the topology of pdb2gmx.", 4);
  out.push_back("fi");
  banner(out, "********* Rebuilding GRO Files ********");
  // A .gro holds a title, the atom count and the box line besides its atoms: hence minus 3.
  add(out, {"set -v", R"(NATOM_LIG=`wc -l gmx_tmp_ligand.gro | awk "{print \\$1 - 3}"`)",
            R"(NATOM_PRO=`wc -l gmx_tmp.gro | awk "{print \\$1 - 3}"`)",
            "echo \"NATOM_PRO:\" $NATOM_PRO", "echo \"NATOM_LIG:\" $NATOM_LIG",
            "mv gmx_tmp.gro gmx_tmp_protein.gro", "head -n 1 gmx_tmp_protein.gro > gmx_tmp.gro",
            "echo `expr $NATOM_PRO + $NATOM_LIG` >> gmx_tmp.gro",
            R"(sed -n -e "3,\$p" gmx_tmp_ligand.gro | head -n $NATOM_LIG >> gmx_tmp.gro)",
            R"(sed -n -e "3,\$p" gmx_tmp_protein.gro | head -n $NATOM_PRO >> gmx_tmp.gro)",
            "tail -n 1 gmx_tmp_protein.gro >> gmx_tmp.gro", "set +v"});
}

void buildingPath(Lines& out, const GromacsKeywords& k, const Names& n,
                  const std::string& inputfile, int mode, const std::string& appFolder,
                  bool mergeChains) {
  const std::string work = word(n.base + "_gmx_tmp", n.cygwinRoot);
  // A failed cd would run the clean-up below in the user's own folder.
  // An earlier run's files go first, GROMACS's #backup# copies among them.
  add(out, {"mkdir -p " + work, "cd       " + work + " || exit 1",
            "rm -rf gmx_tmp* posre.itp genion.log mdout.mdp \\#*"});
  if (k.DoAcpype() || k.DoPdb2gmx()) {
    const std::string f = k.DoPdb2gmx() ? "gmx_tmp.pdb" : "gmx_tmp.mol2";
    add(out, {"cp ../" + word(model::ExtractFileName(inputfile), n.cygwinRoot) + " " + f,
              "chmod 644 " + f, "set +v", "if [ ! -f " + f + " ]; then"});
    failure(out, "Error : Failed copy input file.", 1);
    add(out, {"fi", "set -v"});
  }
  if (k.DoLigandCalc()) ligandSplit(out, k);
  if (k.DoAcpype() || k.DoLigandCalc()) {
    out.push_back("set +v");
    banner(out, "*************** Acpype ****************");
    out.push_back("set -v");
    checked(out, "acpype.py -i gmx_tmp.mol2 " + k.GetOptAcpype(),
            "gmx_tmp.acpype/gmx_tmp_GMX.itp -o ! -f gmx_tmp.acpype/gmx_tmp_GMX.gro");
    failure(out, "Error : Failed to make top file with acpype.", 2);
    // With a protein, acpype's files go only to the ligand's names: under the names pdb2gmx
    // writes they would pass its checks had it failed. acpype names the molecule gmx_tmp_GMX;
    // the rest of the script calls it gmx_tmp.
    const std::string itp = k.DoLigandCalc() ? "gmx_tmp_ligand.itp" : "gmx_tmp.itp",
                      gro = k.DoLigandCalc() ? "gmx_tmp_ligand.gro" : "gmx_tmp.gro";
    add(out, {"fi", "set -v", "cp -f gmx_tmp.acpype/gmx_tmp_GMX.gro " + gro,
              "sed -i -e \"s/gmx_tmp_GMX/gmx_tmp/g\" " + gro});
    if (k.DoUserItp()) {
      out.push_back("cp -f " + word(k.GetUserItp(), n.cygwinRoot) + " " + itp);
    } else if (k.GetForceField() == "oplsaa") {
      add(out, {"cp -f gmx_tmp.acpype/gmx_tmp_GMX_OPLS.itp " + itp,
                "sed -i -e \"s/gmx_tmp_GMX/gmx_tmp/g\" " + itp,
                R"(sed -i -e "s/\(.\);\(.*;\)/\1 \2/" )" + itp});
    } else {
      add(out, {"cp -f gmx_tmp.acpype/gmx_tmp_GMX.itp " + itp,
                "sed -i -e \"s/gmx_tmp_GMX/gmx_tmp/g\" " + itp});
    }
    if (!k.DoLigandCalc()) {
      add(out, {"cp -f gmx_tmp.itp gmx_tmp_ligand.itp", "cp -f gmx_tmp.gro gmx_tmp_ligand.gro",
                "set +v"});
      banner(out, "*********** Make TOP File *************");
      topHead(out, k, true);
    } else {
      out.push_back("set +v");
    }
  }
  if (k.DoPdb2gmx() || k.DoLigandCalc()) {
    banner(out, "************** pdb2gmx ****************");
    add(out, {"echo ", "set -v", "rm -f gmx_tmp.gro gmx_tmp.top"});
    checked(out,
            n.gmx + " pdb2gmx -o gmx_tmp.gro -p gmx_tmp.top -f gmx_tmp.pdb " +
                k.GetOptPdb2gmx(mergeChains),
            "gmx_tmp.gro");
    failure(out, "Error : Failed to make the gro file with pdb2gmx.", 3);
    add(out, {"fi", "if [ ! -f gmx_tmp.top ]; then"});
    failure(out, "Error : Failed to make the topology file with pdb2gmx.", 4);
    out.push_back("fi");
  }
  if (k.DoLigandCalc()) ligandJoin(out, n);
  if (k.DoNoSolute()) {
    banner(out, "*********** Make GRO File *************");
    out.push_back("set -v");
    hereDocument(out, "gmx_tmp.gro", {"gmx_tmp.gro created by Quorvalen", " 0", " 0.0 0.0 0.0"});
    out.push_back("set +v");
    banner(out, "*********** Make TOP File *************");
    topHead(out, k, false);
  }
  banner(out, "************* editconf ***************");
  add(out, {"echo ", "set -v", "rm -f gmx_tmp_box.gro"});
  checked(out, n.gmx + " editconf -f gmx_tmp.gro -o gmx_tmp_box.gro " + k.GetOptEditconf(),
          "gmx_tmp_box.gro");
  failure(out, "Error : Failed to make simulation box with editconf.", 5);
  out.push_back("fi");
  banner(out, "************** solvate ****************");
  add(out, {"set -v", "cp -f gmx_tmp_box.gro gmx_tmp_water.gro", "set +v"});
  // The solute's include line: a solvent's includes are placed around it.
  const std::string anchor =
      k.DoNoSolute() ? R"(;include \"gmx_tmp.itp\")" : R"(#include \"gmx_tmp.itp\")";
  const std::string app = word(model::IncludeTrailingPathDelimiter(appFolder), n.cygwinRoot);
  for (int i = 1; i <= 4; ++i) {
    const int kind = k.DoSolvateInsertMolecules(i);
    if (kind == 0) continue;
    const std::string r = k.GetSolventResidue(i), count = k.GetNmol(i);
    add(out, {"echo ", "set -v", "rm -f gmx_tmp_water_tmp.gro"});
    if (kind == 2) {
      // A local run takes the solvent files from the program's library; a remote one finds them
      // copied beside its input.
      if (mode == 0)
        add(out, {"cp -f " + app + "gmx_solvent/" + r + ".gro .",
                  "cp -f " + app + "gmx_solvent/" + r + ".itp .",
                  "cp -f " + app + "gmx_solvent/" + r + "_OPLS.itp ."});
      else
        out.push_back("cp -f ../" + r + "* .");
    }
    checked(out,
            kind == 1 ? n.gmx +
                            " solvate -p gmx_tmp.top -cp gmx_tmp_water.gro -o "
                            "gmx_tmp_water_tmp.gro " +
                            k.GetOptSolvate(i)
                      : n.gmx +
                            " insert-molecules -try 100 -f gmx_tmp_water.gro -o "
                            "gmx_tmp_water_tmp.gro " +
                            k.GetOptSolvate(i),
            "gmx_tmp_water_tmp.gro");
    failure(out, "Error : Failed to solvate.", 6);
    add(out, {"fi", "set -v"});
    // Water's topology comes with the force field's water model, so nothing is included for it.
    if (r == "SOL") {
      add(out, {"mv -f gmx_tmp_water_tmp.gro gmx_tmp_water.gro", "set +v"});
      continue;
    }
    // Line 2 of a .gro is its atom count: the atoms added over those of one molecule.
    add(out, {"n0=`awk 'NR==2' gmx_tmp_water.gro`", "n1=`awk 'NR==2' gmx_tmp_water_tmp.gro`",
              "n2=`awk 'NR==2' " + r + ".gro`", R"(nmol=`expr \( $n1 - $n0 \) / $n2`)"});
    int wanted = 0;
    if (model::TryStrToInt(model::Trim(count), wanted) && wanted > 0) {
      add(out, {"if [ $nmol -lt " + std::to_string(wanted) + " ]; then"});
      failure(out, "Error : Only $nmol/" + std::to_string(wanted) + " molecules are inserted.", 7);
      out.push_back("fi");
    }
    if (k.GetForceField() == "oplsaa") {
      out.push_back("sed -i -e \"s:" + anchor + ":" + anchor + "\\n#include \\\"" + r +
                    "_OPLS.itp\\\":g\" gmx_tmp.top");
    } else {
      // The molecule type once, after the solute's; its atom types (everything before the
      // first [ moleculetype ]) ahead of the solute's, where grompp wants every atom type.
      // awk rather than sed's "1,/re/", whose end is never the first line: a file that opens
      // with its [ moleculetype ] would go whole into the atom-type part.
      add(out, {"awk '/\\[ moleculetype \\]/{exit} {print}' " + r + ".itp > " + r + "_1.itp",
                "awk '/\\[ moleculetype \\]/{f=1} f' " + r + ".itp > " + r + "_2.itp",
                "sed -i -e \"s:" + anchor + ":#include \\\"" + r + "_1.itp\\\"\\n" + anchor +
                    "\\n#include \\\"" + r + "_2.itp\\\":g\" gmx_tmp.top"});
    }
    // Each solvent adds its own [ molecules ] line with the count actually inserted.
    add(out, {"echo \"" + r + " $nmol\"  >> gmx_tmp.top",
              "mv -f gmx_tmp_water_tmp.gro gmx_tmp_water.gro", "set +v"});
  }
  banner(out, "********** Make MDP File *************");
  mdpFile(out, k);
  banner(out, "************** grompp ****************");
  add(out, {"set -v", "cp -f gmx_tmp_water.gro gmx_tmp_grompp.gro", "set +v", "echo ", "set -v",
            "rm -f gmx_tmp.tpr"});
  const std::string grompp =
      n.gmx + " grompp -f gmx_tmp.mdp -c gmx_tmp_grompp.gro -p gmx_tmp.top -o gmx_tmp.tpr ";
  if (!k.DoGenion()) {
    checked(out, grompp + k.GetOptGrompp(), "gmx_tmp.tpr");
    failure(out, "Error : Failed to make the TPR file with grompp.", 8);
    out.push_back("fi");
  } else {
    // Before genion the system may still carry the charge the ions are there to take away,
    // and grompp warns of that; of its warnings that one alone is let through here, the final
    // grompp below has the user's own limit.
    add(out, {grompp + "-maxwarn 1 2>&1 | tee gmx_tmp_grompp.log", "rc=${PIPESTATUS[0]}", "set +v",
              "if [ $rc -ne 0 -o ! -f gmx_tmp.tpr ]; then"});
    failure(out, "Error : Failed to make the TPR file with grompp.", 8);
    add(out, {"fi",
              "if [ `grep -c \"^WARNING [0-9]\" gmx_tmp_grompp.log` -gt `grep -c "
              "\"system with net charge\" gmx_tmp_grompp.log` ]; then",
              " rm -f gmx_tmp.tpr"});
    failure(out, "Error : grompp warned of more than the net charge genion is to remove.", 8);
    out.push_back("fi");
  }
  if (!k.DoGenion()) {
    add(out, {"set -v", "cp -f gmx_tmp.tpr gmx_tmp_mdrun.tpr", "set +v"});
    return;
  }
  banner(out, "************** genion ****************");
  // genion asks for the group to replace on stdin.
  add(out, {"set -v", "rm -f gmx_tmp_ion.gro"});
  checked(out,
          "echo " + k.GetReplacedSolvent() + " | " + n.gmx +
              " genion -s gmx_tmp.tpr -o gmx_tmp_ion.gro -p gmx_tmp.top " + k.GetOptGenion(),
          "gmx_tmp_ion.gro");
  failure(out, "Error : Failed to add ion with genion.", 9);
  out.push_back("fi");
  banner(out, "************** grompp ****************");
  add(out, {"echo ", "set -v", "rm -f gmx_tmp_ion.tpr"});
  checked(out,
          n.gmx + " grompp -f gmx_tmp.mdp -c gmx_tmp_ion.gro -p gmx_tmp.top -o gmx_tmp_ion.tpr " +
              k.GetOptGrompp(),
          "gmx_tmp_ion.tpr");
  failure(out, "Error : Failed to make the TPR file with grompp.", 10);
  add(out, {"fi", "set -v", "cp -f gmx_tmp_ion.tpr gmx_tmp_mdrun.tpr", "set +v"});
}

void rescaleVelocities(Lines& out, const GromacsKeywords& k) {
  banner(out, "********** Rescale Velocities *************");
  // Velocities scale with the square root of the temperature; in a .gro line they start at
  // column 45, after the residue, atom and coordinate fields.
  // gmx energy prints its list of terms on stderr; 0 ends the choice without taking one.
  add(out,
      {"set -v",
       "echo 0 | gmx energy -f gmx_tmp_mdrun.edr 2> g_energy.out ",
       "if [ `grep Temperature g_energy.out | wc -l` -eq 1 ]; then",
       R"(  IDXTEMP=`grep Temperature g_energy.out | sed -e 's/^.* \([0-9]\+\) \+Temperature.*$/\1/g'`)",
       "  TEMP1=`echo $IDXTEMP | gmx energy -f gmx_tmp_mdrun.edr 2>&1 | grep Temperature | "
       "tail -n 1 | awk '{printf(\"%f\",$2)}'`",
       "  TEMP0=" + k.GetTempRescale(),
       "  TFACTOR=`echo \"sqrt(${TEMP0}/${TEMP1})\" | bc -l`",
       "  set +v",
       "  echo \"Target temperature:\" $TEMP0",
       "  echo \"Temperature at the final step of the last run:\" $TEMP1",
       "  echo \"Scaling factor for velocity:\" $TFACTOR",
       "  set -v",
       "  head -n -1 gmx_tmp_mdrun.gro | sed -n -e '3,$p' | cut -c45- | awk -v F=$TFACTOR "
       "'{printf(\"%8.4f%8.4f%8.4f\\n\",$1*F,$2*F,$3*F);}' > gmx_tmp_mdrun_vr_vel.d",
       "  head -n -1 gmx_tmp_mdrun.gro | sed -n -e '3,$p' | cut -c1-44 > "
       "gmx_tmp_mdrun_vr_pos.d",
       "  head -n 2 gmx_tmp_mdrun.gro > gmx_tmp_mdrun_vr.gro",
       "  paste --delimiters=\"\" gmx_tmp_mdrun_vr_pos.d gmx_tmp_mdrun_vr_vel.d >> "
       "gmx_tmp_mdrun_vr.gro",
       "  tail -n 1 gmx_tmp_mdrun.gro >> gmx_tmp_mdrun_vr.gro",
       "  mv gmx_tmp_mdrun.gro gmx_tmp_mdrun.gro.bak",
       "  mv gmx_tmp_mdrun_vr.gro gmx_tmp_mdrun.gro",
       "fi",
       "set +v"});
}

void rescaleBox(Lines& out) {
  banner(out, "********** Rescale Box Size *************");
  add(out, {"set -v", "echo 0 | gmx energy -f gmx_tmp_mdrun.edr 2> g_energy.out ",
            "if [ `grep Box-X g_energy.out | wc -l` -eq 1 ]; then"});
  const char* const axes[][3] = {{"X", "x", "1"}, {"Y", "y", "2"}, {"Z", "z", "3"}};
  for (const auto& axis : axes) {
    const std::string X = axis[0], n = axis[2];
    // "Box-X" then 0: the term by name, then the end of the choice.
    add(out, {"  L" + X + "1=`echo -e \"Box-" + X +
                  "\\n0\" | gmx energy -f gmx_tmp_mdrun.edr 2>&1 | grep Box-" + X +
                  " | tail -n 1 | awk '{printf(\"%f\",$2)}'`",
              "  L" + X + "0=`tail -n 1 gmx_tmp_mdrun.gro | awk '{print $" + n + "}'`",
              "  " + X + "FACTOR=`echo \"${L" + X + "1}/${L" + X + "0}-1\" | bc -l`"});
  }
  out.push_back("  set +v");
  for (const auto& axis : axes) {
    const std::string X = axis[0], x = axis[1];
    add(out, {"  echo \"Target L" + x + ":\" $L" + X + "1",
              "  echo \"L" + x + " at the final step of the last run:\" $L" + X + "0",
              "  echo \"Scaling factor for " + x + ":\" $" + X + "FACTOR"});
  }
  // Each residue moves as a whole, by its first atom's wrapped position times the factor.
  add(out,
      {"  set -v",
       "  head -n -1 gmx_tmp_mdrun.gro | sed -n -e '3,$p' | cut -c1-44 | awk -v LX0=$LX0 -v "
       "LY0=$LY0 -v LZ0=$LZ0 -v XF=$XFACTOR -v YF=$YFACTOR -v ZF=$ZFACTOR "
       "'BEGIN{RESOLD=-1;}{RESID=substr($0,1,5);x0=substr($0,21,8)+0;y0=substr($0,29,8)+0;"
       "z0=substr($0,37,8)+0;if(RESID!=RESOLD){x=x0; while(x>=LX0) x-=LX0;  while(x<0) x+=LX0; "
       "dx=x*XF;y=y0; while(y>=LY0) y-=LY0;  while(y<0) y+=LY0; dy=y*YF;z=z0; while(z>=LZ0) "
       "z-=LZ0;  while(z<0) z+=LZ0; dz=z*ZF;};RESOLD=RESID;printf(\"%8.3f%8.3f%8.3f\\n\",x0+dx,"
       "y0+dy,z0+dz);}' > gmx_tmp_mdrun_br_right.d",
       "  head -n -1 gmx_tmp_mdrun.gro | sed -n -e '3,$p' | cut -c1-20 > gmx_tmp_mdrun_br_left.d",
       "  head -n 2 gmx_tmp_mdrun.gro > gmx_tmp_mdrun_br.gro",
       "  paste --delimiters=\"\" gmx_tmp_mdrun_br_left.d gmx_tmp_mdrun_br_right.d >> "
       "gmx_tmp_mdrun_br.gro",
       "  awk -v X=$LX1 -v Y=$LY1 -v Z=$LZ1 'BEGIN{printf(\"%10.5f%10.5f%10.5f\\n\",X,Y,Z);}' >> "
       "gmx_tmp_mdrun_br.gro",
       "  mv gmx_tmp_mdrun.gro gmx_tmp_mdrun.gro.bak",
       "  mv gmx_tmp_mdrun_br.gro gmx_tmp_mdrun.gro", "fi", "set +v"});
}

void continuationPath(Lines& out, const GromacsKeywords& k, const Names& n) {
  const std::string work = word(n.base + "_gmx_tmp", n.cygwinRoot);
  // A frame's own topology and structure, chosen in the window, start the run.
  if (!k.DoExtend() && k.UseFrameForceField())
    add(out, {"mkdir -p " + work,
              "cp " + word(k.controls.frameTop, n.cygwinRoot) + " " + work + "/gmx_tmp.top",
              "cp " + word(k.controls.frameGro, n.cygwinRoot) + " " + work + "/gmx_tmp_mdrun.gro",
              "cp " + word(k.controls.frameGro, n.cygwinRoot) + " " + work + "/input.gro"});
  out.push_back("if [ ! -d " + work + " ]; then");
  failure(out, "Error : Failed to enter the working folder.", 11);
  add(out, {"fi", "set -v", "cd " + work + " || exit 11"});
  // The last run's trajectory and energies are kept, to join the new part onto afterwards.
  if (k.DoConcat())
    add(out, {"cp gmx_tmp_mdrun.trr gmx_tmp_mdrun_last.trr",
              "cp gmx_tmp_mdrun.edr gmx_tmp_mdrun_last.edr"});
  out.push_back("set +v");
  banner(out, "********** Make MDP File *************");
  mdpFile(out, k);
  if (k.DoRescaleVelBeforeRun()) rescaleVelocities(out, k);
  if (k.DoRescaleBoxBeforeRun()) rescaleBox(out);
  banner(out, "********** Make MDP File *************");
  mdpFile(out, k);
  // Going on from the last state: mdrun's checkpoint holds the last step's coordinates and
  // velocities, which a .trr frame need not (it keeps velocities only every nstvout steps).
  const bool fromLastState =
      k.DoExtend() && !k.DoGenVel() && !k.DoRescaleVelBeforeRun() && !k.DoRescaleBoxBeforeRun();
  banner(out, "************** grompp ****************");
  add(out, {"rm -f gmx_tmp_mdrun.tpr", "set -v",
            n.gmx + " grompp -f gmx_tmp.mdp -c gmx_tmp_mdrun.gro " +
                (fromLastState ? "-t gmx_tmp_mdrun.cpt -e gmx_tmp_mdrun.edr " : "") +
                "-p gmx_tmp.top -o gmx_tmp_mdrun.tpr " + k.GetOptGrompp(),
            "rc=$?", "set +v", "if [ $rc -ne 0 -o ! -f gmx_tmp_mdrun.tpr ]; then", " echo "});
  failure(out, "Error : Failed to make the TPR file with grompp.", 12);
  add(out, {"fi", "echo "});
  if (fromLastState) {
    add(out,
        {"cp -f gmx_tmp_mdrun.tpr gmx_tmp_mdrun_novel.tpr",
         "gmx convert-tpr -s gmx_tmp_mdrun_novel.tpr -o gmx_tmp_mdrun.tpr -nsteps " + k.GetNsteps(),
         "if [ $? -ne 0 -o ! -f gmx_tmp_mdrun.tpr ]; then"});
    failure(out, "Error : Failed to make the TPR file with grompp.", 12);
    out.push_back("fi");
  }
}

}  // namespace

std::vector<std::string> GetRemoteScriptHeader(int mode, int procs, int threads) {
  Lines out;
  if (mode == 1)
    add(out, {"#PBS -l nodes=0" + std::to_string(procs) + ":ppn=" + std::to_string(threads),
              "cd $PBS_O_WORKDIR", "uniq $PBS_NODEFILE > hostfile"});
  if (mode == 2)
    add(out, {"#BSUB -n " + std::to_string(procs * threads),
              "#BSUB -R span[ptile=" + std::to_string(threads) + "]"});
  // Grid Engine runs a job script with the queue's shell and ignores its "#!" line (its default
  // shell_start_mode): these scripts are bash's.
  if (mode == 3) add(out, {"#$ -S /bin/bash", "#$ -cwd", "#$ -V"});
  out.push_back("");
  return out;
}

void CheckScriptWords(const GromacsKeywords& k) {
  const GromacsSettings& s = k.settings;
  const std::pair<const char*, std::string> words[] = {
      {"net charge", k.controls.chargeText},
      {"ligand residue", s.strLigandResidue},
      {"force field", s.strForceField},
      {"water model", s.strWaterModel},
      {"box type", s.strBoxType},
      {"distance", s.strDistance},
      {"box", s.strBoxA + s.strBoxB + s.strBoxC},
      {"box angles", s.strAnglesBC + s.strAnglesCA + s.strAnglesAB},
      {"solvent", s.strSolvent[0] + s.strSolvent[1] + s.strSolvent[2] + s.strSolvent[3]},
      {"maxsol/nmol", s.strNmol[0] + s.strNmol[1] + s.strNmol[2] + s.strNmol[3]},
      {"concentration", s.strConcentration},
      {"positive ion", s.strPositiveionSelect + s.strPositiveionNumber},
      {"negative ion", s.strNegativeionSelect + s.strNegativeionNumber},
      {"replaced solvent", s.strReplaced},
      {"nsteps", s.strNsteps},
      {"MPI Processes", s.strProcs},
      {"Threads", s.strThreads},
      {"maxwarn", s.strMaxwarn},
      {"rescale temperature", k.controls.tempRescale},
  };
  for (const auto& [name, text] : words)
    if (!IsOptionWord(text))
      throw UnsafeSettingError("ERROR: the " + std::string(name) +
                               " holds characters a GROMACS command cannot take: " + text);
}

std::vector<std::string> MakeScriptLines(const GromacsKeywords& k, const std::string& inputfile,
                                         int mode, const std::string& appFolder,
                                         const std::string& cygwinRoot, bool mergeChains,
                                         const std::string& runName) {
  CheckScriptWords(k);
  Names n;
  n.cygwinRoot = cygwinRoot;
  n.gmx = "gmx" + k.GetGroExeSuffix();
  n.gmxMpi = "gmx_mpi" + k.GetGroExeSuffix();
  n.base = runName.empty() ? model::GetBaseName(inputfile) : runName;
  n.threads = k.GetThreads();
  n.procs = k.GetProcs();
  Lines out = {"#!/bin/bash"};
  int procs = 1, threads = 1;
  (void)model::TryStrToInt(model::Trim(n.procs), procs);
  (void)model::TryStrToInt(model::Trim(n.threads), threads);
  const Lines header = GetRemoteScriptHeader(mode, procs, threads);
  out.insert(out.end(), header.begin(), header.end());
  // "set -v" echoes each command into the run's log; messages are printed with it off.
  out.push_back("set -v");
  // The old folder is copied to the first free numbered name, up to 100.
  if (k.DoBackup())
    add(out, {"dir=" + word(n.base + "_gmx_tmp", n.cygwinRoot), "if [ -d \"$dir\" ];", "then",
              "  for i in `seq 1 100`;", "  do", "    if [ ! -d \"$dir$i\" ];", "    then",
              "      set -v", "      cp -r \"$dir\" \"$dir$i\";", "      set +v", "      break",
              "    fi", "  done", "fi", ""});
  add(out, {"set +v", "echo \"***************************************\"",
            "echo \"***         GROMACS START           ***\"",
            "echo \"***************************************\"", "set -v"});
  if (k.DoExtend() || k.UseFrameForceField())
    continuationPath(out, k, n);
  else
    buildingPath(out, k, n, inputfile, mode, appFolder, mergeChains);

  banner(out, "************** mdrun *****************");
  // -nt: one process with threads, as mdrun runs here without an MPI launcher.
  std::string mdrun =
      n.gmx + " mdrun -deffnm gmx_tmp_mdrun -nt " + n.threads + " " + k.GetOptMdrun();
  // Modes 1 to 3 are PBS, LSF and Grid Engine, whose nodes take MPI processes.
  if (mode >= 1 && mode <= 3 && k.DoMPI()) {
    const std::string launcher = mode == 1   ? "mpirun -f ../hostfile -n " + n.procs
                                 : mode == 2 ? "mpirun.lsf "
                                             : "mpirun -n " + n.procs;
    mdrun = launcher + " " + n.gmxMpi + " mdrun -deffnm gmx_tmp_mdrun -ntomp " + n.threads + " " +
            k.GetOptMdrun();
  }
  out.push_back("set -v");
  checked(out, mdrun, "");
  add(out, {" echo"});
  failure(out, "Error : Failed to run Gromacs with mdrun.", 11);
  out.push_back("fi");
  // Logs stay with LF line ends here: no unix2dos.
  add(out, {"echo", "echo"});

  banner(out, "************** editconf **************");
  add(out,
      {"for GROFILE in gmx_tmp_*.gro", "do", " PDBFILE=${GROFILE%gro}pdb",
       " echo \"" + n.gmx + " editconf -f $GROFILE -o $PDBFILE\"",
       " " + n.gmx + " editconf -f $GROFILE -o $PDBFILE", " echo ", " if [ ! -f $PDBFILE ]; then"});
  failure(out, "Error : Failed to convert the GRO file to PDB.", 12, "  ");
  // Solvent, ions and the ligand become HETATM records, and water's atom names element-like ones.
  add(out, {" else", "  awk '{", "   atom = substr($0,1,6);", "   res  = substr($0,18,3);",
            "   if(atom==\"ATOM  \"){",
            "    if(res==\"MOL\"||res==\"UNK\"||res==\"SOL\"||res==\" NA\"||res==\" CL\"){",
            "     sub(\"ATOM  \",\"HETATM\",$0);", "    }", "    if(res==\"SOL\"){",
            "     sub(\"HW1\",\"H1 \",$0);", "     sub(\"HW2\",\"H2 \",$0);",
            "     sub(\"OW \",\"O  \",$0);", "    }", "   }", "   print $0;",
            "  }' $PDBFILE > $PDBFILE.temp", "  mv $PDBFILE.temp $PDBFILE", " fi", "done"});

  banner(out, "************** make_ndx ***************");
  // "q" quits make_ndx, which then writes its default groups.
  add(out, {"if [ -f gmx_tmp_mdrun.gro ]; then", " echo ",
            " echo \"echo q | " + n.gmx + " make_ndx -f gmx_tmp_mdrun.gro -o gmx_tmp_mdrun.ndx\"",
            "echo q | " + n.gmx + " make_ndx -f gmx_tmp_mdrun.gro -o gmx_tmp_mdrun.ndx",
            " if [ $? -ne 0 ]; then", "  echo "});
  failure(out, "Error : Failed to make NDX file.", 14, "  ");
  add(out, {" fi", " echo ", "fi"});

  if (k.DoExtend() && k.DoConcat()) {
    out.push_back("set -v");
    out.push_back("mv gmx_tmp_mdrun.trr gmx_tmp_mdrun_new.trr");
    // trjcat and eneconv ask a start time for each input file: "c" carries on from the previous
    // end.
    checked(out,
            "echo -e \"c\\nc\" | " + n.gmx +
                " trjcat  -settime -f gmx_tmp_mdrun_last.trr gmx_tmp_mdrun_new.trr -o "
                "gmx_tmp_mdrun.trr",
            "gmx_tmp_mdrun.trr");
    failure(out, "Error : trjcat failed.", 15);
    add(out, {"fi", "set -v", "mv gmx_tmp_mdrun.edr gmx_tmp_mdrun_new.edr"});
    checked(out,
            "echo -e \"c\\nc\" | " + n.gmx +
                " eneconv -settime -f gmx_tmp_mdrun_last.edr gmx_tmp_mdrun_new.edr -o "
                "gmx_tmp_mdrun.edr",
            "gmx_tmp_mdrun.edr");
    failure(out, "Error : eneconv failed.", 16);
    out.push_back("fi");
  }
  if (k.DoNoJump()) {
    add(out, {"set -v", "mv gmx_tmp_mdrun.trr gmx_tmp_mdrun_tmp.trr"});
    checked(out,
            // Group 0, the whole system, for the output.
            "echo 0 | " + n.gmx +
                " trjconv -pbc nojump -s gmx_tmp_mdrun.tpr -f gmx_tmp_mdrun_tmp.trr -o "
                "gmx_tmp_mdrun.trr",
            "gmx_tmp_mdrun.trr");
    failure(out, "Error : trjconv failed.", 17);
    add(out, {"fi", "rm -f gmx_tmp_mdrun_tmp.trr", "set -v"});
    // The last frame of the unwrapped trajectory: -dump past every frame's time gives the
    // last one. The old structure stays in place until the new one exists.
    checked(out,
            "echo 0 | " + n.gmx +
                " trjconv -dump 1e10 -s gmx_tmp_mdrun.tpr -f gmx_tmp_mdrun.trr -o "
                "gmx_tmp_mdrun_last_frame.gro",
            "gmx_tmp_mdrun_last_frame.gro");
    failure(out, "Error : trjconv failed.", 18);
    add(out, {"fi", "mv -f gmx_tmp_mdrun_last_frame.gro gmx_tmp_mdrun.gro"});
  }
  add(out, {"echo \"***************************************\"",
            "echo \"***         GROMACS END             ***\"",
            "echo \"***************************************\"", "sleep 5", "exit 0"});
  return out;
}

}  // namespace gromacs
