#include "engines/md/amber/amber_settings.h"

#include <algorithm>
#include <cmath>

#include "fileio/molecule_data.h"
#include "model/number_text.h"
#include "model/pdb_atom_tag.h"
#include "model/read_input.h"
#include "model/run_time_text.h"
#include "molfile/pdb_format.h"

namespace amber {

namespace {

using S = TAmberSanderSettings;
namespace C = model::checks;
// clang-format off
const SanderField kSanderFields[] = {
    {"ComboBoxImin", &S::strImin, "IMIN"},
    {"EditMaxcyc", &S::strMaxcyc, "MAXCYC", false, false, C::Integer, "maxcyc"},
    {"EditNcyc", &S::strNcyc, "NCYC", false, false, C::Integer, "ncyc"},
    {"ComboBoxNtb", &S::strNtb, "NTB"},
    {"ComboBoxIgb", &S::strIgb, "IGB"},
    {"EditNtpr", &S::strNtpr, "NTPR", false, false, C::Integer, "ntpr"},
    {"EditNtwx", &S::strNtwx, "NTWX", false, false, C::Integer, "ntwx"},
    {"ComboBoxNtt", &S::strNtt, "NTT"},
    {"EditGamma_ln", &S::strGamma_ln, "GAMMA_LN", false, false, C::Float, "gamma_ln"},
    {"EditTempi", &S::strTempi, "TEMPI", false, false, C::Float, "tempi"},
    {"EditTemp0", &S::strTemp0, "TEMP0", false, false, C::Float, "temp0"},
    {"EditNstlim", &S::strNstlim, "NSTLIM", false, false, C::Integer, "nstlim"},
    {"EditDt", &S::strDt, "DT", false, false, C::Float, "dt"},
    {"EditCut", &S::strCut, "CUT", false, false, C::Float, "cut"},
    {"CheckBoxUseqmmm", &S::bUseqmmm},
    {"MemoOtherSander", &S::strOtherSander},
    {"ComboBoxQmtheory", &S::strQmtheory, "QM_THEORY", true, true},
    {"ComboBoxQmshake", &S::strQmshake, "QMSHAKE", true},
    {"ComboBoxQmewald", &S::strQmewald, "QM_EWALD", true},
    {"ComboBoxQmpme", &S::strQmpme, "QM_PME", true},
    {"EditQmcharge", &S::strQmcharge, "QMCHARGE", true},
    {"EditQmmask", &S::strQmmask, "QMMASK", true, true},
};
// clang-format on

// The memo's CR LF lines as LF lines, with the one more LF both programs' inputs get after it.
std::string freeLines(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out + "\n";
}

}  // namespace

std::span<const SanderField> SanderFields() {
  return kSanderFields;
}

std::string GetSettingMDIN(const TAmberSanderSettings& s) {
  // The names stand in 9 columns before "= ", as sander's own examples write them.
  const auto line = [](const SanderField& f, const std::string& value) {
    std::string name = f.key;
    name.resize(std::max<std::size_t>(name.size(), 9), ' ');
    const char* quote = f.quoted ? "'" : "";
    return name + "= " + quote + value + quote + ",\n";
  };
  std::string t = "Amber Run from Quorvalen\n&cntrl\n";
  for (const SanderField& f : kSanderFields)
    if (*f.key != '\0' && !f.qmmm) t += line(f, s.*std::get<std::string S::*>(f.member));
  // IFQNT = 1 turns QM/MM on; its own settings follow in &qmmm.
  if (s.bUseqmmm) t += "IFQNT      = 1,\n";
  t += freeLines(s.strOtherSander) + "/\n";
  if (!s.bUseqmmm) return t;
  // sander reads namelist lines of limited length, so a long mask goes over several lines.
  std::string mask;
  for (std::size_t i = 0; i < s.strQmmask.size(); ++i) {
    if (i > 0 && i % 40 == 0) mask += '\n';
    mask += s.strQmmask[i];
  }
  t += "&qmmm\n";
  for (const SanderField& f : kSanderFields) {
    if (!f.qmmm) continue;
    const auto member = std::get<std::string S::*>(f.member);
    t += line(f, member == &S::strQmmask ? mask : s.*member);
  }
  return t + "/\n";
}

double GetTrajectoryDt(const TAmberSanderSettings& s) {
  double dt = 0, ntwx = 0;
  if (!model::TryStrToFloat(s.strDt, dt) || !model::TryStrToFloat(s.strNtwx, ntwx)) return 0;
  // Trajectory frames are ntwx steps apart.
  return dt * ntwx;
}

std::string GetSettingLEaP(const TAmberLeapSettings& s, const std::string& pdbfile,
                           const std::vector<std::string>& bonds) {
  std::string t = "source leaprc." + s.strForceField + "\n";
  t += "model = loadPdb " + pdbfile + "\n";
  for (const std::string& bond : bonds) t += bond + "\n";
  if (s.bAddNa && s.bAddCl)
    t += "addions model Na+ " + s.strAddNa + " Cl- " + s.strAddCl + "\n";
  else if (s.bAddNa)
    t += "addions model Na+ " + s.strAddNa + "\n";
  else if (s.bAddCl)
    t += "addions model Cl- " + s.strAddCl + "\n";
  if (s.bSolvate && s.bSolvateBox)
    t += "solvatebox model " + s.strSolvent + " " + s.strDistance + "\n";
  else if (s.bSolvate && s.bSolvateOct)
    t += "solvateoct model " + s.strSolvent + " " + s.strDistance + "\n";
  t += freeLines(s.strOtherLEaP);
  // "charge model" puts the net charge into the log; prmtop and inpcrd are what sander reads.
  t += "charge model\nsaveAmberParm model prmtop inpcrd\nsavePDB model new.pdb\nquit\n";
  return t;
}

LeapDisulfides FindLeapDisulfides(const std::string& pdbText) {
  struct Sulfur {
    int residue;
    double x, y, z;
  };
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < pdbText.size();) {
    std::size_t end = pdbText.find('\n', start);
    if (end == std::string::npos) end = pdbText.size();
    lines.push_back(pdbText.substr(start, end - start));
    start = end + 1;
  }
  // The one PDB reader gives the atoms and their lines; a file it refuses has no disulfide
  // to give tLEaP and goes as it is.
  fileio::MoleculeData m;
  std::vector<int> atomLines;
  try {
    m = molfile::readPdbFile(model::ReadInput::ofText("structure.pdb", pdbText),
                             fileio::storeElementNames(), &atomLines);
  } catch (const std::exception&) {
    return {pdbText, {}};
  }
  // Each line's residue place, 0 for a line of no atom; a residue starts where its name,
  // chain, number or insertion code changes.
  std::vector<int> residueOf(lines.size(), 0);
  std::vector<Sulfur> sulfurs;
  std::string previous;
  int residue = 0;
  for (std::size_t i = 0; i < m.atoms.size(); ++i) {
    const fileio::MoleculeAtom& a = m.atoms[i];
    const std::string name = model::ResidueNameWithoutAltLoc(a.residueName);
    const std::string key = name + "|" + a.chain + "|" + a.residueNumber + "|" + a.insertion;
    if (key != previous) ++residue;
    previous = key;
    const auto line = static_cast<std::size_t>(atomLines[i] - 1);
    if (line < residueOf.size()) residueOf[line] = residue;
    if (name == "CYS" && a.atomName == "SG") sulfurs.push_back({residue, a.x, a.y, a.z});
  }
  LeapDisulfides result;
  std::vector<int> linked;
  for (std::size_t a = 0; a < sulfurs.size(); ++a)
    for (std::size_t b = a + 1; b < sulfurs.size(); ++b) {
      const double d = std::hypot(sulfurs[a].x - sulfurs[b].x, sulfurs[a].y - sulfurs[b].y,
                                  sulfurs[a].z - sulfurs[b].z);
      if (d < 1.8 || d > 2.2) continue;
      result.bonds.push_back("bond model." + std::to_string(sulfurs[a].residue) + ".SG model." +
                             std::to_string(sulfurs[b].residue) + ".SG");
      linked.push_back(sulfurs[a].residue);
      linked.push_back(sulfurs[b].residue);
    }
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::string line = lines[k];
    if (residueOf[k] != 0 && std::find(linked.begin(), linked.end(), residueOf[k]) != linked.end())
      line.replace(17, 3, "CYX");
    result.pdb += line + (k + 1 < lines.size() || pdbText.ends_with('\n') ? "\n" : "");
  }
  return result;
}

}  // namespace amber
