#include "engines/qm/mopac/mopac_setup.h"

#include <algorithm>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/head_text.h"
#include "fileio/input_type.h"
#include "model/molecule_store.h"
#include "model/run_time_text.h"
#include "model/store_symbols.h"

namespace qm::mopac {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr std::size_t kMaxKeywords = 30;
constexpr std::size_t kWrapWidth = 60;

const char* const kHamilto[] = {"",    "AM1",  "PM3", "RM1", "PM5",    "PM6",
                                "PM7", "MNDO", "PDG", "MDG", "MINDO/3"};
const char* const kMethod[] = {"",    "EF",    "TS",     "FORCE",  "1SCF",
                               "IRC", "IRC=1", "IRC=-1", "IRC=1*", "IRC=-1*"};
const char* const kMm[] = {"", "MMOK", "NOMM"};
const char* const kCharge[] = {"",   "1",  "2",  "3",  "4",  "5", "6",
                               "-1", "-2", "-3", "-4", "-5", "-6"};
const char* const kMultiplicity[] = {"",        "SINGLET", "DOUBLET", "TRIPLET", "QUARTET",
                                     "QUINTET", "SEXTET",  "SEPTET",  "OCTET"};
const char* const kGnorm[] = {"", "0.01", "0.05"};
const char* const kLarge[] = {"", "1", "5", "10", "50", "100"};
const char* const kGraph[] = {"", "GRAPH", "GRAPHF"};
const char* const kExt[] = {"", "RM1.RM1"};
const char* const kStep[] = {"",     "0.01", "0.02",  "0.05",  "0.1",  "0.2",  "0.5",
                             "1.0",  "2.0",  "5.0",   "10.0",  "20.0", "30.0", "-1.0",
                             "-2.0", "-5.0", "-10.0", "-20.0", "-30.0"};
const char* const kPoint[] = {"", "10", "20", "30"};
const char* const kPoint12[] = {"", "5", "10", "15", "20", "25", "30"};
const char* const kOpen[] = {"", "1", "2", "3", "4", "5"};
const char* const kTime[] = {"", "7200", "14400", "36000", "72000"};

bool startsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

std::string afterEquals(const std::string& s) {
  const std::size_t eq = s.find('=');
  return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

// Splits at blanks, keeping the first 30 words and naming the rest in one warning.
std::vector<std::string> keywordsOf(const std::string& line,
                                    const std::function<void(const std::string&)>& warnings) {
  std::vector<std::string> words, dropped;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    (words.size() < kMaxKeywords ? words : dropped).push_back(line.substr(i, j - i));
    i = j;
  }
  if (!dropped.empty() && warnings) {
    std::string names;
    for (const std::string& w : dropped) names += (names.empty() ? "" : " ") + w;
    warnings("WARNING: MOPAC keywords past the 30th dropped: " + names);
  }
  return words;
}

void skipComments(std::string& text, std::string& comment, std::string& line) {
  line = cutHeadLine(text);
  while (startsWith(line, "*")) {
    comment += line + kCrLf;
    if (text.empty()) {
      line.clear();
      return;
    }
    line = cutHeadLine(text);
  }
}

}  // namespace

const std::span<const char*const> kHamiltoItems(kHamilto), kMethodItems(kMethod), kMmItems(kMm),
    kChargeItems(kCharge), kMultiplicityItems(kMultiplicity), kGnormItems(kGnorm),
    kLargeItems(kLarge), kGraphItems(kGraph), kExtItems(kExt), kStepItems(kStep),
    kPointItems(kPoint), kPoint12Items(kPoint12), kOpenItems(kOpen), kTimeItems(kTime);

std::string DefaultMopacHead() {
  return std::string("AM1 EF PRECISE GNORM=0.05 NOINTER GRAPHF") + kCrLf + kCrLf + "Quorvalen";
}

MopacHead splitMopacHead(const std::string& text) {
  MopacHead out;
  std::string rest = text, keywords;
  skipComments(rest, out.comment, keywords);
  if (keywords.empty() || keywords.front() != ' ') keywords.insert(0, " ");
  if (keywords.back() != ' ') {
    if (keywords.back() == '&' && keywords[keywords.size() - 2] != ' ')
      keywords.insert(keywords.size() - 1, " ");
    else if (keywords.back() != '&')
      keywords += ' ';
  }
  std::string title1, title2;
  if (keywords.back() == '&') {
    std::string second = model::UpperCase(cutHeadLine(rest));
    if (second.empty() || second.front() != ' ') second.insert(0, " ");
    if (second.back() != ' ') second += ' ';
    skipComments(rest, out.comment, title1);
    out.head = keywords + kCrLf + second + kCrLf + title1;
    return out;
  }
  skipComments(rest, out.comment, title1);
  title2 = cutHeadLine(rest);
  out.head = keywords + kCrLf + title1 + kCrLf + title2;
  return out;
}

