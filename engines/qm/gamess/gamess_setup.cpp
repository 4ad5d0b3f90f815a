#include "engines/qm/gamess/gamess_setup.h"

#include <cassert>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engines/qm/engine_inputs.h"
#include "fileio/atomic_file.h"
#include "model/file_reader.h"
#include "model/paths.h"
#include "model/read_input.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"

namespace qm::gamess {

namespace {

// The keyword text is one string with CR LF between its lines, however the defaults file ended
// them.
constexpr const char* kCrLf = "\r\n";
// Keeps wrapped group lines well inside the 80 columns GAMESS reads.
constexpr std::size_t kWrapWidth = 55;

// Each list opens with an empty item: that choice writes no keyword and leaves GAMESS its default.
const char* const kSCFTYP[] = {"", "RHF", "UHF", "ROHF", "MCSCF", "GVB"};
const char* const kRUNTYP[] = {"",    "OPTIMIZE", "ENERGY", "HESSIAN", "RAMAN",
                               "IRC", "DRC",      "NMR",    "SADPOINT"};
const char* const kCOORD[] = {"", "ZMTMPC", "CART", "UNIQUE", "PRINAXIS"};
const char* const kMAXIT[] = {"", "10", "50", "100", "150", "200"};
const char* const kNZVAR[] = {"", "0", "5000"};
const char* const kICHARG[] = {"", "5", "4", "3", "2", "1", "0", "-1", "-2", "-3", "-4", "-5"};
const char* const kMULT[] = {"", "1", "2", "3", "4", "5", "6", "7", "8"};
const char* const kNOSYM[] = {"", "0", "1"};
const char* const kEXETYP[] = {"", "RUN", "CHECK"};
const char* const kNPRINT[] = {"",  "9",  "8",  "7",  "6",  "5",  "4",  "3", "2",
                               "1", "-1", "-2", "-3", "-4", "-5", "-6", "-7"};
const char* const kLOCAL[] = {"", "NONE", "BOYS", "RUEDNBRG", "POP"};
const char* const kDFTTYP[] = {"",       "NONE",  "B3LYP", "B3LYP1", "B3LYP5", "BHHLYP", "XALPHA",
                               "SLATER", "LOCAL", "LSDA",  "BECKE",  "SLYP",   "BLYP",   "GLYP"};
const char* const kTDDFT[] = {"", "NONE", "EXCITE"};
const char* const kCITYP[] = {"", "NONE", "TDDFT", "GUGA", "ALDET"};
const char* const kISPHER[] = {"", "-1", "0", "1"};
const char* const kMPLEVL[] = {"", "0", "2"};
const char* const kECP[] = {"", "SBKJC", "GEN", "HW"};
const char* const kTIMLIM[] = {"", "60", "600", "1440", "14400", "60000", "600000", "6000000"};
const char* const kMWORDS[] = {"", "10", "20", "50", "100", "200"};
const char* const kNSTEP[] = {"", "50", "100", "200", "300", "400", "500"};
const char* const kOPTTOL[] = {"", "0.001", "0.0001", "0.00001"};
const char* const kMETHOD[] = {"", "NR", "RFO", "QA", "SCHLEGEL", "CONOPT"};
const char* const kHESS[] = {"", "GUESS", "READ", "RDAB", "RDALL", "CALC"};
const char* const kCONV[] = {"", "1.0E-4", "1.0E-5", "1.0E-6"};
const char* const kGBASIS[] = {"",      "AM1",  "PM3",  "MNDO", "STO", "N21", "N31",
                               "N311",  "MINI", "MIDI", "DZV",  "DH",  "TZV", "MC",
                               "SBKJC", "HW",   "CCD",  "CCT",  "CCQ", "CC5", "CC6",
                               "ACCD",  "ACCT", "ACCQ", "ACC5", "ACC6"};
const char* const kNGAUSS[] = {"", "2", "3", "4", "5", "6"};
const char* const kNDFUNC[] = {"", "0", "1", "2", "3"};
const char* const kNFFUNC[] = {"", "0", "1"};
const char* const kNPFUNC[] = {"", "0", "1", "2", "3"};
// The names the Basis box offers; BasisClick turns one into GBASIS, NGAUSS and the polarisation
// and diffuse keys.
const char* const kBasis[] = {"",
                              "STO-3G",
                              "3-21G",
                              "3-21G*",
                              "6-31G",
                              "6-31G*",
                              "6-31G**",
                              "6-31+G*",
                              "6-31+G**",
                              "6-31++G*",
                              "6-31++G**",
                              "6-311G",
                              "6-311G*",
                              "6-311G**",
                              "6-311+G*",
                              "6-311+G**",
                              "6-311++G*",
                              "6-311++G**",
                              "TZV",
                              "CC-PVDZ",
                              "CC-PVTZ",
                              "CC-PVQZ",
                              "CC-PV5Z",
                              "CC-PV6Z",
                              "AUG-CC-PVDZ",
                              "AUG-CC-PVTZ",
                              "AUG-CC-PVQZ",
                              "AUG-CC-PV5Z",
                              "AUG-CC-PV6Z"};
const char* const kGUESS[] = {"", "HUCKEL", "HCORE", "MOREAD", "RDMINI", "MOSAVED", "SKIP", "FMO"};
// Only the first word of an item is written as SOLVNT; the bracket names it for the user.
const char* const kSOLVNT[] = {"",
                               "INPUT",
                               "WATER (or H2O)",
                               "CH3OH",
                               "C2H5OH",
                               "CLFORM (or CHCl3)",
                               "CTCL (or CCl4)",
                               "METHYCL (or CH2Cl2)",
                               "12DCLET (or C2H4Cl2)",
                               "BENZENE (or C6H6)",
                               "TOLUENE (or C6H5CH3)",
                               "CLBENZ (or C6H5Cl)",
                               "NITMET (or CH3NO2)",
                               "NEPTANE (or C7H16)",
                               "CYCHEX (or C6H12)",
                               "ANILINE (or C6H5NH2)",
                               "ACETONE (or CH3COCH3)",
                               "THF",
                               "DMSO (or DMETSOX)"};
const char* const kMU[] = {"", "0.33", "0.47"};
const char* const kNSTATE[] = {"", "3", "5", "10", "15", "20", "30", "40", "50"};
const char* const kNRAD[] = {"", "24", "48", "96", "192"};
const char* const kNLEB[] = {"", "110", "302"};

// The correlation-consistent sets: box name and GBASIS.
const struct {
  const char* name;
  const char* gbasis;
} kCorrelationConsistent[] = {
    {"CC-PVDZ", "CCD"},      {"CC-PVTZ", "CCT"},      {"CC-PVQZ", "CCQ"},
    {"CC-PV5Z", "CC5"},      {"CC-PV6Z", "CC6"},      {"AUG-CC-PVDZ", "ACCD"},
    {"AUG-CC-PVTZ", "ACCT"}, {"AUG-CC-PVQZ", "ACCQ"}, {"AUG-CC-PV5Z", "ACC5"},
    {"AUG-CC-PV6Z", "ACC6"},
};

// Parsing tests a line for the group names in this order (the first found takes the line);
// it predates the writing order, where $GUESS comes after $BASIS.
const char* const kTestOrder[] = {"$CONTRL", "$SYSTEM", "$GUESS", "$STATPT", "$SCF",
                                  "$BASIS",  "$PCM",    "$DFT",   "$TDDFT"};

std::string upper(const std::string& s) {
  return model::UpperCase(s);
}

bool contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::string rest = text, word;
  while (!model::Trim(rest).empty()) {
    model::CutTokenBlank(rest, word);
    if (!word.empty()) out.push_back(word);
  }
  return out;
}

// The user's saved defaults, in the user's folder; with no file the built-in text is used.
std::filesystem::path defaultsPath(const std::string& userFolder) {
  return std::filesystem::path(userFolder + "gamess_default.xjx");
}

// A polarisation count left blank means none, as 0 does.
bool emptyOrZero(const std::string& s) {
  return s.empty() || s == "0";
}

void addKey(std::vector<std::string>& out, const char* key, const std::string& value) {
  if (!value.empty()) out.push_back(std::string(key) + "=" + value);
}

// An unchecked box writes nothing, which leaves GAMESS its default of false.
void addCheck(std::vector<std::string>& out, const char* key, bool on) {
  if (on) out.push_back(std::string(key) + "=.T.");
}

// The others box is free text: its words pass through as typed, one blank between them.
void addOthers(std::vector<std::string>& out, const std::string& others) {
  for (const std::string& w : words(others)) out.push_back(w);
}

// The group line, or nothing when it holds only its name and $END.
std::string groupText(const char* name, std::vector<std::string> keys, bool always) {
  if (keys.empty() && !always) return {};
  keys.insert(keys.begin(), name);
  keys.push_back("$END");
  return wrapGroup(keys);
}

std::string firstField(const std::string& line) {
  std::string rest = line, first;
  model::CutToken(rest, first);
  return first;
}

}  // namespace

