#include "engines/md/amber/amber_settings.h"

#include "model/number_text.h"

namespace amber {

AmberKeywords& amberKeywords() {
  static AmberKeywords keywords;
  return keywords;
}

namespace {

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

std::string GetSettingMDIN(const TAmberSanderSettings& s) {
  std::string t = "Amber Run from Quorvalen\n&cntrl\n";
  const std::pair<const char*, const std::string*> keys[] = {
      {"IMIN     = ", &s.strImin},  {"MAXCYC   = ", &s.strMaxcyc}, {"NCYC     = ", &s.strNcyc},
      {"NTB      = ", &s.strNtb},   {"IGB      = ", &s.strIgb},    {"NTPR     = ", &s.strNtpr},
      {"NTWX     = ", &s.strNtwx},  {"NTT      = ", &s.strNtt},    {"GAMMA_LN = ", &s.strGamma_ln},
      {"TEMPI    = ", &s.strTempi}, {"TEMP0    = ", &s.strTemp0},  {"NSTLIM   = ", &s.strNstlim},
      {"DT       = ", &s.strDt},    {"CUT      = ", &s.strCut},
  };
  for (const auto& [key, value] : keys) t += key + *value + ",\n";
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
  t += "QM_THEORY= '" + s.strQmtheory + "',\n";
  t += "QMSHAKE  = " + s.strQmshake + ",\n";
  t += "QM_EWALD = " + s.strQmewald + ",\n";
  t += "QM_PME   = " + s.strQmpme + ",\n";
  t += "QMCHARGE = " + s.strQmcharge + ",\n";
  t += "QMMASK   = '" + mask + "',\n";
  return t + "/\n";
}

double GetTrajectoryDt(const TAmberSanderSettings& s) {
  double dt = 0, ntwx = 0;
  if (!model::TryStrToFloat(s.strDt, dt) || !model::TryStrToFloat(s.strNtwx, ntwx)) return 0;
  return dt * ntwx;
}

std::string GetSettingLEaP(const TAmberLeapSettings& s, const std::string& pdbfile) {
  std::string t = "source leaprc." + s.strForceField + "\n";
  t += "model = loadPdb " + pdbfile + "\n";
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
  t += "charge model\nsaveAmberParm model prmtop inpcrd\nsavePDB model new.pdb\nquit\n";
  return t;
}

}  // namespace amber
