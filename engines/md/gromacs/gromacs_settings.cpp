#include "engines/md/gromacs/gromacs_settings.h"

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <type_traits>

#include "fileio/atomic_file.h"
#include "model/file_error.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/range_error.h"
#include "model/run_time_text.h"

namespace gromacs {

namespace {

constexpr const char* kCrLf = "\r\n";

using S = GromacsSettings;
using F = FileCheck;
namespace C = model::checks;

// clang-format off
const SettingField kSettingFields[] = {
    // The force fields and the solvent slots are shown by the dialog's own code.
    {"USE_ACPYPE", "", &S::bUseAcpype, F::Text, C::None, "RadioButtonAcpype"},
    {"USE_PDB2GMX", "", &S::bUsePdb2gmx, F::Text, C::None, "RadioButtonPdb2gmx"},
    {"NO_SOLUTE", "", &S::bNoSolute, F::Text, C::None, "RadioButtonNoSolute"},
    {"CHARGE_METHOD", "", &S::iChargeMethod, F::Text, C::None, "RadioGroupChargeMethod"},
    {"CHARGE", "", &S::strCharge, F::Number, C::Integer, "EditCharge", "net charge", "e"},
    {"IGNORE_H", "", &S::bIgnoreH, F::Text, C::None, "CheckBoxIgnoreH"},
    {"LIGAND", "", &S::bLigand, F::Text, C::None, "CheckBoxLigand"},
    {"LIGAND_RESIDUE", "", &S::strLigandResidue, F::Word, C::None, "EditLigandResidue"},
    {"FORCE_FIELD", "", &S::strForceField, F::Word},
    {"USE_USER_ITP", "", &S::bUseUserItp, F::Text, C::None, "CheckBoxUseUserItp"},
    {"USER_ITP", "", &S::strUserItp, F::Text, C::None, "EditUserItp"},
    {"WATER_MODEL", "", &S::strWaterModel, F::Word, C::None, "ComboBoxWaterModel"},
    {"BOX_TYPE", "", &S::strBoxType, F::Word, C::None, "ComboBoxBoxType"},
    {"USE_DISTANCE", "", &S::bDistance, F::Text, C::None, "CheckBoxDistance"},
    {"DISTANCE", "", &S::strDistance, F::Number, C::Float, "EditDistance", "Distance", "nm"},
    {"BOX_A", "", &S::strBoxA, F::Number, C::Float, "EditBoxA", "Box Vector Length", "nm"},
    {"BOX_B", "", &S::strBoxB, F::Number, C::Float, "EditBoxB", "Box Vector Length", "nm"},
    {"BOX_C", "", &S::strBoxC, F::Number, C::Float, "EditBoxC", "Box Vector Length", "nm"},
    {"ANGLE_BC", "", &S::strAnglesBC, F::Number, C::Float, "EditAnglesBC", "Box Angles", "degrees"},
    {"ANGLE_CA", "", &S::strAnglesCA, F::Number, C::Float, "EditAnglesCA", "Box Angles", "degrees"},
    {"ANGLE_AB", "", &S::strAnglesAB, F::Number, C::Float, "EditAnglesAB", "Box Angles", "degrees"},
    {"SOLVENT_1", "", SlotMember{&S::strSolvent, 0}, F::Word},
    {"SOLVENT_2", "", SlotMember{&S::strSolvent, 1}, F::Word},
    {"SOLVENT_3", "", SlotMember{&S::strSolvent, 2}, F::Word},
    {"SOLVENT_4", "", SlotMember{&S::strSolvent, 3}, F::Word},
    {"NMOL_1", "", SlotMember{&S::strNmol, 0}, F::Number},
    {"NMOL_2", "", SlotMember{&S::strNmol, 1}, F::Number},
    {"NMOL_3", "", SlotMember{&S::strNmol, 2}, F::Number},
    {"NMOL_4", "", SlotMember{&S::strNmol, 3}, F::Number},
    {"ADD_IONS", "", &S::bAddions, F::Text, C::None, "CheckBoxAddIons"},
    {"NEUTRAL", "", &S::bNeutral, F::Text, C::None, "CheckBoxNeutral"},
    {"CONCENTRATION", "", &S::strConcentration, F::Number, C::Float, "EditConcentration", "concentration", "mol/L"},
    {"POSITIVE_ION", "", &S::strPositiveionSelect, F::Word, C::None, "ComboBoxPositiveionSelect"},
    {"POSITIVE_ION_NUMBER", "", &S::strPositiveionNumber, F::Number, C::Integer, "EditPositiveionNumber", "positive ion number"},
    {"NEGATIVE_ION", "", &S::strNegativeionSelect, F::Word, C::None, "ComboBoxNegativeionSelect"},
    {"NEGATIVE_ION_NUMBER", "", &S::strNegativeionNumber, F::Number, C::Integer, "EditNegativeionNumber", "negative ion number"},
    {"REPLACED", "", &S::strReplaced, F::Word, C::None, "ComboBoxReplaced"},
    {"EXTEND", "", &S::bExtend, F::Text, C::None, "CheckBoxExtend", "", "", "Extending Simulation"},
    {"GEN_VEL", "gen-vel", &S::strGenVel, F::Text, C::None, "ComboBoxGenVel"},
    {"INTEGRATOR", "integrator", &S::strIntegrator, F::Text, C::None, "ComboBoxIntegrator"},
    {"DT", "dt", &S::strDt, F::Text, C::Float, "EditDt", "", "ps"},
    {"NSTEPS", "nsteps", &S::strNsteps, F::Number, C::Integer, "EditNsteps"},
    {"EMTOL", "emtol", &S::strEmtol, F::Text, C::Float, "EditEmtol", "", "kJ/mol/nm"},
    {"EMSTEP", "emstep", &S::strEmstep, F::Text, C::Float, "EditEmstep", "", "nm"},
    {"PBC", "pbc", &S::strPbc, F::Text, C::None, "ComboBoxPbc"},
    {"COULOMB_TYPE", "coulombtype", &S::strCoulombtype, F::Text, C::None, "ComboBoxCoulombtype"},
    {"RCOULOMB", "rcoulomb", &S::strRcoulomb, F::Text, C::Float, "EditRcoulomb", "", "nm"},
    {"VDW_TYPE", "vdwtype", &S::strVdwtype, F::Text, C::None, "ComboBoxVdwtype"},
    {"RVDW_SWITCH", "rvdw-switch", &S::strRvdwSwitch, F::Text, C::Float, "EditRvdwSwitch", "", "nm"},
    {"RVDW", "rvdw", &S::strRvdw, F::Text, C::Float, "EditRvdw", "", "nm"},
    {"TCOUPL", "tcoupl", &S::strTcoupl, F::Text, C::None, "ComboBoxTcoupl"},
    // The groups and their tau-t and ref-t are lists of one word per group.
    {"TC_GRPS", "tc-grps", &S::strTcGrps, F::Text, C::None, "EditTcGrps"},
    {"TAU_T", "tau-t", &S::strTauT, F::Text, C::None, "EditTauT", "", "ps"},
    {"REF_T", "ref-t", &S::strRefT, F::Text, C::None, "EditRefT", "", "K"},
    {"PCOUPL", "pcoupl", &S::strPcoupl, F::Text, C::None, "ComboBoxPcoupl"},
    {"TAU_P", "tau-p", &S::strTauP, F::Text, C::Float, "EditTauP", "", "ps"},
    {"COMPRESSIBILITY", "compressibility", &S::strCompressibility, F::Text, C::Float, "EditCompressibility", "", "1/bar"},
    {"REF_P", "ref-p", &S::strRefP, F::Text, C::Float, "EditRefP", "", "bar"},
    {"REFCOORD_SCALING", "refcoord-scaling", &S::strRefcoordScaling, F::Text, C::None, "ComboBoxRefcoordScaling"},
    {"CONSTRAINTS", "constraints", &S::strConstraints, F::Text, C::None, "ComboBoxConstraints"},
    {"CONSTRAINT_ALGORITHM", "constraint-algorithm", &S::strConstraintAlgorithm, F::Text, C::None, "ComboBoxConstraintAlgorithm"},
    // The output intervals, the list radius and the buffer are shown without their unit.
    {"NSTXOUT", "nstxout", &S::strNstxout, F::Text, C::Integer, "EditNstxout", "", "steps", "nstxout"},
    {"NSTVOUT", "nstvout", &S::strNstvout, F::Text, C::Integer, "EditNstvout", "", "steps", "nstvout"},
    {"NSTENERGY", "nstenergy", &S::strNstenergy, F::Text, C::Integer, "EditNstenergy", "", "steps", "nstenergy"},
    {"NSTXTCOUT_COMPRESSED", "nstxout-compressed", &S::strNstxoutCompressed, F::Text, C::Integer, "EditNstxoutCompressed", "", "steps", "nstxout-compressed"},
    {"NSTLIST", "nstlist", &S::strNstlist, F::Text, C::Integer, "EditNstlist", "", "steps", "nstlist"},
    {"NS_TYPE", "ns-type", &S::strNsType, F::Text, C::None, "ComboBoxNsType"},
    {"CUTOFF_SCHEME", "cutoff-scheme", &S::strCutoffScheme, F::Text, C::None, "ComboBoxCutoffScheme"},
    {"ENABLE_BUFF_TOL", "", &S::bBufferTolerance, F::Text, C::None, "CheckBoxBufferTolerance", "", "", "Use buffer-tolerance"},
    {"VAL_BUFF_TOL", "verlet-buffer-tolerance", &S::strBufferTolerance, F::Text, C::None, "EditBufferTolerance", "", "kJ/mol/ps", "verlet-buffer-tolerance"},
    {"RLIST", "rlist", &S::strRlist, F::Text, C::Float, "EditRlist", "", "nm", "rlist"},
    {"FOURIER_NX", "fourier-nx", &S::strFourierNx, F::Text, C::Integer, "EditFourierNx"},
    {"FOURIER_NY", "fourier-ny", &S::strFourierNy, F::Text, C::Integer, "EditFourierNy"},
    {"FOURIER_NZ", "fourier-nz", &S::strFourierNz, F::Text, C::Integer, "EditFourierNz"},
    {"PME_ORDER", "pme-order", &S::strPmeOrder, F::Text, C::None, "ComboBoxPmeOrder"},
    {"EWALD_RTOL", "ewald-rtol", &S::strEwaldRtol, F::Text, C::Float, "EditEwaldRtol"},
    {"DISP_CORR", "DispCorr", &S::strDispCorr, F::Text, C::None, "ComboBoxDispCorr"},
    {"LINCS_ORDER", "lincs-order", &S::strLincsOrder, F::Text, C::Integer, "EditLincsOrder"},
    {"LINCS_ITER", "lincs-iter", &S::strLincsIter, F::Text, C::Integer, "EditLincsIter"},
    {"CONTINUATION", "continuation", &S::strContinuation, F::Text, C::None, "ComboBoxContinuation"},
    {"SHAKE_TOL", "shake-tol", &S::strShakeTol, F::Text, C::Float, "EditShakeTol"},
    // The ticked flags become "-D" and the key on the one define line.
    {"FLEXIBLE", "define", &S::bFlexible, F::Text, C::None, "CheckBoxFlexible"},
    {"POSRES", "define", &S::bPosres, F::Text, C::None, "CheckBoxPosres"},
    {"POSRES_LIGAND", "define", &S::bPosresLigand, F::Text, C::None, "CheckBoxPosresLigand"},
    {"PRINT_NOSE_VAR", "print-nose-hoover-chain-variables", &S::strPrintNoseVar, F::Text, C::None, "ComboBoxPrintNoseVar"},
    // The "Other Parameters" block is written here.
    {"MPI", "", &S::bMPI, F::Text, C::None, "CheckBoxMPI"},
    {"PROCS", "", &S::strProcs, F::Number, C::Integer, "EditProcs", "MPI Processes"},
    {"THREADS", "", &S::strThreads, F::Number, C::Integer, "EditThreads", "Threads"},
    {"VERBOSE", "", &S::bVerbose, F::Text, C::None, "CheckBoxVerbose"},
    {"MAXWARN", "", &S::strMaxwarn, F::Number, C::Integer, "EditMaxwarn", "maxwarn"},
    {"BACKUP", "", &S::bBackup, F::Text, C::None, "CheckBoxBackup"},
    {"CONCAT", "", &S::bConcat, F::Text, C::None, "CheckBoxConcat"},
    {"NOJUMP", "", &S::bNoJump, F::Text, C::None, "CheckBoxNoJump"},
    {"ENABLE_DOUBLE", "", &S::bEnableDouble, F::Text, C::None, "CheckBoxEnableDouble"},
};

// The fixed lists, by .gmxset key. An aggregate, so that each list lives as long as the table.
struct Choices {
  const char* key;
  std::initializer_list<const char*> items;
};
const Choices kChoices[] = {
    {"GEN_VEL", {"no", "yes"}},
    {"INTEGRATOR", {"steep", "cg", "l-bfgs", "md", "md-vv", "md-vv-avek", "sd", "sd1", "bd", "nm", "tpi", "tpic"}},
    {"PBC", {"xyz", "no", "xy"}},
    {"COULOMB_TYPE", {"Cut-off", "Ewald", "PME", "PPPM", "Reaction-Field", "Generalized-Reaction-Field", "Reaction-Field-zero", "Reaction-Field-nec", "Shift", "Encad-Shift", "Switch", "User", "PME-Switch", "PME-User", "PME-User-Switch"}},
    {"VDW_TYPE", {"Cut-off", "Shift", "Switch", "Encad-Shift", "User"}},
    {"TCOUPL", {"no", "berendsen", "nose-hoover", "andersen", "andersen-massive", "v-rescale"}},
    {"PCOUPL", {"no", "berendsen", "parrinello-Rahman", "MTTK"}},
    {"REFCOORD_SCALING", {"no", "all", "com"}},
    {"CONSTRAINTS", {"none", "hbonds", "all-bonds", "h-angles", "all-angles"}},
    {"CONSTRAINT_ALGORITHM", {"LINCS", "SHAKE"}},
    {"NS_TYPE", {"grid", "simple"}},
    {"CUTOFF_SCHEME", {"Verlet", "group"}},
    {"PME_ORDER", {"4", "6", "8", "10"}},
    {"DISP_CORR", {"no", "EnerPres", "Ener"}},
    {"CONTINUATION", {"no", "yes"}},
};
// clang-format on

// The text a field's member holds, or null for a flag or a number member.
template <class Record>
auto* textOf(const SettingField& f, Record& s) {
  using Text = std::conditional_t<std::is_const_v<Record>, const std::string, std::string>;
  Text* text = nullptr;
  if (const auto* m = std::get_if<std::string S::*>(&f.member)) text = &(s.*(*m));
  if (const auto* slot = std::get_if<SlotMember>(&f.member))
    text = &(s.*(slot->array))[static_cast<std::size_t>(slot->index)];
  return text;
}

std::string keyLine(const std::string& key, const std::string& value) {
  std::string line = key;
  // Keys padded to 22 columns, so the values line up.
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

std::vector<std::string> PairNames(const NamePairs& pairs) {
  std::vector<std::string> out;
  for (const auto& p : pairs) out.push_back(p.first);
  return out;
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
  // Water comes from solvate's own boxes; any other solvent is a .gro that insert-molecules places.
  return name == "WATER" ? 1 : 2;
}

std::string GromacsKeywords::GetNmol(int slot) const {
  // Called for its range check only: a slot outside 1..4 throws before the array is indexed.
  (void)DoSolvateInsertMolecules(slot);
  return settings.strNmol[slot - 1];
}

std::string GromacsKeywords::GetSolventResidue(int slot) const {
  // GROMACS's water models name their residue SOL.
  return DoSolvateInsertMolecules(slot) == 1 ? "SOL" : settings.strSolvent[slot - 1];
}

bool GromacsKeywords::DoGenion() const {
  if (!settings.bAddions) return false;
  // Ions take the place of solvent molecules, so they need a solvent in the box.
  for (int i = 1; i <= 4; ++i)
    if (DoSolvateInsertMolecules(i) >= 1) return true;
  return false;
}

std::string GromacsKeywords::GetReplacedSolvent() const {
  // GROMACS's water models name their residue SOL.
  return settings.strReplaced == "WATER" ? "SOL" : settings.strReplaced;
}

std::string GromacsKeywords::GetForceField() const {
  // pdb2gmx and ACPYPE offer different force-field lists; the name is looked up in the one in use.
  return pairWord(settings.bUsePdb2gmx ? ForceFieldPairs() : ForceFieldAcpypePairs(),
                  settings.strForceField);
}

std::string GromacsKeywords::GetWaterOpt() const {
  return pairWord(WaterModelPairs(), settings.strWaterModel);
}

std::string GromacsKeywords::GetOptAcpype() const {
  switch (settings.iChargeMethod) {
    case 0:
      // AM1-BCC charges, with sqm's convergence tightened past its defaults.
      return "-c bcc -n " + controls.chargeText +
             " -k \"qm_theory='AM1', grms_tol=0.0002, tight_p_conv=1, scfconv=1.d-8\"";
    case 1:
      return "-c gas -n " + controls.chargeText;
    // The mol2's own charges, so no net charge is asked.
    case 2:
      return "-c user";
    default:
      return "";
  }
}

std::string GromacsKeywords::GetOptPdb2gmx(bool mergeChains) const {
  std::string out = settings.bIgnoreH ? "-ignh" : "";
  out += " -ff " + GetForceField();
  if (GetWaterOpt() != "none") out += " -water " + GetWaterOpt();
  if (mergeChains) out += " -merge all";
  return out;
}

std::string GromacsKeywords::GetOptEditconf() const {
  const GromacsSettings& s = settings;
  std::string out = "-bt " + s.strBoxType;
  if (s.bDistance) return out + " -d " + s.strDistance;
  // The other box types take one edge length.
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
    // spc216.gro is the equilibrated three-site water box (SPC, SPC/E, TIP3P); four- and
    // five-site models need their own box.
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
  // -neutral adds the ions that cancel the charge on top of those for the concentration.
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
  // grompp's own default is 0 warnings, so 0 needs no option.
  if (model::Trim(settings.strMaxwarn) == "0") return "";
  return "-maxwarn " + settings.strMaxwarn;
}

std::string GromacsKeywords::GetTopInclude() const {
  const std::string ff = GetForceField(), water = GetWaterOpt();
  std::string out = "#include \"" + ff + ".ff/forcefield.itp\"" + kCrLf;
  // Without a solute its include is commented out rather than dropped, so the layout stays.
  out += std::string(settings.bNoSolute ? ";" : "#") + "include \"gmx_tmp.itp\"" + kCrLf;
  if (water != "none") out += "#include \"" + ff + ".ff/" + water + ".itp\"" + kCrLf;
  // genion's ions come from the force field's ions.itp.
  out += "#include \"" + ff + ".ff/ions.itp\"" + kCrLf;
  return out;
}

std::string GromacsKeywords::defineValue() const {
  std::string out;
  for (const SettingField& f : kSettingFields) {
    if (std::string_view(f.mdp) != "define" || !(settings.*std::get<bool S::*>(f.member))) continue;
    if (!out.empty()) out += ' ';
    out += std::string("-D") + f.key;
  }
  return out;
}

std::string GromacsKeywords::GetSettingMDP() const {
  const GromacsSettings& s = settings;
  std::string out;
  bool defined = false;
  for (const SettingField& f : kSettingFields) {
    const std::string_view mdp = f.mdp, key = f.key;
    if (mdp.empty()) continue;
    // Only an extended run takes its velocities and constraints from the previous one.
    if ((key == "GEN_VEL" || key == "CONTINUATION") && !s.bExtend) continue;
    std::string value;
    if (mdp == "define") {
      // The define flags share one line, written where the first of them stands.
      if (std::exchange(defined, true)) continue;
      value = defineValue();
    } else if (key == "VAL_BUFF_TOL" && !s.bBufferTolerance) {
      value = "-1";  // GROMACS's word for "no buffer tolerance: rlist as given"
    } else {
      value = *textOf(f, s);
    }
    std::string label(mdp);
    // Names padded to 12 columns, so the values line up.
    if (label.size() < 12) label.resize(12, ' ');
    out += label + " = " + value + kCrLf;
  }
  return out + s.strOtherSettings + kCrLf;
}

std::span<const SettingField> SettingFields() {
  return kSettingFields;
}

std::span<const char* const> FieldChoices(const std::string& key) {
  for (const Choices& c : kChoices)
    if (key == c.key) return {c.items.begin(), c.items.size()};
  return {};
}

std::string SettingFileText(const GromacsSettings& settings) {
  std::string out;
  for (const SettingField& f : kSettingFields) {
    // The free text goes before the MPI row, where the "Other Parameters" block begins.
    if (std::string_view(f.key) == "MPI")
      out += std::string("OTHER_SETTINGS_BEGIN") + kCrLf + settings.strOtherSettings + kCrLf +
             "OTHER_SETTINGS_END" + kCrLf;
    if (const std::string* text = textOf(f, settings)) out += keyLine(f.key, *text);
    if (const auto* flag = std::get_if<bool S::*>(&f.member))
      out += keyLine(f.key, settings.*(*flag) ? "TRUE" : "FALSE");
    if (const auto* integer = std::get_if<int S::*>(&f.member))
      out += keyLine(f.key, std::to_string(settings.*(*integer)));
  }
  return out;
}

void ReadSettingText(const std::string& text, const std::string& path, GromacsSettings& settings) {
  // Read into a copy, so a refused line leaves the record as it was.
  GromacsSettings s = settings;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  bool inBlock = false;
  std::vector<std::string> block;
  while (std::getline(in, line)) {
    ++lineNumber;
    // Files saved on Windows keep a CR before each newline.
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
      // A second block replaces the first rather than adding to it.
      s.strOtherSettings.clear();
      continue;
    }
    const std::vector<std::string> parts = splitAll(line, '=');
    // Lines that are not one key and one value (blanks, notes) are passed over.
    if (parts.size() != 2) continue;
    const std::string key = model::Trim(parts[0]), value = model::Trim(parts[1]);
    for (const SettingField& f : kSettingFields) {
      if (key != f.key) continue;
      if (const auto* flag = std::get_if<bool S::*>(&f.member)) readFlag(value, s.*(*flag));
      // A count that is no number keeps the former value.
      if (const auto* integer = std::get_if<int S::*>(&f.member))
        s.*(*integer) = model::StrToIntDef(value, s.*(*integer));
      std::string* member = textOf(f, s);
      if (!member) break;
      if (f.file != FileCheck::Text && !IsOptionWord(value))
        throw model::ParseError::expected(
            path, lineNumber, "letters, digits, blanks or .-_/=+: for " + key, "'" + value + "'");
      double number = 0;
      if (f.file == FileCheck::Number && !value.empty() && !model::TryStrToFloat(value, number))
        throw model::ParseError::expected(path, lineNumber, "a number for " + key,
                                          "'" + value + "'");
      *member = value;
      break;
    }
  }
  // A block left open takes the lines up to the end of the file.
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