const std::span<const char*const> kSCFTYPItems(kSCFTYP), kRUNTYPItems(kRUNTYP), kCOORDItems(kCOORD),
    kMAXITItems(kMAXIT), kNZVARItems(kNZVAR), kICHARGItems(kICHARG), kMULTItems(kMULT),
    kNOSYMItems(kNOSYM), kEXETYPItems(kEXETYP), kNPRINTItems(kNPRINT), kLOCALItems(kLOCAL),
    kDFTTYPItems(kDFTTYP), kTDDFTItems(kTDDFT), kCITYPItems(kCITYP), kISPHERItems(kISPHER),
    kMPLEVLItems(kMPLEVL), kECPItems(kECP), kTIMLIMItems(kTIMLIM), kMWORDSItems(kMWORDS),
    kNSTEPItems(kNSTEP), kOPTTOLItems(kOPTTOL), kMETHODItems(kMETHOD), kHESSItems(kHESS),
    kCONVItems(kCONV), kGBASISItems(kGBASIS), kNGAUSSItems(kNGAUSS), kNDFUNCItems(kNDFUNC),
    kNFFUNCItems(kNFFUNC), kNPFUNCItems(kNPFUNC), kBasisItems(kBasis), kGUESSItems(kGUESS),
    kSOLVNTItems(kSOLVNT), kMUItems(kMU), kNSTATEItems(kNSTATE), kNRADItems(kNRAD),
    kNLEBItems(kNLEB);

