#include "engines/qm/gaussian/gaussian_setup.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "fileio/atomic_file.h"
#include "model/file_reader.h"
#include "model/read_input.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"

namespace qm::gaussian {

namespace {

constexpr const char* kCrLf = "\r\n";
// Route words past this many are dropped, with a warning naming them.
constexpr int kMaxRouteWords = 30;

// The letter after the route's "#": none for the default, p more output, t terse, n normal.
const char* const kPrint[] = {"", "p", "t", "n"};
const char* const kHamilto[] = {
    "",       "hf",  "rhf",  "uhf", "rohf", "am1", "pm3",  "pm3mm", "pm6",   "b3lyp",
    "ub3lyp", "mp2", "ump2", "mp4", "ump4", "cis", "cisd", "indo",  "zindo", "zindo(nstates=10)",
    "cndo",   "gvb", "oniom"};
const char* const kBasis[] = {"",
                              "sto-3g",
                              "3-21g",
                              "3-21g*",
                              "6-31g",
                              "6-31g*",
                              "6-31+g",
                              "6-31+g*",
                              "6-31+g**",
                              "6-31++g**",
                              "6-311g",
                              "6-311g*",
                              "6-311+g",
                              "6-311+g*",
                              "6-311+g**",
                              "6-311++g**",
                              "d95",
                              "d95v",
                              "lanl2mb",
                              "lanl2dz",
                              "tzv",
                              "cc-pvdz",
                              "cc-pvtz",
                              "cc-pvqz",
                              "cc-pv5z",
                              "cc-pv6z",
                              "aug-cc-pvdz",
                              "aug-cc-pvtz",
                              "aug-cc-pvqz",
                              "aug-cc-pv5z",
                              "aug-cc-pv6z",
                              "gen"};
const char* const kCalctype[] = {"",
                                 "opt",
                                 "opt=gdiis",
                                 "opt=z-matrix",
                                 "opt=modredundant",
                                 "opt=(ts,noeigentest,calcfc)",
                                 "irc",
                                 "irc=(maxpoint=20,stepsize=20,calcfc)",
                                 "nmr",
                                 "nmr=giao",
                                 "nmr=csgt",
                                 "nmr=igaim"};
const char* const kOptCyc[] = {"", "100", "200", "400"};
const char* const kPop[] = {"",   "none",  "minimal", "regular",      "full",
                            "mk", "chelp", "chelpg",  "(full,chelp)", "(full,chelpg)"};
const char* const kFreq[] = {
    "", "freq", "freq=raman", "freq=vcd", "freq=noraman", "freq=nraman", "freq=nnraman", "freq=hp"};
const char* const kTd[] = {"", "td", "td=(nstates=10)", "td=(50-50,nstates=10)"};
const char* const kNproc[] = {"",   "1",  "2",  "3",  "4",  "5",  "6", "8",
                              "10", "12", "14", "16", "18", "20", "24"};
// These two open with a value, not an empty item: a charge line is always written.
const char* const kCharge[] = {"0", "1", "2", "3", "-1", "-2", "-3"};
const char* const kMultiplicity[] = {"1", "2", "3", "4", "5", "6", "7", "8"};

bool begins(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

int lastIndexOf(std::span<const char* const> items, const std::string& text) {
  int found = -1;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (text == items[i]) found = static_cast<int>(i);
  return found;
}

bool semiEmpirical(const std::string& method) {
  return method == "am1" || method == "pm3" || method == "pm3mm" || method == "pm6";
}

// These methods carry their own basis; the route names none after them.
bool basisFree(const std::string& method) {
  return semiEmpirical(method) || method == "indo" || method == "cndo" || begins(method, "zindo");
}

// Splits at the first "=" and drops one leading "(" and one trailing ")" of the options.
void splitJobType(const std::string& text, std::string& keyword, std::string& options) {
  const std::size_t eq = text.find('=');
  keyword = eq == std::string::npos ? text : text.substr(0, eq);
  options = eq == std::string::npos ? std::string() : text.substr(eq + 1);
  if (!options.empty() && options.front() == '(') options.erase(0, 1);
  if (!options.empty() && options.back() == ')') options.pop_back();
}

// The user's saved defaults, in the user's folder.
std::string defaultPath(const std::string& userFolder) {
  return userFolder + "gauss_default.xjx";
}

// The maxcyc option leaves the job type for its own control.
using G = GaussianSetup;
using R = RouteRole;
// clang-format off
// The route's words are written in row order; the rows without a role are no route words.
const SetupField kSetupFields[] = {
    {"print", &G::print, R::Own},
    {"Hamilto", &G::Hamilto, R::Own},
    {"Basis", &G::Basis, R::Own},
    {"Calctype", &G::Calctype, R::Own},
    {"OptCyc", &G::OptCyc, R::Own},
    {"pop", &G::pop, R::Valued, "pop="},
    {"gfinput", &G::gfinput, R::Flag, "gfinput"},
    {"Gfprint", &G::Gfprint, R::Flag, "gfprint"},
    {"Freq", &G::Freq, R::Text},
    {"td", &G::td, R::Text},
    {"Nosymm", &G::Nosymm, R::Flag, "nosymm", "nosym"},
    {"guessread", &G::guessread, R::Flag, "guess=read"},
    {"geomcheck", &G::geomcheck, R::Flag, "geom=check", "", true},
    {"Others", &G::Others, R::Own},
    {"nproc", &G::nproc},
    {"Link0", &G::Link0},
    {"comment", &G::comment},
    {"Charge", &G::Charge},
    {"Multiplicity", &G::Multiplicity},
    {"OniomCM", &G::OniomCM},
    {"Text2", &G::Text2},
    {"resetCheck", &G::resetCheck},
};
// clang-format on

// The row a route word sets by the table alone (a value after its word, or a flag); none of
// these words meets another rule of the route line, so where they are tested decides nothing.
const SetupField* tableRowOf(const std::string& w) {
  for (const SetupField& f : kSetupFields) {
    const bool taken = f.role == R::Valued ? begins(w, f.word)
                       : f.role == R::Flag ? w == f.word || (*f.alias != '\0' && w == f.alias) ||
                                                 (f.prefix && begins(w, f.word))
                                           : false;
    if (taken) return &f;
  }
  return nullptr;
}

// Moves a maxcyc option out of the job type into OptCyc, which has its own box; setup_C puts it
// back when it writes the route.
void takeMaxCycle(GaussianSetup& d) {
  std::string keyword, options;
  splitJobType(d.Calctype, keyword, options);
  // A job type without options has nothing to take.
  if (options.empty() && d.Calctype.find('=') == std::string::npos) return;
  std::vector<std::string> kept;
  int n = 0;
  for (std::string rest = options; !rest.empty() && n < kMaxRouteWords; ++n) {
    const std::size_t comma = rest.find(',');
    const std::string option = rest.substr(0, comma);
    rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    if (begins(option, "maxcyc")) {
      const std::size_t eq = option.find('=');
      d.OptCyc = eq == std::string::npos ? std::string() : option.substr(eq + 1);
    } else {
      kept.push_back(option);
    }
  }
  std::string joined;
  for (const std::string& o : kept) joined += (joined.empty() ? "" : ",") + o;
  // One option stands bare after "=", several in parentheses, as Gaussian writes them.
  if (kept.empty())
    d.Calctype = keyword;
  else if (kept.size() == 1)
    d.Calctype = keyword + "=" + joined;
  else
    d.Calctype = keyword + "=(" + joined + ")";
}

void applyWord(std::string w, GaussianSetup& d) {
  // The route's opening word carries the print level: #p more, #t less, #n normal.
  if (w == "#" || w == "#p" || w == "#t" || w == "#n") {
    d.print = w.substr(1);
    return;
  }
  // These methods stand alone and carry their own basis, so the basis box is disabled.
  if (w == "am1" || w == "pm3" || w == "pm3mm" || w == "pm6" || w == "indo" || w == "cndo" ||
      begins(w, "zindo")) {
    d.Hamilto = w;
    d.basisEnabled = false;
    return;
  }
  const std::size_t slash = w.find('/');
  // A method/basis pair; iop(…/…) options hold a slash too and stay whole.
  if (slash != std::string::npos && w.find("iop") == std::string::npos) {
    d.Hamilto = w.substr(0, slash);
    // The pair may be the opening word itself, as "#hf/sto-3g".
    if (!d.Hamilto.empty() && d.Hamilto.front() == '#') d.Hamilto.erase(0, 1);
    d.Basis = w.substr(slash + 1);
    return;
  }
  // Gaussian takes "opt(…)" for "opt=(…)"; one spelling keeps the job-type box matching.
  if (begins(w, "opt(")) w = "opt=(" + w.substr(4);
  if (w == "opt" || begins(w, "opt=") || begins(w, "irc") || begins(w, "nmr")) {
    d.Calctype = w;
  } else if (begins(w, "optcyc=")) {
    d.OptCyc = w.substr(7);
  } else if (const SetupField* f = tableRowOf(w)) {
    if (f->role == R::Flag)
      d.*std::get<bool G::*>(f->member) = true;
    else
      d.*std::get<std::string G::*>(f->member) = w.substr(std::string_view(f->word).size());
  } else if (begins(w, "freq")) {
    d.Freq = w;
  } else {
    if (begins(w, "td(")) w = "td=(" + w.substr(3);
    if (w == "td" || begins(w, "td="))
      d.td = w;
    else
      // Any other word is kept as typed among the others and written back.
      d.Others += w + " ";
  }
}

// With geom=allcheck the title and molecule come from the checkpoint, so the step ends with
// the blank lines after its route.
std::string secondJob(const GaussianSetup& d, const EasyGaussian& e, const char* options) {
  // A second step that takes geometry and orbitals from the first step's checkpoint.
  return std::string("--Link1--") + kCrLf + Link0Read(d) + "#" + d.print + " " +
         hamiltobasis(e.hamilt, e.Basis) + options + kCrLf + kCrLf + kCrLf;
}

void methodRule(EasyGaussian& e, GaussianSetup& d) {
  // After an optimisation a property runs as a second job (--Link1--) on its geometry and
  // orbitals; without one it joins the route. 0 none, 1 frequencies, 2 excited states, 3 NMR.
  switch (e.method) {
    case 0:
      d.Freq.clear();
      d.td.clear();
      d.Text2.clear();
      break;
    case 1:
      if (e.opt == 1) {
        Link0Set(d);
        d.Text2 = secondJob(d, e, " freq=raman guess=read geom=allcheck");
        d.Freq.clear();
        d.td.clear();
      } else if (e.opt == 2) {
        // A single point takes the property in its own route.
        d.Freq = "freq=raman";
        d.Calctype.clear();
        d.td.clear();
        d.Text2.clear();
      }
      break;
    case 2:
      // TD-DFT needs a functional; B3LYP is the one offered.
      e.hamilt = "b3lyp";
      d.Hamilto = "b3lyp";
      if (e.opt == 1) {
        Link0Set(d);
        d.Text2 = secondJob(d, e, " td=(50-50,nstates=10) guess=read geom=allcheck");
        d.Freq.clear();
        d.td.clear();
      } else if (e.opt == 2) {
        d.td = "td=(50-50,nstates=10)";
        d.Calctype.clear();
        d.Freq.clear();
        d.Text2.clear();
      }
      break;
    case 3:
      if (e.opt == 1) {
        Link0Set(d);
        d.Text2 = secondJob(d, e, " nmr=giao guess=read geom=allcheck");
        d.Freq.clear();
        d.td.clear();
      } else if (e.opt == 2) {
        d.Calctype = "nmr=giao";
        d.Freq.clear();
        d.td.clear();
        d.Text2.clear();
      }
      break;
    default:
      break;
  }
}

}  // namespace

std::span<const SetupField> SetupFields() {
  return kSetupFields;
}

const std::span<const char*const> kPrintItems = kPrint, kHamiltoItems = kHamilto,
                                  kBasisItems = kBasis, kCalctypeItems = kCalctype,
                                  kOptCycItems = kOptCyc, kPopItems = kPop, kFreqItems = kFreq,
                                  kTdItems = kTd, kNprocItems = kNproc, kChargeItems = kCharge,
                                  kMultiplicityItems = kMultiplicity;

std::string DefaultGaussianKeywords() {
  // The checkpoint line is there but commented out with "!"; Link0Set writes a live one when a
  // second job needs it. "0 1" stands until withMoleculeChargeLine puts the molecule's own.
  return std::string("%nproc=1") + kCrLf + "!%chk=temp" + kCrLf +
         "# HF/STO-3G OPT POP=FULL GFPRINT" + kCrLf + kCrLf + "Quorvalen" + kCrLf + kCrLf + " 0 1";
}

std::string LoadGaussianDefault(const std::string& userFolder) {
  if (!std::filesystem::exists(defaultPath(userFolder))) return DefaultGaussianKeywords();
  model::TFileReader in(defaultPath(userFolder));
  std::string text, line;
  while (in.line_input(line)) text += line + kCrLf;
  return text;
}

std::string withMoleculeChargeLine(const std::string& text, int charge, int multiplicity) {
  std::vector<std::string> lines = keywordTextLines(text);
  // Link 0 and route, the title section, then the charge line, each block ended by a blank.
  std::size_t i = 0;
  for (int block = 0; block < 2; ++block) {
    while (i < lines.size() && !model::Trim(lines[i]).empty()) ++i;
    ++i;
  }
  if (i >= lines.size()) return text;
  std::string rest = lines[i], oldCharge, oldMultiplicity;
  model::CutToken(rest, oldCharge);
  model::CutToken(rest, oldMultiplicity);
  // The line's leading blanks stay, as in the default's " 0 1", and so do the further ONIOM pairs
  // after the first.
  const std::string lead = lines[i].substr(0, lines[i].find_first_not_of(' '));
  lines[i] = lead + std::to_string(charge) + " " + std::to_string(multiplicity) +
             (model::Trim(rest).empty() ? "" : " " + rest);
  std::string out;
  for (std::size_t k = 0; k < lines.size(); ++k) out += (k == 0 ? "" : kCrLf) + lines[k];
  // The text kept its final line end, if it had one.
  if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) out += kCrLf;
  return out;
}

void SaveGaussianDefault(const std::string& text, const std::string& userFolder) {
  fileio::writeFileAtomically(defaultPath(userFolder), text);
}

void ResetGaussianDefault(const std::string& userFolder) {
  std::error_code ignored;  // no file is the usual case
  std::filesystem::remove(defaultPath(userFolder), ignored);
}

void LoadGaussianSetup(const std::string& text, const std::string& tail, GaussianSetup& d,
                       const std::function<void(const std::string&)>& warnings) {
  const std::vector<std::string> lines = keywordTextLines(text);
  std::size_t i = 0;
  d.nproc.clear();
  d.Link0.clear();
  for (; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Link 0 lines come before the route, which opens with '#'.
    if (model::Trim(line).empty() || (!line.empty() && line.front() == '#')) break;
    // %nproc and %nprocshared both fill the processor box; any other Link 0 line is kept as text.
    if (model::LowerCase(model::Copy(line, 1, 6)) == "%nproc") {
      const std::size_t eq = line.find('=');
      d.nproc = eq == std::string::npos ? std::string() : model::Trim(line.substr(eq + 1));
    } else {
      d.Link0 += line + kCrLf;
    }
  }
  std::string route = i < lines.size() ? model::Trim(lines[i++]) : std::string();
  for (; i < lines.size() && !model::Trim(lines[i]).empty(); ++i) {
    std::string more = lines[i];
    // A continued route line may repeat the '#'; the route keeps only its first.
    if (!more.empty() && more.front() == '#') more.erase(0, 1);
    route += " " + more;
  }
  // Past the blank line that ends the route.
  ++i;
  d.comment.clear();
  for (; i < lines.size() && !model::Trim(lines[i]).empty(); ++i) d.comment += lines[i] + kCrLf;
  // Past the blank line that ends the title.
  ++i;
  std::string chargeLine = i < lines.size() ? lines[i] : std::string(), token;
  model::CutToken(chargeLine, token);
  d.Charge = token;
  model::CutToken(chargeLine, token);
  d.Multiplicity = token;
  // ONIOM gives a charge and multiplicity for each further layer after the first pair.
  d.OniomCM = model::Trim(chargeLine);

  std::vector<std::string> words;
  int count = 0;
  model::SplitTokens(1, model::LowerCase(route), words, count, kMaxRouteWords);
  // The splitter keeps the first 30 words; the rest are walked only to name them in the warning.
  std::string rest = model::LowerCase(route), word, dropped;
  for (int n = 1; !model::Trim(rest).empty(); ++n) {
    model::CutTokenBlank(rest, word);
    if (n > kMaxRouteWords) dropped += (dropped.empty() ? "" : " ") + word;
  }
  if (!dropped.empty() && warnings)
    warnings("WARNING: route words past the 30th are dropped: " + dropped);

  // Every field the route sets is cleared first, so a word missing from this route does not
  // linger from the last text.
  d.Text2.clear();
  for (const SetupField& f : kSetupFields) {
    if (f.role == R::None) continue;
    if (const auto* flag = std::get_if<bool G::*>(&f.member))
      d.*(*flag) = false;
    else
      (d.*std::get<std::string G::*>(f.member)).clear();
  }
  d.basisEnabled = true;
  // SplitTokens fills the words from index 1.
  for (int n = 1; n <= count; ++n) applyWord(words[static_cast<std::size_t>(n)], d);
  d.nprocIndex = lastIndexOf(kNprocItems, d.nproc);
  d.basisIndex = lastIndexOf(kBasisItems, d.Basis);
  // Last, so that an opt=(maxcyc=…) read from the route lands in OptCyc.
  takeMaxCycle(d);
  d.Text2 = tail;
}

std::string hamiltobasis(const std::string& method, const std::string& basis) {
  if (semiEmpirical(method)) return method;
  if (method == "indo" || method == "cndo" || method == "zindo" || basis.empty()) return method;
  return method + "/" + basis;
}

std::string Link0Read(const GaussianSetup& d) {
  std::string out;
  // Read as "%nproc" (which "%nprocshared" begins with), written in the current spelling.
  if (!model::Trim(d.nproc).empty()) out += "%nprocshared=" + d.nproc + kCrLf;
  for (const std::string& line : keywordTextLines(d.Link0)) {
    if (line.empty()) break;
    out += line + kCrLf;
  }
  return out;
}

std::string setup_C(const GaussianSetup& d) {
  std::string r = "#" + d.print + " " + hamiltobasis(d.Hamilto, d.Basis);
  // A disabled job-type box writes no job type, whatever it still holds.
  std::string c = d.calctypeEnabled ? d.Calctype : std::string();
  if (!model::Trim(c).empty()) {
    std::string keyword, options;
    splitJobType(c, keyword, options);
    // The cycle count taken out on reading goes back into the opt options.
    if (keyword == "opt" && !d.OptCyc.empty())
      c = options.empty() ? "opt=(maxcyc=" + d.OptCyc + ")"
                          : "opt=(" + options + ",maxcyc=" + d.OptCyc + ")";
  }
  r += " " + c;
  for (const SetupField& f : kSetupFields) {
    if (f.role == R::Flag) {
      if (d.*std::get<bool G::*>(f.member)) r += std::string(" ") + f.word;
    } else if (f.role == R::Text || f.role == R::Valued) {
      const std::string& value = d.*std::get<std::string G::*>(f.member);
      if (!value.empty()) r += " " + (f.word + value);
    }
  }
  r += " " + d.Others;
  // A long route goes on over several lines; Gaussian reads them up to the blank line.
  std::string text = Link0Read(d) + model::WrapKeywordLine(60, r, "") + kCrLf + kCrLf;
  for (const std::string& line : keywordTextLines(d.comment)) {
    if (line.empty()) break;
    text += line + kCrLf;
  }
  return text + kCrLf + d.Charge + " " + d.Multiplicity + " " + d.OniomCM;
}

// A title of several lines is named by its last line.
std::string titleOf(const GaussianSetup& d) {
  std::string title;
  for (const std::string& line : keywordTextLines(d.comment)) {
    if (line.empty()) break;
    title = line;
  }
  return title;
}

void HamiltoChange(GaussianSetup& d) {
  d.basisEnabled = !basisFree(d.Hamilto);
  // ZINDO is run for excited states at one geometry, so no job type goes with it.
  d.calctypeEnabled = !begins(d.Hamilto, "zindo");
}

void Link0Set(GaussianSetup& d) {
  // The follow-up job reads the first one's orbitals from this checkpoint.
  std::string link0 = std::string("%chk=temp") + kCrLf;
  for (const std::string& line : keywordTextLines(d.Link0))
    if (model::LowerCase(line).find("%chk") == std::string::npos) link0 += line + kCrLf;
  d.Link0 = link0;
}

EasyGaussian showEasyGaussian(GaussianSetup& d) {
  EasyGaussian e;
  // Reset takes the default keywords but keeps the basis, method and processor count chosen.
  if (d.resetCheck) {
    const int basis = d.basisIndex, nproc = d.nprocIndex;
    const std::string method = d.Hamilto;
    LoadGaussianSetup(DefaultGaussianKeywords(), "", d);
    d.Text2.clear();
    // Index 1 is the first real choice (STO-3G, one processor); item 0 is the empty one.
    d.basisIndex = basis < 0 ? 1 : basis;
    d.Basis = kBasisItems[static_cast<std::size_t>(d.basisIndex)];
    d.Hamilto = method;
    d.nprocIndex = nproc < 0 ? 1 : nproc;
    d.nproc = kNprocItems[static_cast<std::size_t>(d.nprocIndex)];
  }
  e.nproc = d.nproc;
  e.nprocIndex = d.nprocIndex;
  e.Basis = d.Basis;
  e.basisIndex = d.basisIndex;
  // The short form offers HF and B3LYP only; another method shows as none chosen.
  e.hamilt = d.Hamilto == "hf" || d.Hamilto == "b3lyp" ? d.Hamilto : std::string();
  // 1 an optimisation, 2 a single point, 0 a job type the short form cannot show.
  e.opt = d.Calctype == "opt" ? 1 : d.Calctype.empty() ? 2 : 0;
  return e;
}

void easyGaussianChanged(EasyGaussian& e, const std::string& changed, GaussianSetup& d) {
  if (changed == "opt") {
    if (e.opt == 1) d.Calctype = "opt";
    if (e.opt == 2) d.Calctype.clear();
  } else if (changed == "hamilt") {
    if (e.hamilt == "b3lyp" || e.hamilt == "hf") d.Hamilto = e.hamilt;
  } else if (changed == "Basis") {
    d.basisIndex = e.basisIndex;
    d.Basis = e.Basis;
  } else if (changed == "nproc") {
    d.nprocIndex = e.nprocIndex;
    d.nproc = e.nproc;
  }
  // Every change applies the property rule again, as it hangs on the job type and the method.
  methodRule(e, d);
}

GaussianKeywordImport importGaussianKeywords(const model::ReadInput& input) {
  const GaussianInput g = readGaussianInputFile(input);
  GaussianKeywordImport k;
  k.keywordText = g.keywords;
  k.tail = g.tail;
  k.title = g.title;
  k.charge = g.molecule.charge;
  k.multiplicity = g.molecule.multiplicity;
  return k;
}

}  // namespace qm::gaussian
