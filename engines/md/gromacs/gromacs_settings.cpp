#include "engines/md/gromacs/gromacs_settings.h"

#include <fstream>
#include <sstream>

#include "fileio/atomic_file.h"
#include "model/file_error.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/range_error.h"
#include "model/run_time_text.h"

namespace gromacs {

namespace {

constexpr const char* kCrLf = "\r\n";

// What a key's value may hold once read: any text, a command word, or a number (an empty one
// allowed, the dialog's own checks catch that when the field is in use).
enum class Value { Text, Word, Number };

// One key of the settings file and the member it reads and writes.
struct KeyRef {
  const char* key;
  std::string* text = nullptr;
  bool* flag = nullptr;
  int* integer = nullptr;
  Value value = Value::Text;
};

std::vector<KeyRef> keyRefs(GromacsSettings& s) {
  static const char* const kSolvent[] = {"SOLVENT_1", "SOLVENT_2", "SOLVENT_3", "SOLVENT_4"};
  static const char* const kNmol[] = {"NMOL_1", "NMOL_2", "NMOL_3", "NMOL_4"};
  const auto text = [](const char* key, std::string& member, Value value = Value::Text) {
    return KeyRef{key, &member, nullptr, nullptr, value};
  };
  const auto flag = [](const char* key, bool& member) {
    return KeyRef{key, nullptr, &member, nullptr, Value::Text};
  };
  std::vector<KeyRef> keys = {
      flag("USE_ACPYPE", s.bUseAcpype),
      flag("USE_PDB2GMX", s.bUsePdb2gmx),
      flag("NO_SOLUTE", s.bNoSolute),
      KeyRef{"CHARGE_METHOD", nullptr, nullptr, &s.iChargeMethod},
      text("CHARGE", s.strCharge, Value::Number),
      flag("IGNORE_H", s.bIgnoreH),
      flag("LIGAND", s.bLigand),
      text("FORCE_FIELD", s.strForceField, Value::Word),
      flag("USE_USER_ITP", s.bUseUserItp),
      text("USER_ITP", s.strUserItp),
      text("WATER_MODEL", s.strWaterModel, Value::Word),
      text("BOX_TYPE", s.strBoxType, Value::Word),
      flag("USE_DISTANCE", s.bDistance),
      text("DISTANCE", s.strDistance, Value::Number),
      text("BOX_A", s.strBoxA, Value::Number),
      text("BOX_B", s.strBoxB, Value::Number),
      text("BOX_C", s.strBoxC, Value::Number),
      text("ANGLE_BC", s.strAnglesBC, Value::Number),
      text("ANGLE_CA", s.strAnglesCA, Value::Number),
      text("ANGLE_AB", s.strAnglesAB, Value::Number),
  };
  for (int i = 0; i < 4; ++i) keys.push_back(text(kSolvent[i], s.strSolvent[i], Value::Word));
  for (int i = 0; i < 4; ++i) keys.push_back(text(kNmol[i], s.strNmol[i], Value::Number));
  const std::vector<KeyRef> rest = {
      flag("ADD_IONS", s.bAddions),
      flag("NEUTRAL", s.bNeutral),
      text("CONCENTRATION", s.strConcentration, Value::Number),
      text("POSITIVE_ION", s.strPositiveionSelect, Value::Word),
      text("POSITIVE_ION_NUMBER", s.strPositiveionNumber, Value::Number),
      text("NEGATIVE_ION", s.strNegativeionSelect, Value::Word),
      text("NEGATIVE_ION_NUMBER", s.strNegativeionNumber, Value::Number),
      text("REPLACED", s.strReplaced, Value::Word),
      flag("EXTEND", s.bExtend),
      text("GEN_VEL", s.strGenVel),
      text("INTEGRATOR", s.strIntegrator),
      text("DT", s.strDt),
      text("NSTEPS", s.strNsteps, Value::Number),
      text("EMTOL", s.strEmtol),
      text("EMSTEP", s.strEmstep),
      text("PBC", s.strPbc),
      text("COULOMB_TYPE", s.strCoulombtype),
      text("RCOULOMB", s.strRcoulomb),
      text("VDW_TYPE", s.strVdwtype),
      text("RVDW_SWITCH", s.strRvdwSwitch),
      text("RVDW", s.strRvdw),
      text("TCOUPL", s.strTcoupl),
      text("TC_GRPS", s.strTcGrps),
      text("TAU_T", s.strTauT),
      text("REF_T", s.strRefT),
      text("PCOUPL", s.strPcoupl),
      text("TAU_P", s.strTauP),
      text("COMPRESSIBILITY", s.strCompressibility),
      text("REF_P", s.strRefP),
      text("REFCOORD_SCALING", s.strRefcoordScaling),
      text("CONSTRAINTS", s.strConstraints),
      text("CONSTRAINT_ALGORITHM", s.strConstraintAlgorithm),
      text("NSTXOUT", s.strNstxout),
      text("NSTVOUT", s.strNstvout),
      text("NSTENERGY", s.strNstenergy),
      text("NSTXTCOUT_COMPRESSED", s.strNstxoutCompressed),
      text("NSTLIST", s.strNstlist),
      text("NS_TYPE", s.strNsType),
      text("CUTOFF_SCHEME", s.strCutoffScheme),
      flag("ENABLE_BUFF_TOL", s.bBufferTolerance),
      text("VAL_BUFF_TOL", s.strBufferTolerance),
      text("RLIST", s.strRlist),
      text("FOURIER_NX", s.strFourierNx),
      text("FOURIER_NY", s.strFourierNy),
      text("FOURIER_NZ", s.strFourierNz),
      text("PME_ORDER", s.strPmeOrder),
      text("EWALD_RTOL", s.strEwaldRtol),
      text("DISP_CORR", s.strDispCorr),
      text("LINCS_ORDER", s.strLincsOrder),
      text("LINCS_ITER", s.strLincsIter),
      text("CONTINUATION", s.strContinuation),
      text("SHAKE_TOL", s.strShakeTol),
      flag("FLEXIBLE", s.bFlexible),
      flag("POSRES", s.bPosres),
      flag("POSRES_LIGAND", s.bPosresLigand),
      text("PRINT_NOSE_VAR", s.strPrintNoseVar),
      // The "Other Parameters" block is written here.
      flag("MPI", s.bMPI),
      text("PROCS", s.strProcs, Value::Number),
      text("THREADS", s.strThreads, Value::Number),
      flag("VERBOSE", s.bVerbose),
      text("MAXWARN", s.strMaxwarn, Value::Number),
      flag("BACKUP", s.bBackup),
      flag("CONCAT", s.bConcat),
      flag("NOJUMP", s.bNoJump),
      flag("ENABLE_DOUBLE", s.bEnableDouble),
  };
  keys.insert(keys.end(), rest.begin(), rest.end());
  return keys;
}

std::string keyLine(const std::string& key, const std::string& value) {
  std::string line = key;
  if (line.size() < 22) line.append(22 - line.size(), ' ');
  return line + "= " + value + kCrLf;
}

// "TRUE"/"FALSE" in any case, or a number (0 false); anything else leaves the flag.
void readFlag(const std::string& value, bool& flag) {
  const std::string upper = model::UpperCase(value);
  double number = 0;
  if (upper == "TRUE")
    flag = true;
  else if (upper == "FALSE")
    flag = false;
  else if (model::TryStrToFloat(value, number))
    flag = number != 0;
}

std::vector<std::string> splitAll(const std::string& line, char separator) {
  std::vector<std::string> parts(1);
  for (char c : line) {
    if (c == separator)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

const std::string& pairWord(const NamePairs& pairs, const std::string& name) {
  static const std::string none;
  for (const auto& [shown, word] : pairs)
    if (shown == name) return word;
  return none;
}

}  // namespace

const NamePairs& ForceFieldPairs() {
  static const NamePairs pairs = {
      {"AMBER03", "amber03"},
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
      {"Gromacs with hydrogens for NMR", "gmx2"},
  };
  return pairs;
}

const NamePairs& ForceFieldAcpypePairs() {
  static const NamePairs pairs = {{"GAFF", "amber03"}, {"OPLS-AA/L", "oplsaa"}};
  return pairs;
}

const NamePairs& WaterModelPairs() {
  static const NamePairs pairs = {{"None", "none"},   {"SPC", "spc"},     {"SPC/E", "spce"},
                                  {"TIP3P", "tip3p"}, {"TIP4P", "tip4p"}, {"TIP5P", "tip5p"}};
  return pairs;
}

const std::vector<std::string>& GromacsBoxTypes() {
  static const std::vector<std::string> types = {"triclinic", "cubic", "dodecahedron",
                                                 "octahedron"};
  return types;
}

const std::vector<std::string>& PositiveIons() {
  static const std::vector<std::string> ions = {"CU1", "CU", "ZN", "MG", "CA",
                                                "LI",  "NA", "K",  "RB", "CS"};
  return ions;
}

const std::vector<std::string>& NegativeIons() {
  static const std::vector<std::string> ions = {"CL", "F", "BR", "I"};
  return ions;
}

const std::vector<std::string>& Integrators() {
  static const std::vector<std::string> list = {
      "steep", "cg", "l-bfgs", "md", "md-vv", "md-vv-avek", "sd", "sd1", "bd", "nm", "tpi", "tpic"};
  return list;
}

const std::vector<std::string>& CoulombTypes() {
  static const std::vector<std::string> list = {"Cut-off",
                                                "Ewald",
                                                "PME",
                                                "PPPM",
                                                "Reaction-Field",
                                                "Generalized-Reaction-Field",
                                                "Reaction-Field-zero",
                                                "Reaction-Field-nec",
                                                "Shift",
                                                "Encad-Shift",
                                                "Switch",
                                                "User",
                                                "PME-Switch",
                                                "PME-User",
                                                "PME-User-Switch"};
  return list;
}

bool IsOptionWord(const std::string& text) {
  // ASCII only: the user's locale must not widen what a command word may hold.
  for (char c : text) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && std::string_view(" .-_/=+:").find(c) == std::string_view::npos)
      return false;
  }
  return true;
}

int GromacsKeywords::DoSolvateInsertMolecules(int slot) const {
  if (slot < 1 || slot > 4)
    throw model::RangeError("solvent slot " + std::to_string(slot) + " is not in 1..4");
  const std::string& name = settings.strSolvent[slot - 1];
  if (name.empty()) return 0;
  return name == "WATER" ? 1 : 2;
}

std::string GromacsKeywords::GetNmol(int slot) const {
  (void)DoSolvateInsertMolecules(slot);
  return settings.strNmol[slot - 1];
}

std::string GromacsKeywords::GetSolventResidue(int slot) const {
  return DoSolvateInsertMolecules(slot) == 1 ? "SOL" : settings.strSolvent[slot - 1];
}

bool GromacsKeywords::DoGenion() const {
  if (!settings.bAddions) return false;
  for (int i = 1; i <= 4; ++i)
    if (DoSolvateInsertMolecules(i) >= 1) return true;
  return false;
}

std::string GromacsKeywords::GetReplacedSolvent() const {
  return settings.strReplaced == "WATER" ? "SOL" : settings.strReplaced;
}

std::string GromacsKeywords::GetForceField() const {
  return pairWord(settings.bUsePdb2gmx ? ForceFieldPairs() : ForceFieldAcpypePairs(),
                  settings.strForceField);
}

std::string GromacsKeywords::GetWaterOpt() const {
  return pairWord(WaterModelPairs(), settings.strWaterModel);
}

std::string GromacsKeywords::GetOptAcpype() const {
  switch (settings.iChargeMethod) {
    case 0:
      return "-c bcc -n " + controls.chargeText +
             " -k \"qm_theory='AM1', grms_tol=0.0002, tight_p_conv=1, scfconv=1.d-8\"";
    case 1:
      return "-c gas -n " + controls.chargeText;
    case 2:
      return "-c user";
    default:
      return "";
  }
}

std::string GromacsKeywords::GetOptPdb2gmx() const {
  std::string out = settings.bIgnoreH ? "-ignh" : "";
  out += " -ff " + GetForceField();
  if (GetWaterOpt() != "none") out += " -water " + GetWaterOpt();
  return out;
}

std::string GromacsKeywords::GetOptEditconf() const {
  const GromacsSettings& s = settings;
  std::string out = "-bt " + s.strBoxType;
  if (s.bDistance) return out + " -d " + s.strDistance;
  if (s.strBoxType != "triclinic") return out + " -box " + s.strBoxA;
  return out + " -box " + s.strBoxA + " " + s.strBoxB + " " + s.strBoxC + " -angles " +
         s.strAnglesBC + " " + s.strAnglesCA + " " + s.strAnglesAB;
}

std::string GromacsKeywords::GetOptSolvate(int slot) const {
  const int kind = DoSolvateInsertMolecules(slot);
  const std::string& count = settings.strNmol[slot - 1];
  const bool counted = !model::Trim(count).empty();
  if (kind == 0) return "";
  if (kind == 1) {
    std::string out = "-cs spc216.gro";
    if (settings.strWaterModel == "TIP4P") out = "-cs tip4p.gro";
    if (settings.strWaterModel == "TIP5P") out = "-cs tip5p.gro";
    return counted ? out + " -maxsol " + count : out;
  }
  std::string out = "-ci " + settings.strSolvent[slot - 1] + ".gro";
  return counted ? out + " -nmol " + count : out;
}

std::string GromacsKeywords::GetOptGenion() const {
  const GromacsSettings& s = settings;
  if (s.bNeutral)
    return "-neutral -conc " + s.strConcentration + " -pname " + s.strPositiveionSelect +
           " -nname " + s.strNegativeionSelect;
  return "-pname " + s.strPositiveionSelect + " -np " + s.strPositiveionNumber + " -nname " +
         s.strNegativeionSelect + " -nn " + s.strNegativeionNumber;
}

std::string GromacsKeywords::GetOptMdrun() const {
  return settings.bVerbose ? "-v" : "";
}

std::string GromacsKeywords::GetOptGrompp() const {
  if (model::Trim(settings.strMaxwarn) == "0") return "";
  return "-maxwarn " + settings.strMaxwarn;
}

std::string GromacsKeywords::GetTopInclude() const {
  const std::string ff = GetForceField(), water = GetWaterOpt();
  std::string out = "#include \"" + ff + ".ff/forcefield.itp\"" + kCrLf;
  out += std::string(settings.bNoSolute ? ";" : "#") + "include \"gmx_tmp.itp\"" + kCrLf;
  if (water != "none") out += "#include \"" + ff + ".ff/" + water + ".itp\"" + kCrLf;
  out += "#include \"" + ff + ".ff/ions.itp\"" + kCrLf;
  return out;
}

std::string GromacsKeywords::defineValue() const {
  std::string out;
  const std::pair<bool, const char*> flags[] = {{settings.bFlexible, "-DFLEXIBLE"},
                                                {settings.bPosres, "-DPOSRES"},
                                                {settings.bPosresLigand, "-DPOSRES_LIGAND"}};
  for (const auto& [on, name] : flags) {
    if (!on) continue;
    if (!out.empty()) out += ' ';
    out += name;
  }
  return out;
}

std::string GromacsKeywords::GetSettingMDP() const {
  const GromacsSettings& s = settings;
  std::string out;
  const auto line = [&out](const char* label, const std::string& value) {
    out += std::string(label) + value + kCrLf;
  };
  if (s.bExtend) line("gen-vel      = ", s.strGenVel);
  line("integrator   = ", s.strIntegrator);
  line("dt           = ", s.strDt);
  line("nsteps       = ", s.strNsteps);
  line("emtol        = ", s.strEmtol);
  line("emstep       = ", s.strEmstep);
  line("pbc          = ", s.strPbc);
  line("coulombtype  = ", s.strCoulombtype);
  line("rcoulomb     = ", s.strRcoulomb);
  line("vdwtype      = ", s.strVdwtype);
  line("rvdw-switch  = ", s.strRvdwSwitch);
  line("rvdw         = ", s.strRvdw);
  line("tcoupl       = ", s.strTcoupl);
  line("tc-grps      = ", s.strTcGrps);
  line("tau-t        = ", s.strTauT);
  line("ref-t        = ", s.strRefT);
  line("pcoupl       = ", s.strPcoupl);
  line("tau-p        = ", s.strTauP);
  line("compressibility = ", s.strCompressibility);
  line("ref-p        = ", s.strRefP);
  line("refcoord-scaling = ", s.strRefcoordScaling);
  line("constraints  = ", s.strConstraints);
  line("constraint-algorithm = ", s.strConstraintAlgorithm);
  line("nstxout      = ", s.strNstxout);
  line("nstvout      = ", s.strNstvout);
  line("nstenergy    = ", s.strNstenergy);
  line("nstxout-compressed = ", s.strNstxoutCompressed);
  line("nstlist      = ", s.strNstlist);
  line("ns-type      = ", s.strNsType);
  line("cutoff-scheme = ", s.strCutoffScheme);
  line("verlet-buffer-tolerance = ", s.bBufferTolerance ? s.strBufferTolerance : "-1");
  line("rlist        = ", s.strRlist);
  line("fourier-nx   = ", s.strFourierNx);
  line("fourier-ny   = ", s.strFourierNy);
  line("fourier-nz   = ", s.strFourierNz);
  line("pme-order    = ", s.strPmeOrder);
  line("ewald-rtol   = ", s.strEwaldRtol);
  line("DispCorr     = ", s.strDispCorr);
  line("lincs-order  = ", s.strLincsOrder);
  line("lincs-iter   = ", s.strLincsIter);
  if (s.bExtend) line("continuation = ", s.strContinuation);
  line("shake-tol    = ", s.strShakeTol);
  line("define       = ", defineValue());
  line("print-nose-hoover-chain-variables = ", s.strPrintNoseVar);
  return out + s.strOtherSettings + kCrLf;
}

GromacsKeywords& gromacsKeywords() {
  static GromacsKeywords keywords;
  return keywords;
}

std::string GetGroExeSuffix() {
  return gromacsKeywords().GetGroExeSuffix();
}

std::string SettingFileText(const GromacsSettings& settings) {
  GromacsSettings copy = settings;
  std::string out;
  for (const KeyRef& k : keyRefs(copy)) {
    if (std::string_view(k.key) == "MPI")
      out += std::string("OTHER_SETTINGS_BEGIN") + kCrLf + settings.strOtherSettings + kCrLf +
             "OTHER_SETTINGS_END" + kCrLf;
    if (k.text) out += keyLine(k.key, *k.text);
    if (k.flag) out += keyLine(k.key, *k.flag ? "TRUE" : "FALSE");
    if (k.integer) out += keyLine(k.key, std::to_string(*k.integer));
  }
  return out;
}

void ReadSettingText(const std::string& text, const std::string& path, GromacsSettings& settings) {
  // Read into a copy, so a refused line leaves the record as it was.
  GromacsSettings s = settings;
  const std::vector<KeyRef> keys = keyRefs(s);
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  bool inBlock = false;
  std::vector<std::string> block;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (inBlock) {
      if (line == "OTHER_SETTINGS_END") {
        inBlock = false;
        continue;
      }
      block.push_back(line);
      continue;
    }
    if (line == "OTHER_SETTINGS_BEGIN") {
      inBlock = true;
      block.clear();
      s.strOtherSettings.clear();
      continue;
    }
    const std::vector<std::string> parts = splitAll(line, '=');
    if (parts.size() != 2) continue;
    const std::string key = model::Trim(parts[0]), value = model::Trim(parts[1]);
    for (const KeyRef& k : keys) {
      if (key != k.key) continue;
      if (k.flag) readFlag(value, *k.flag);
      if (k.integer) *k.integer = model::StrToIntDef(value, *k.integer);
      if (!k.text) break;
      if (k.value != Value::Text && !IsOptionWord(value))
        throw model::ParseError::expected(
            path, lineNumber, "letters, digits, blanks or .-_/=+: for " + key, "'" + value + "'");
      double number = 0;
      if (k.value == Value::Number && !value.empty() && !model::TryStrToFloat(value, number))
        throw model::ParseError::expected(path, lineNumber, "a number for " + key,
                                          "'" + value + "'");
      *k.text = value;
      break;
    }
  }
  if (!block.empty() || inBlock) {
    std::string joined;
    for (std::size_t i = 0; i < block.size(); ++i) joined += (i ? kCrLf : "") + block[i];
    s.strOtherSettings = joined;
  }
  settings = s;
}

void LoadSettingFile(const std::string& path, GromacsSettings& settings) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw model::FileError::fromErrno(path, "open");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw model::FileError::fromErrno(path, "read");
  ReadSettingText(text.str(), path, settings);
}

void SaveSettingFile(const std::string& path, const GromacsSettings& settings) {
  fileio::writeFileAtomically(path, SettingFileText(settings));
}

}  // namespace gromacs