namespace {
using G = GamessSetup;
using R = SetupRole;
// clang-format off
// The row order is the writing order: in each group its keywords in this order, then its others
// row, which setup_C takes as the end of the group.
const SetupField kSetupFields[] = {
    {"ICHARG", R::Keyword, "$CONTRL", &G::ICHARG},
    {"MULT", R::Keyword, "$CONTRL", &G::MULT},
    {"SCFTYP", R::Keyword, "$CONTRL", &G::SCFTYP},
    {"RUNTYP", R::Keyword, "$CONTRL", &G::RUNTYP},
    {"COORD", R::Keyword, "$CONTRL", &G::COORD},
    {"MAXIT", R::Keyword, "$CONTRL", &G::MAXIT},
    {"NZVAR", R::Keyword, "$CONTRL", &G::NZVAR},
    {"NOSYM", R::Keyword, "$CONTRL", &G::NOSYM},
    {"EXETYP", R::Keyword, "$CONTRL", &G::EXETYP},
    {"NPRINT", R::Keyword, "$CONTRL", &G::NPRINT},
    {"LOCAL", R::Keyword, "$CONTRL", &G::LOCAL},
    {"DFTTYP", R::Keyword, "$CONTRL", &G::DFTTYP},
    {"TDDFT", R::Keyword, "$CONTRL", &G::TDDFT},
    {"CITYP", R::Keyword, "$CONTRL", &G::CITYP},
    {"ISPHER", R::Keyword, "$CONTRL", &G::ISPHER},
    {"MPLEVL", R::Keyword, "$CONTRL", &G::MPLEVL},
    {"ECP", R::Keyword, "$CONTRL", &G::ECP},
    {"CONTRL_others", R::Others, "$CONTRL", &G::CONTRL_others},
    {"TIMLIM", R::Keyword, "$SYSTEM", &G::TIMLIM},
    {"MWORDS", R::Keyword, "$SYSTEM", &G::MWORDS},
    {"SYSTEM_others", R::Others, "$SYSTEM", &G::SYSTEM_others},
    {"NSTEP", R::Keyword, "$STATPT", &G::NSTEP},
    {"OPTTOL", R::Keyword, "$STATPT", &G::OPTTOL},
    {"METHOD", R::Keyword, "$STATPT", &G::METHOD},
    {"HESS", R::Keyword, "$STATPT", &G::HESS},
    {"STATPT_others", R::Others, "$STATPT", &G::STATPT_others},
    {"DIRSCF", R::Keyword, "$SCF", &G::DIRSCF},
    {"DAMP", R::Keyword, "$SCF", &G::DAMP},
    {"CONV", R::Keyword, "$SCF", &G::CONV},
    {"SCF_others", R::Others, "$SCF", &G::SCF_others},
    {"GBASIS", R::Keyword, "$BASIS", &G::GBASIS},
    {"NGAUSS", R::Keyword, "$BASIS", &G::NGAUSS, &G::ngaussEnabled},
    {"NDFUNC", R::Keyword, "$BASIS", &G::NDFUNC, &G::polarisationEnabled},
    {"NFFUNC", R::Keyword, "$BASIS", &G::NFFUNC, &G::polarisationEnabled},
    {"NPFUNC", R::Keyword, "$BASIS", &G::NPFUNC, &G::polarisationEnabled},
    {"DIFFSP", R::Keyword, "$BASIS", &G::DIFFSP, &G::polarisationEnabled},
    {"DIFFS", R::Keyword, "$BASIS", &G::DIFFS, &G::polarisationEnabled},
    {"EXTFIL", R::Keyword, "$BASIS", &G::EXTFIL},
    {"BASIS_others", R::Others, "$BASIS", &G::BASIS_others},
    {"GUESS", R::Keyword, "$GUESS", &G::GUESS},
    {"GUESS_others", R::Others, "$GUESS", &G::GUESS_others},
    {"SOLVNT", R::Keyword, "$PCM", &G::SOLVNT},
    {"PCM_Others", R::Others, "$PCM", &G::PCM_Others},
    {"LC", R::Keyword, "$DFT", &G::LC},
    {"MU", R::Keyword, "$DFT", &G::MU},
    {"DFT_others", R::Others, "$DFT", &G::DFT_others},
    {"NSTATE", R::Keyword, "$TDDFT", &G::NSTATE},
    {"NRAD", R::Keyword, "$TDDFT", &G::NRAD},
    // NLEB is not read back into its box: it stays among the others, which write it again.
    {"NLEB", R::Keyword, "$TDDFT", &G::NLEB, nullptr, false},
    {"TDDFT_others", R::Others, "$TDDFT", &G::TDDFT_others},
    {"Basis", R::Dialog, "", &G::Basis},
    {"ZMATDLC", R::Dialog, "", &G::ZMATDLC},
    {"Comment", R::Dialog, "", &G::Comment},
    {"Others", R::Dialog, "", &G::Others},
    {"resetCheck", R::Dialog, "", &G::resetCheck},
};
// clang-format on
}  // namespace

