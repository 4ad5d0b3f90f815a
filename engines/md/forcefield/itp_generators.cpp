#include <exception>
#include <filesystem>
#include <functional>

#include "engines/md/cell/run_utilities.h"
#include "engines/md/forcefield/topology_writer.h"
#include "engines/md/forcefield/work_files.h"
#include "engines/md/gromacs/gro_file.h"
#include "fileio/atomic_file.h"
#include "fileio/mol2_format.h"
#include "fileio/pdb_format.h"
#include "model/exact_charges.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/pdb_atom_tag.h"
#include "model/process_routines.h"
#include "molfile/mol2_format.h"
#include "platform/process.h"

namespace forcefield {

namespace {

struct ItpNames {
  std::string folder;  // F, with a trailing separator
  std::string base;    // B, the molecule name
  std::string file;    // I
};

ItpNames itpNames(const std::string& itp) {
  ItpNames n;
  n.folder = model::IncludeTrailingPathDelimiter(model::ExtractFilePath(itp));
  n.file = model::ExtractFileName(itp);
  n.base = model::ChangeFileExt(n.file, "");
  return n;
}

// Atom i's (from 1) position (Å) from the cell's origin: the engines' cells start at 0.
model::TVector3 cellPosition(const md::MdSystem& system, int i) {
  const model::TVector3& p = system.atoms[static_cast<std::size_t>(i - 1)].pos;
  const model::TVector3& origin = system.cell.origin;
  return {p.x - origin.x, p.y - origin.y, p.z - origin.z};
}

const md::MdAtom& atomOf(const md::MdSystem& system, int i) {
  return system.atoms[static_cast<std::size_t>(i - 1)];
}

// B.gro in F with the entry's first molecule as the system holds it, atoms numbered from 1;
// name fills the names of the system's atom.
void saveEntryGro(const TRMolFF& entry, const md::MdSystem& system, const ItpNames& n,
                  const std::function<void(const md::MdAtom&, gromacs::TGroAtom&)>& name) {
  gromacs::TGro gro = gromacs::TGro::Create(true);
  const int count = static_cast<int>(entry.slAtom.size());
  gro.GroAtom.resize(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    gromacs::TGroAtom& a = gro.GroAtom[static_cast<std::size_t>(k)];
    a.AtomNum = k + 1;
    name(atomOf(system, entry.iFirstIdx + k), a);
    a.Pos = cellPosition(system, entry.iFirstIdx + k);
  }
  if (const gromacs::Outcome saved = gro.Save(n.folder + n.base + ".gro"); !saved)
    throw md::RunError(saved.failure);
}

// The script B.sh run in F through bash, its output in B.sh.log; throws unless itp exists
// after.
void runItpScript(const ItpNames& n, const std::string& itp, std::vector<std::string> lines,
                  const std::string& cygwinRoot) {
  const std::string script = n.folder + n.base + ".sh";
  saveLines(script, lines, "\n");
  const std::string failed = "ERROR: Failed to generate itp file. See " +
                             model::ExtractFileName(model::ExcludeTrailingPathDelimiter(n.folder)) +
                             "\\" + n.base + ".sh" + ".log for more detail.";
  try {
    (void)md::RunBashScript(n.folder, n.base + ".sh", script + ".log", cygwinRoot,
                            model::ProcessMessages);
  } catch (const md::RunError&) {
    // The work folder is new, so no itp can be there from before.
    std::throw_with_nested(md::RunError(failed));
  }
  if (!model::FileExists(itp)) throw md::RunError(failed);
}

// B.pdb in F, written by our own PDB writer so that every atom's element stands in its
// columns: a PDB that gmx editconf makes from a .gro has none, and Open Babel then reads Cl as
// carbon and Na as nitrogen. Bonds are the system's, as CONECT records.
void saveEntryPdb(const TRMolFF& entry, const md::MdSystem& system, const ItpNames& n) {
  const int first = entry.iFirstIdx;
  const int count = static_cast<int>(entry.slAtom.size());
  fileio::MoleculeData m;
  for (int k = 0; k < count; ++k) {
    fileio::MoleculeAtom a;
    a.element = atomOf(system, first + k).element;
    a.symbol = atomOf(system, first + k).symbol;
    const model::TVector3 p = cellPosition(system, first + k);
    a.x = p.x;
    a.y = p.y;
    a.z = p.z;
    // PDB residue names are three characters.
    a.residueName = n.base.substr(0, 3);
    a.residueNumber = "1";
    a.hetero = true;
    m.atoms.push_back(std::move(a));
  }
  for (std::size_t b = 0; b < system.bonds.size(); ++b) {
    const int a1 = system.bonds[b].first - first + 1, a2 = system.bonds[b].second - first + 1;
    const int type = b < system.bondTypes.size() ? system.bondTypes[b] : 1;
    if (a1 >= 1 && a1 <= count && a2 >= 1 && a2 <= count && type != 5)
      m.bonds.push_back({a1, a2, type});
  }
  const std::string path = n.folder + n.base + ".pdb";
  try {
    fileio::writeFileAtomically(path, fileio::pdbText(m));
  } catch (const std::exception& e) {
    throw md::RunError("ERROR: failed to save " + path + "\n" + e.what());
  }
}

void appendFailureCheck(std::vector<std::string>& lines, const std::string& file,
                        const std::string& program) {
  lines.push_back("if [ ! -f " + file + " ]; then");
  lines.push_back("  echo \"Error : Failed to run " + program + ".\"");
  // The pause leaves the message readable before the terminal window closes.
  lines.push_back("  sleep 5");
  lines.push_back("  exit 5");
  lines.push_back("fi");
}

// The MOL2 atom lines end in the charge column; each gets the system's charge of its atom. The
// one MOL2 reader says which lines are the atoms'; every other byte of the file stays.
void rewriteMol2Charges(const std::string& mol2, const std::string& target,
                        const md::MdSystem& system, int firstAtom, int count) {
  molfile::Mol2AtomFields fields;
  try {
    (void)molfile::readMol2File(mol2, fileio::storeElementNames(), &fields);
  } catch (const std::exception&) {
    std::throw_with_nested(md::RunError("ERROR: failed to rewrite " + mol2));
  }
  if (fields.lines.size() < static_cast<std::size_t>(count))
    throw md::RunError("ERROR: failed to rewrite " + mol2 + "\n" + mol2 + ": expected " +
                       std::to_string(count) + " atoms, found " +
                       std::to_string(fields.lines.size()));
  // Six decimals, as acpype writes them, rounded so that the molecule's charges sum to its whole
  // charge exactly: every copy of it in the cell shares this topology.
  std::vector<double> charges;
  for (int k = 0; k < count; ++k) charges.push_back(atomOf(system, firstAtom + k).charge);
  std::vector<std::pair<int, int>> bonds;
  for (const auto& [a, b] : system.bonds)
    if (a >= firstAtom && a < firstAtom + count && b >= firstAtom && b < firstAtom + count)
      bonds.emplace_back(a - firstAtom + 1, b - firstAtom + 1);
  const std::vector<std::string> texts = model::exactChargeTexts(charges, bonds, 6);
  std::vector<std::string> lines = loadLines(mol2);
  for (int k = 0; k < count; ++k) {
    const auto at = static_cast<std::size_t>(fields.lines[static_cast<std::size_t>(k)] - 1);
    if (at >= lines.size()) continue;
    std::string& line = lines[at];
    // A line that ends in a blank has no charge column to replace.
    if (line.empty() || line.back() == ' ') continue;
    const std::size_t blank = line.find_last_of(' ');
    line.erase(blank == std::string::npos ? 0 : blank + 1);
    line += texts[static_cast<std::size_t>(k)];
  }
  try {
    saveLines(target, lines, "\n");
  } catch (const md::RunError&) {
    std::throw_with_nested(md::RunError("ERROR: failed to rewrite " + mol2));
  }
}

}  // namespace

void GenerateItpAcpype(const TRMolFF& entry, const md::MdSystem& system, const std::string& itp,
                       const TRFFSetting& setting) {
  const ItpNames n = itpNames(itp);
  const int count = static_cast<int>(entry.slAtom.size());
  saveEntryGro(entry, system, n, [&](const md::MdAtom& atom, gromacs::TGroAtom& a) {
    a.ResidueName = n.base;
    a.AtomName = atom.symbol;
    a.ResidueNum = "1";
  });
  saveEntryPdb(entry, system, n);
  const std::string mol2 = n.folder + n.base + ".mol2";
  // Debian's obabel takes a second file name as another input and prints to standard output,
  // so the output file is named with -O.
  const std::string command =
      "set -v; obabel -ipdb " +
      model::WinPathToCygwin(n.folder + n.base + ".pdb", setting.cygwinRoot) + " -omol2 -O " +
      model::WinPathToCygwin(mol2, setting.cygwinRoot) + " --partialcharge mmff94";
  bool timedOut = false;
  try {
    timedOut = model::RunInCygwinDir(n.folder, command, 1, 60000, setting.cygwinRoot);
  } catch (const platform::StartError&) {
    // Why bash did not start, then what it leaves undone.
    std::throw_with_nested(md::RunError("ERROR: failed to execute editconf and/or openbabel."));
  }
  if (timedOut) {
    throw md::RunError("ERROR: failed to execute editconf and/or openbabel on cygwin.");
  }
  if (!model::FileExists(mol2))
    throw md::RunError("ERROR: failed to execute editconf and/or openbabel.");
  if (!setting.bAssignCharge)
    rewriteMol2Charges(mol2, n.folder + n.base + "_new.mol2", system, entry.iFirstIdx, count);
  const std::string& b = n.base;
  std::vector<std::string> lines = {"set -v"};
  if (!setting.bAssignCharge) {
    // acpype reads <name>.mol2, so the rewritten charges take that name; the old file stays
    // as .bak.
    lines.push_back("cp " + b + ".mol2" + " " + b + ".mol2" + ".bak");
    lines.push_back("cp " + b + "_new.mol2" + " " + b + ".mol2");
  }
  lines.push_back("acpype.py -i " + b + ".mol2" + " " + GetAcpypeChargeOption(setting));
  lines.push_back("set +v");
  appendFailureCheck(lines, b + ".acpype/" + b + "_GMX.gro", "acpype");
  lines.push_back("set -v");
  if (setting.sFF == "GAFF") {
    // acpype names the residue MOL; the entry's own name replaces it.
    lines.push_back("sed -i.bak -e \"s/ MOL /" + b + "/g\" " + b + ".acpype/" + b + "_GMX.itp");
    lines.push_back("cp " + b + ".acpype/" + b + "_GMX.itp " + n.file);
  } else {
    lines.push_back("sed -i.bak -e \"s/ MOL /" + b + "/g\" -e \"s/\\(.\\);\\(.*;\\)/\\1 \\2/g\" " +
                    b + ".acpype/" + b + "_GMX_OPLS.itp");
    lines.push_back("cp " + b + ".acpype/" + b + "_GMX_OPLS.itp " + n.file);
  }
  runItpScript(n, itp, lines, setting.cygwinRoot);
}

void GenerateItpPdb2gmx(const TRMolFF& entry, const md::MdSystem& system, const std::string& itp,
                        const TRFFSetting& setting) {
  const ItpNames n = itpNames(itp);
  saveEntryGro(entry, system, n, [](const md::MdAtom& atom, gromacs::TGroAtom& a) {
    a.ResidueName = model::ResidueNameWithoutAltLoc(atom.residueName).substr(0, 3);
    a.AtomName = atom.atomName;
    a.ResidueNum = atom.residueNumber;
  });
  const std::string& b = n.base;
  // -water none: an entry holds no water, and pdb2gmx would otherwise ask for a model.
  std::vector<std::string> lines = {"set -v",
                                    "gmx pdb2gmx -f " + b + ".gro" + " -o " + b + ".gro" +
                                        "_new.gro" + " -water none -ff " + GetFFProtein(setting),
                                    "set +v"};
  appendFailureCheck(lines, b + ".gro" + "_new.gro", "pdb2gmx");
  appendFailureCheck(lines, "topol.top", "pdb2gmx");
  lines.push_back("set -v");
  // pdb2gmx writes the fixed names topol.top and posre.itp; both are kept under the itp's name.
  lines.push_back("cp topol.top " + n.file);
  lines.push_back("cp posre.itp posre_" + n.file);
  runItpScript(n, itp, lines, setting.cygwinRoot);
}

}  // namespace forcefield