MopacHead prepareMopacSetup(const std::string& keywordText) {
  if (fileio::DetectInputType(keywordText) == "mopac") return splitMopacHead(keywordText);
  std::string& title = model::Store().MolTitle;
  if (title.empty()) title = "Quorvalen";
  std::string stored = model::ReadInitDatHeader();
  // Without a stored default the title would be taken for the keyword line.
  if (stored.empty()) {
    std::string builtIn = DefaultMopacHead();
    stored = cutHeadLine(builtIn) + kCrLf;
    stored += cutHeadLine(builtIn) + kCrLf;
  }
  // The default keywords are for a neutral closed shell: the molecule's own charge and
  // multiplicity go in.
  const std::vector<std::string> lines =
      mopacHeadForMolecule(keywordTextLines(stored + title), fileio::moleculeFromStore());
  std::string head;
  for (std::size_t i = 0; i < lines.size(); ++i) head += (i == 0 ? "" : kCrLf) + lines[i];
  return {head, ""};
}

void ParseMopacKeywords(const std::string& head, const std::string& comment, MopacSetup& d,
                        const std::function<void(const std::string&)>& warnings) {
  const std::string keptComment = comment == "-" ? d.comment : comment;
  d = MopacSetup{};
  d.comment = keptComment;
  std::string rest = head;
  std::string line = model::Trim(cutHeadLine(rest));
  if (!line.empty() && line.back() == '&') {
    line.pop_back();
    line = model::Trim(line) + " " + cutHeadLine(rest);
  } else {
    d.Line2 = cutHeadLine(rest);
  }
  d.Line3 = cutHeadLine(rest);

  static const char* const kChecks1[] = {"XYZ",   "VECTORS", "ALLVECS", "BONDS",
                                         "POLAR", "ENPART",  "ESP"};
  static const char* const kChecks2[] = {"SYMMETRY", "OLDFPC", "GEO-OK", "EXCITED",
                                         "UHF",      "AUX",    "MOZYME"};
  bool* const flags1[] = {&d.XYZ, &d.VECTORS, &d.ALLVECS, &d.BONDS, &d.POLAR, &d.ENPART, &d.ESP};
  bool* const flags2[] = {&d.SYMMETRY, &d.OLDFPC, &d.GEOOK, &d.EXCITED, &d.UHF, &d.AUX, &d.MOZYME};
  const struct {
    const char* prefix;
    std::string* field;
  } assigned[] = {{"EXTERNAL=", &d.EXT}, {"STEP=", &d.STEP},    {"POINT=", &d.POINT},
                  {"T=", &d.TIME},       {"STEP1=", &d.STEP1},  {"POINT1=", &d.POINT1},
                  {"STEP2=", &d.STEP2},  {"POINT2=", &d.POINT2}};
  auto isOneOf = [](const std::string& k, std::span<const char* const> words) {
    for (const char* w : words)
      if (*w != '\0' && k == w) return true;
    return false;
  };
  auto checkOneOf = [](const std::string& k, std::span<const char* const> words,
                       bool* const* flags) {
    for (std::size_t i = 0; i < words.size(); ++i)
      if (k == words[i]) {
        *flags[i] = true;
        return true;
      }
    return false;
  };
  auto assignPrefixed = [&assigned](const std::string& k) {
    for (const auto& a : assigned)
      if (startsWith(k, a.prefix)) {
        *a.field = afterEquals(k);
        return true;
      }
    return false;
  };

  for (const std::string& k : keywordsOf(model::UpperCase(line), warnings)) {
    if (isOneOf(k, kHamiltoItems))
      d.hamiltoBox = k;
    else if (k == "EF" || k == "TS" || k == "FORCE" || k == "1SCF" || startsWith(k, "IRC"))
      d.methodBox = k;
    else if (startsWith(k, "CHARGE"))
      d.chargeBox = afterEquals(k);
    else if (isOneOf(k, kMultiplicityItems))
      d.Multiplicity = k;
    else if (k == "MMOK" || k == "NOMM")
      d.mmBox = k;
    else if (k == "PRECISE")
      d.precise = true;
    else if (startsWith(k, "GNORM"))
      d.Gnorm = afterEquals(k);
    else if (startsWith(k, "LARGE="))
      d.Large = afterEquals(k);
    else if (k == "NOINTER")
      d.nointer = true;
    else if (startsWith(k, "GRAPH"))
      d.GRAPH = k;
    else if (checkOneOf(k, kChecks1, flags1) || assignPrefixed(k))
      continue;
    else if (startsWith(k, "OPEN(")) {
      const std::size_t comma = k.find(',');
      const std::size_t close = k.find(')');
      d.OPEN1 = k.substr(5, comma == std::string::npos ? std::string::npos : comma - 5);
      if (comma != std::string::npos)
        d.OPEN2 =
            k.substr(comma + 1, close == std::string::npos || close < comma ? std::string::npos
                                                                            : close - comma - 1);
    } else if (!checkOneOf(k, kChecks2, flags2)) {
      d.others += k + " ";
    }
  }
}