std::span<const SetupField> SetupFields() {
  return kSetupFields;
}

std::string DefaultGamessKeywords(std::string& title) {
  // The title line under $DATA cannot be left out, so an untitled molecule takes the program's
  // name, the molecule as well so that later saves agree. C1 lists every atom, none by symmetry.
  if (title.empty()) title = "Quorvalen";
  return std::string(" $CONTRL SCFTYP=RHF RUNTYP=OPTIMIZE COORD=ZMTMPC MAXIT=200 NZVAR=0 $END") +
         kCrLf + " $SYSTEM TIMLIM=600000 MWORDS=10 $END" + kCrLf +
         " $STATPT NSTEP=100 OPTTOL=0.0001 $END" + kCrLf + " $BASIS NGAUSS=3 GBASIS=STO $END" +
         kCrLf + " $SCF DIRSCF=.T. DAMP=.T. NPUNCH=0 $END" + kCrLf + " $GUESS GUESS=HUCKEL $END" +
         kCrLf + " $DATA" + kCrLf + title + kCrLf + "C1";
}

std::string LoadGamessDefaults(std::string& title, const std::string& userFolder) {
  if (!std::filesystem::exists(defaultsPath(userFolder))) return DefaultGamessKeywords(title);
  model::TFileReader in(defaultsPath(userFolder).string());
  std::string text, line;
  while (in.line_input(line)) text += line + kCrLf;
  return text;
}

void SaveGamessDefaults(const std::string& text, const std::string& userFolder) {
  fileio::writeFileAtomically(defaultsPath(userFolder).string(), text);
}

void ResetGamessDefaults(const std::string& userFolder) {
  std::error_code ignored;  // no file is the usual case
  std::filesystem::remove(defaultsPath(userFolder), ignored);
}

std::string wrapGroup(const std::vector<std::string>& groupWords) {
  // The 30-word limit of the older wrapping would cut a long group and lose its $END.
  std::string out, line;
  for (const std::string& w : groupWords) {
    if (line.empty()) {
      // GAMESS wants the "$" of a group in column 2; continuation lines go one further in.
      line = " " + w;
    } else if (line.size() + 1 + w.size() > kWrapWidth) {
      out += line + kCrLf;
      line = "  " + w;
    } else {
      line += " " + w;
    }
  }
  return out + line;
}

namespace {

std::string GamessSetup::*othersOf(const char* group) {
  for (const SetupField& f : SetupFields())
    if (f.role == SetupRole::Others && std::string_view(f.group) == group)
      return std::get<std::string GamessSetup::*>(f.member);
  assert(!"every group tested has its others row");
  return nullptr;
}

}  // namespace

void ParseGamessKeywords(const std::string& text, GamessSetup& d) {
  // The basis name, reset check and NZVAR list are the dialog's own, no keywords; they
  // survive the reset.
  const std::string basis = d.Basis;
  const bool reset = d.resetCheck;
  const std::vector<std::string> items = d.nzvarItems;
  const int atoms = d.moleculeAtoms;
  d = GamessSetup{};
  d.Basis = basis;
  d.resetCheck = reset;
  d.nzvarItems = items;
  d.moleculeAtoms = atoms;
  const std::vector<std::string> lines = keywordTextLines(text);
  // Lines before the first group are the comment; a line after it that no group takes goes to the
  // others, so a $DATA block or a group without a box of its own survives the round trip.
  bool inGroups = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // A "!" in column 1 is a comment line to GAMESS.
    if (inGroups && !line.empty() && line[0] == '!') continue;
    const std::string u = upper(line);
    const char* group = nullptr;
    for (const char* name : kTestOrder)
      if (contains(u, name)) {
        group = name;
        break;
      }
    if (!group) {
      if (contains(u, "$ZMAT") && contains(u, "DLC=.T") && contains(u, "AUTO=.T") &&
          contains(u, "$END")) {
        // The group this program writes for delocalised coordinates stands for the check; as in
        // RUNTYPC, it is kept for molecules of more than ten atoms.
        if (d.moleculeAtoms > 10) d.ZMATDLC = true;
        continue;
      }
      if (model::Trim(line).empty()) continue;
      (inGroups ? d.Others : d.Comment) += line + kCrLf;
      continue;
    }
    inGroups = true;
    std::string all = line;
    // A group runs over as many lines as it needs, up to its $END.
    while (!contains(upper(all), "$END") && i + 1 < lines.size()) {
      const std::string& next = lines[++i];
      // A comment line inside a group is dropped rather than read as keywords.
      if (!next.empty() && next[0] == '!') continue;
      all += " " + next;
    }
    const std::vector<std::string> w = words(upper(all));
    std::string others;
    // The group name opens the text; the words stop at its $END, wherever that falls.
    for (std::size_t k = 1; k < w.size() && w[k] != "$END"; ++k) {
      const std::string& word = w[k];
      bool taken = false;
      for (const SetupField& f : SetupFields()) {
        if (f.role != SetupRole::Keyword || !f.readBack || group != std::string_view(f.group))
          continue;
        const std::string prefix = std::string(f.control) + "=";
        if (word.rfind(prefix, 0) != 0) continue;
        const std::string value = word.substr(prefix.size());
        if (const auto* member = std::get_if<std::string GamessSetup::*>(&f.member)) {
          d.*(*member) = value;
          if (*member == &GamessSetup::NZVAR && value == "0") ZMATDLCC(d);
        } else {
          // Logical values read ".T." or ".TRUE.".
          d.*std::get<bool GamessSetup::*>(f.member) = value.rfind(".T", 0) == 0;
        }
        taken = true;
        break;
      }
      // A keyword without a box of its own stays with its group in the others and is written again.
      if (!taken) others += " " + word;
    }
    d.*othersOf(group) = model::Trim(others);
  }
  // The boxes enabled follow the GBASIS just read, not the Basis name, which the caller sets.
  UpdateBasisControls(d, d.GBASIS);
}