std::string setup_C(const MopacSetup& d, const std::function<void(const std::string&)>& warnings) {
  std::vector<std::string> parts;
  auto text = [&parts](const std::string& value, const char* prefix = "") {
    if (!value.empty()) parts.push_back(prefix + value);
  };
  auto check = [&parts](bool on, const char* caption) {
    if (on) parts.emplace_back(caption);
  };
  text(d.hamiltoBox);
  text(d.EXT, "EXTERNAL=");
  text(d.methodBox);
  if (!d.OPEN1.empty() && !d.OPEN2.empty())
    parts.push_back("OPEN(" + d.OPEN1 + "," + d.OPEN2 + ")");
  text(d.Large, "LARGE=");
  check(d.UHF, "UHF");
  check(d.SYMMETRY, "SYMMETRY");
  check(d.OLDFPC, "OLDFPC");
  check(d.precise, "PRECISE");
  text(d.Gnorm, "GNORM=");
  check(d.nointer, "NOINTER");
  text(d.GRAPH);
  check(d.AUX, "AUX");
  check(d.XYZ, "XYZ");
  check(d.ALLVECS, "ALLVECS");
  check(d.VECTORS, "VECTORS");
  check(d.BONDS, "BONDS");
  check(d.MOZYME, "MOZYME");
  check(d.ENPART, "ENPART");
  check(d.ESP, "ESP");
  check(d.GEOOK, "GEO-OK");
  check(d.EXCITED, "EXCITED");
  check(d.POLAR, "POLAR");
  text(d.STEP, "STEP=");
  text(d.POINT, "POINT=");
  text(d.STEP1, "STEP1=");
  text(d.POINT1, "POINT1=");
  text(d.STEP2, "STEP2=");
  text(d.POINT2, "POINT2=");
  text(d.Multiplicity);
  text(model::Trim(d.chargeBox), "CHARGE=");
  text(d.mmBox);
  text(d.TIME, "T=");
  text(model::UpperCase(d.others));
  std::string joinedParts;
  for (const std::string& p : parts) joinedParts += p + " ";

  const std::vector<std::string> words = keywordsOf(joinedParts, warnings);
  std::string line1, line2 = d.Line2;
  for (std::size_t k = 0; k < words.size(); ++k) {
    line1 += words[k] + " ";
    // Crossing the width with the last keyword needs no continuation, and title line 1
    // then stays.
    if (line1.size() > kWrapWidth && k + 1 < words.size()) {
      line2.clear();
      for (std::size_t j = k + 1; j < words.size(); ++j) line2 += words[j] + " ";
      line2 = model::Trim(line2);
      line1 += "&";
      break;
    }
  }
  return d.comment + model::Trim(line1) + kCrLf + line2 + kCrLf + d.Line3;
}

std::string GeometryOptionConflict(const MopacSetup& d) {
  static const char* const kGeometryOptions[] = {"EF",    "TS",    "FORCE", "BFGS",
                                                 "LBFGS", "NLLSQ", "SIGMA"};
  std::vector<std::string> named;
  for (const std::string& k : keywordsOf(model::UpperCase(d.methodBox + " " + d.others), {}))
    for (const char* option : kGeometryOptions)
      if (k == option && std::find(named.begin(), named.end(), k) == named.end())
        named.push_back(k);
  if (named.size() < 2) return {};
  std::string list;
  for (std::size_t i = 0; i < named.size(); ++i)
    list += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + named[i];
  return list + " cannot be combined: MOPAC runs one geometry option at a time.";
}

}  // namespace qm::mopac