std::string setup_C(const GamessSetup& d) {
  std::string out;
  // The comment lines come before the first group, up to the first blank one.
  for (const std::string& l : keywordTextLines(d.Comment)) {
    if (l.empty()) break;
    out += l + kCrLf;
  }
  // Each group's keywords come first in the table and its others row closes it.
  std::vector<std::string> k;
  bool firstGroup = true;
  for (const SetupField& f : SetupFields()) {
    // A box disabled for this basis writes nothing, even when it still holds an earlier value.
    if (f.role == SetupRole::Dialog || (f.enabledBy && !(d.*f.enabledBy))) continue;
    const auto* flag = std::get_if<bool GamessSetup::*>(&f.member);
    if (flag) {
      addCheck(k, f.control, d.*(*flag));
      continue;
    }
    const auto text = std::get<std::string GamessSetup::*>(f.member);
    if (f.role == SetupRole::Keyword) {
      if (text != &GamessSetup::SOLVNT) {
        addKey(k, f.control, d.*text);
      } else if (const std::vector<std::string> solvent = words(d.SOLVNT); !solvent.empty()) {
        // The solvent box's items carry a description after the name.
        addKey(k, f.control, solvent.front());
      }
      continue;
    }
    addOthers(k, d.*text);
    // $CONTRL is written even when empty; a further group only when it holds a word.
    const std::string g = groupText(f.group, k, firstGroup);
    if (!g.empty()) out += (firstGroup ? "" : kCrLf) + g;
    firstGroup = false;
    k.clear();
    // NZVAR alone gives GAMESS no internal coordinates to use: $ZMAT DLC=.T. AUTO=.T. has it
    // build delocalised ones itself.
    if (text == &GamessSetup::GUESS_others && d.ZMATDLC)
      out += std::string(kCrLf) + " $ZMAT DLC=.T. AUTO=.T. $END";
  }
  // The others text ends the input; by default it holds $DATA with its title and point group.
  for (const std::string& l : keywordTextLines(d.Others)) out += kCrLf + l;
  return out;
}

void BasisClick(GamessSetup& d) {
  // A new basis starts from no polarisation and no diffuse functions; the name adds them back.
  d.NDFUNC.clear();
  d.NFFUNC.clear();
  d.NPFUNC.clear();
  d.DIFFSP = false;
  d.DIFFS = false;
  const std::string& name = d.Basis;
  const struct {
    const char* prefix;
    const char* gbasis;
    const char* ngauss;
    // "+" adds diffuse sp shells on heavy atoms (DIFFSP), "++" diffuse s on hydrogen too (DIFFS).
    // secondStar: the set has a "**" form; 3-21G is only offered with one star.
    int diffuse;  // 1 "+", 2 "++"
    bool secondStar;
  } kPople[] = {
      {"3-21G", "N21", "3", 0, false},    {"6-31G", "N31", "6", 0, true},
      {"6-31+G", "N31", "6", 1, true},    {"6-31++G", "N31", "6", 2, true},
      {"6-311G", "N311", "6", 0, true},   {"6-311+G", "N311", "6", 1, true},
      {"6-311++G", "N311", "6", 2, true},
  };
  if (name == "STO-3G") {
    d.GBASIS = "STO";
    d.NGAUSS = "3";
  } else if (name == "TZV") {
    d.GBASIS = "TZV";
  } else {
    // A Pople name is matched by its stem; the stars after it are read below.
    bool matched = false;
    for (const auto& p : kPople) {
      const std::string prefix = p.prefix;
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      d.GBASIS = p.gbasis;
      d.NGAUSS = p.ngauss;
      d.DIFFSP = p.diffuse >= 1;
      d.DIFFS = p.diffuse >= 2;
      // The first star adds d functions on heavy atoms (NDFUNC), the second p functions on hydrogen
      // (NPFUNC).
      if (name.size() > prefix.size() && name[prefix.size()] == '*') {
        d.NDFUNC = "1";
        if (p.secondStar && name.size() > prefix.size() + 1 && name[prefix.size() + 1] == '*')
          d.NPFUNC = "1";
      }
      matched = true;
      break;
    }
    if (!matched)
      for (const auto& c : kCorrelationConsistent) {
        const std::string full = c.name;
        if (name.compare(0, full.size(), full) != 0) continue;
        d.GBASIS = c.gbasis;
        // The correlation-consistent sets are defined for spherical functions.
        d.ISPHER = "1";
        break;
      }
  }
  UpdateBasisControls(d, d.GBASIS);
}

// Names only the combinations the Basis box offers: any other set of keys leaves the box blank,
// so it never shows a name the keywords do not make.
std::string GamessBasisName(GamessSetup& d) {
  const bool polarised = !emptyOrZero(d.NDFUNC) || !emptyOrZero(d.NFFUNC) || !emptyOrZero(d.NPFUNC);
  // Diffuse functions on hydrogen alone have no Pople name.
  const bool diffsAlone = d.DIFFS && !d.DIFFSP;
  const std::string suffix = d.DIFFSP ? (d.DIFFS ? "++" : "+") : "";
  const bool star = d.NDFUNC == "1" && emptyOrZero(d.NFFUNC) && emptyOrZero(d.NPFUNC);
  const bool twoStars = d.NDFUNC == "1" && emptyOrZero(d.NFFUNC) && d.NPFUNC == "1";
  std::string name;
  if (!diffsAlone) {
    if (d.GBASIS == "STO" && d.NGAUSS == "3") {
      if (!polarised && suffix.empty()) name = "STO-3G";
    } else if (d.GBASIS == "N21" && d.NGAUSS == "3") {
      if (suffix.empty()) name = !polarised ? "3-21G" : star ? "3-21G*" : "";
    } else if ((d.GBASIS == "N31" || d.GBASIS == "N311") && d.NGAUSS == "6") {
      const std::string stem = d.GBASIS == "N31" ? "6-31" : "6-311";
      name = !polarised ? stem + suffix + "G"
             : star     ? stem + suffix + "G*"
             : twoStars ? stem + suffix + "G**"
                        : "";
    }
  }
  // A correlation-consistent GBASIS names its set whatever the Pople keys say.
  for (const auto& c : kCorrelationConsistent)
    if (d.GBASIS == c.gbasis) {
      name = c.name;
      d.ISPHER = "1";
    }
  if (d.GBASIS == "TZV") name = "TZV";
  d.Basis = name;
  return name;
}

void UpdateBasisControls(GamessSetup& d, const std::string& gbasis) {
  // NGAUSS only has a meaning for the STO and Pople families.
  d.ngaussEnabled = gbasis == "STO" || gbasis == "N21" || gbasis == "N31" || gbasis == "N311";
  // The semi-empirical methods and these named sets are used as they are defined, so the
  // polarisation and diffuse boxes are disabled and written for none of them.
  static const char* const kWithout[] = {"AM1", "PM3", "MNDO",  "MINI", "MIDI", "DZV",  "DH",
                                         "TZV", "MC",  "SBKJC", "HW",   "CCD",  "CCT",  "CCQ",
                                         "CC5", "CC6", "ACCD",  "ACCT", "ACCQ", "ACC5", "ACC6"};
  d.polarisationEnabled = true;
  for (const char* g : kWithout)
    if (gbasis == g) d.polarisationEnabled = false;
}

void ZMATDLCC(GamessSetup& d) {
  if (!d.ZMATDLC) {
    d.NZVAR = "0";
    return;
  }
  const int n = d.moleculeAtoms;
  d.NZVAR = "5000";
  // 3N-6 internal coordinates of a non-linear molecule.
  d.nzvarItems = {"0", std::to_string(3 * n - 6), "5000"};
}

// Delocalised coordinates are only for an optimisation; past ten atoms they are switched on by
// themselves, and another run type switches them off.
void RUNTYPC(GamessSetup& d) {
  if (d.RUNTYP != "OPTIMIZE")
    d.ZMATDLC = false;
  else if (d.moleculeAtoms > 10)
    d.ZMATDLC = true;
  ZMATDLCC(d);
}

bool saveAsXyzFor(const std::string& keywordText) {
  const std::string u = upper(keywordText);
  bool xyz = true;
  // Only Z-matrix input is saved as a Z-matrix; the Cartesian forms win when both appear.
  if (contains(u, "COORD=ZMTMPC")) xyz = false;
  if (contains(u, "COORD=UNIQUE")) xyz = true;
  if (contains(u, "COORD=CART")) xyz = true;
  return xyz;
}

EasyGamess showEasyGamess(GamessSetup& d, std::string& text2, std::string& title) {
  EasyGamess e;
  e.savedText2 = text2;
  // With the reset check the keywords go back to the built-in text, keeping only the user's basis
  // and B3LYP when it was chosen (another functional falls back to HF).
  if (d.resetCheck) {
    const std::string basis = d.Basis, functional = d.DFTTYP;
    ParseGamessKeywords(DefaultGamessKeywords(title), d);
    d.ISPHER.clear();
    (void)GamessBasisName(d);
    d.Basis = basis;
    d.DFTTYP = functional == "B3LYP" ? functional : std::string();
    BasisClick(d);
  }
  // Firefly asks for TDDFT through CITYP=TDDFT, GAMESS through TDDFT=EXCITE.
  e.firefly = !d.CITYP.empty();
  e.Basis = d.Basis.empty() ? std::string("STO-3G") : d.Basis;
  e.hamilt = !d.DFTTYP.empty() && d.DFTTYP != "NONE" ? "B3LYP" : "HF";
  applyGamessPreset(e, 1, d, text2);
  // The optimisation preset fills the record, but no run-type choice shows as picked.
  e.runType = -1;
  return e;
}

void applyHamiltonian(const EasyGamess& e, GamessSetup& d) {
  if (e.hamilt == "HF") {
    d.DFTTYP.clear();
  } else if (e.hamilt == "B3LYP") {
    // Another functional the user chose stays.
    if (d.DFTTYP.empty() || d.DFTTYP == "NONE" || d.DFTTYP == "XALPHA") d.DFTTYP = "B3LYP";
  }
}

void applyGamessPreset(EasyGamess& e, int preset, GamessSetup& d, std::string& text2) {
  // By preset: 0 energy, 1 optimisation, 2 frequencies, 3 Raman, 4 excited states, 5 RESP charges;
  // the last two are single points.
  static const char* const kRuntype[] = {"ENERGY", "OPTIMIZE", "HESSIAN",
                                         "RAMAN",  "ENERGY",   "ENERGY"};
  if (preset < 0 || preset > kRespPreset) return;
  e.runType = preset;
  d.RUNTYP = kRuntype[preset];
  d.TDDFT.clear();
  d.CITYP.clear();
  d.NSTATE.clear();
  // Excited states are a TDDFT run, which needs a functional, hence B3LYP.
  if (preset == 4) {
    (e.firefly ? d.CITYP : d.TDDFT) = e.firefly ? "TDDFT" : "EXCITE";
    d.NSTATE = "10";
    e.hamilt = "B3LYP";
  }
  applyHamiltonian(e, d);
  RUNTYPC(d);
  // A preset replaces the others text, so $DATA has to be written anew with it.
  const std::string data = std::string(" $DATA") + kCrLf + "Quorvalen" + kCrLf + "C1";
  // The RESP fit reads the electrostatic potential on Connolly points, punched by these groups.
  if (preset == kRespPreset) {
    d.CONTRL_others = "MOLPLT=.TRUE.";
    d.Others = std::string(" $ELPOT IEPOT=1 WHERE=PDC OUTPUT=PUNCH $END") + kCrLf +
               " $PDC PTSEL=CONNOLLY CONSTR=NONE $END" + kCrLf + data;
  } else {
    d.CONTRL_others.clear();
    d.Others = data;
  }
  // A Raman run reads the $HESS group of the earlier frequency run from the second text.
  text2 = preset == 3 ? e.savedText2 : std::string();
}

GamessKeywordImport importGamessKeywords(const model::ReadInput& input) {
  model::TFileReader scan(input);
  std::string line;
  bool fmo = false;
  // A fragment input holds its atoms in $FMOXYZ instead of $DATA, so the file is scanned first.
  while (scan.line_input(line))
    if (contains(model::LowerCase(line), "$fmoxyz")) fmo = true;
  model::TFileReader in(input);
  GamessKeywordImport k;
  bool more = in.line_input(line);
  if (more) k.keywordText = line;
  // The keyword text runs up to and including the line that opens the atom block.
  const auto stops = [fmo](const std::string& l) {
    return model::LowerCase(model::Trim(l)) == (fmo ? "$fmoxyz" : "$data");
  };
  bool atBlock = more && stops(line);
  while (!atBlock && (more = in.line_input(line))) {
    k.keywordText += kCrLf + line;
    atBlock = stops(line);
  }
  if (atBlock && !fmo) {
    // $DATA is followed by the title and the point-group line.
    if (in.line_input(line)) {
      k.keywordText += kCrLf + line;
      k.title = model::Trim(line);
    }
    if (in.line_input(line)) k.keywordText += kCrLf + line;
  }
  if (atBlock) {
    // The atom lines, up to the blank line, "0" or $END that closes them.
    bool seenAtom = false;
    while (in.line_input(line)) {
      // A point group other than C1 is followed by a blank line before the first atom.
      if (!seenAtom && model::Trim(line).empty()) continue;
      seenAtom = true;
      const std::string first = firstField(line);
      if (first.empty() || first == "0" || model::LowerCase(first) == "$end") break;
    }
    // The lines after the atoms, up to a blank line, are kept as the tail.
    while (in.line_input(line) && !firstField(line).empty()) k.tail += line + kCrLf;
  }
  const std::string u = upper(k.keywordText);
  // A plain ZMT is taken for ZMTMPC, the Z-matrix form this program writes.
  const std::size_t zmt = u.find(" COORD=ZMT ");
  // 11 is the length of " COORD=ZMT ".
  if (zmt != std::string::npos) k.keywordText.replace(zmt, 11, " COORD=ZMTMPC ");
  const std::string after = upper(k.keywordText);
  k.saveAsXyz = contains(after, "COORD=UNIQUE") || contains(after, "COORD=XYZ") ||
                contains(after, "COORD=CART");
  return k;
}

}  // namespace qm::gamess
