#include "engines/qm/mopac/mopac_setup.h"

#include <algorithm>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/head_text.h"
#include "fileio/input_type.h"
#include "model/run_time_text.h"
#include "model/store_symbols.h"

namespace qm::mopac {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr std::size_t kMaxKeywords = 30;
constexpr std::size_t kWrapWidth = 60;

// Each list opens with an empty item, which writes no keyword and leaves MOPAC its default.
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
// The time limit T= in seconds.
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

// MOPAC takes lines that start with "*" as comments; they are kept apart, so the lines
// after them count as the head's.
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

namespace {
using M = MopacSetup;
using R = SetupRole;
// clang-format off
// The keyword line is written in row order; the Dialog rows hold no keyword of their own.
const SetupField kSetupFields[] = {
    {"hamiltoBox", R::Choice, &M::hamiltoBox, "", "", kHamilto},
    {"EXT", R::Valued, &M::EXT, "EXTERNAL="},
    {"methodBox", R::Choice, &M::methodBox, "", "IRC", kMethod},
    {"OPEN1", R::Dialog, &M::OPEN1},
    {"OPEN2", R::Dialog, &M::OPEN2},
    {"Large", R::Valued, &M::Large, "LARGE="},
    {"UHF", R::Flag, &M::UHF, "UHF"},
    {"SYMMETRY", R::Flag, &M::SYMMETRY, "SYMMETRY"},
    {"OLDFPC", R::Flag, &M::OLDFPC, "OLDFPC"},
    {"precise", R::Flag, &M::precise, "PRECISE"},
    {"Gnorm", R::Valued, &M::Gnorm, "GNORM=", "GNORM"},
    {"nointer", R::Flag, &M::nointer, "NOINTER"},
    {"GRAPH", R::Choice, &M::GRAPH, "", "GRAPH", kGraph},
    {"AUX", R::Flag, &M::AUX, "AUX"},
    {"XYZ", R::Flag, &M::XYZ, "XYZ"},
    {"ALLVECS", R::Flag, &M::ALLVECS, "ALLVECS"},
    {"VECTORS", R::Flag, &M::VECTORS, "VECTORS"},
    {"BONDS", R::Flag, &M::BONDS, "BONDS"},
    {"MOZYME", R::Flag, &M::MOZYME, "MOZYME"},
    {"ENPART", R::Flag, &M::ENPART, "ENPART"},
    {"ESP", R::Flag, &M::ESP, "ESP"},
    {"GEOOK", R::Flag, &M::GEOOK, "GEO-OK"},
    {"EXCITED", R::Flag, &M::EXCITED, "EXCITED"},
    {"POLAR", R::Flag, &M::POLAR, "POLAR"},
    {"STEP", R::Valued, &M::STEP, "STEP="},
    {"POINT", R::Valued, &M::POINT, "POINT="},
    {"STEP1", R::Valued, &M::STEP1, "STEP1="},
    {"POINT1", R::Valued, &M::POINT1, "POINT1="},
    {"STEP2", R::Valued, &M::STEP2, "STEP2="},
    {"POINT2", R::Valued, &M::POINT2, "POINT2="},
    {"Multiplicity", R::Choice, &M::Multiplicity, "", "", kMultiplicity},
    {"chargeBox", R::Valued, &M::chargeBox, "CHARGE=", "CHARGE"},
    {"mmBox", R::Choice, &M::mmBox, "", "", kMm},
    {"TIME", R::Valued, &M::TIME, "T="},
    {"others", R::Dialog, &M::others},
    {"comment", R::Dialog, &M::comment},
    {"Line2", R::Dialog, &M::Line2},
    {"Line3", R::Dialog, &M::Line3},
};
// clang-format on

// Which row a keyword of the line belongs to; the lists, stems and flags do not overlap, so
// the row order decides nothing here.
const SetupField* rowOf(const std::string& k) {
  for (const SetupField& f : kSetupFields) {
    const bool taken =
        f.role == R::Choice
            ? std::any_of(f.items.begin(), f.items.end(),
                          [&k](const char* item) { return *item != '\0' && k == item; }) ||
                  (*f.stem != '\0' && startsWith(k, f.stem))
        : f.role == R::Valued ? startsWith(k, *f.stem != '\0' ? f.stem : f.word)
        : f.role == R::Flag   ? k == f.word
                              : false;
    if (taken) return &f;
  }
  return nullptr;
}

}  // namespace

std::span<const SetupField> SetupFields() {
  return kSetupFields;
}

std::string DefaultMopacHead() {
  // GRAPHF has MOPAC write the .mgf graphics file the orbital plot reads; NOINTER keeps the
  // interatomic distances out of the listing.
  return std::string("AM1 EF PRECISE GNORM=0.05 NOINTER GRAPHF") + kCrLf + kCrLf + "Quorvalen";
}

MopacHead splitMopacHead(const std::string& text) {
  MopacHead out;
  std::string rest = text, keywords;
  skipComments(rest, out.comment, keywords);
  if (keywords.empty() || keywords.front() != ' ') keywords.insert(0, " ");
  if (keywords.back() != ' ') {
    // The "&" must stand as a word of its own.
    if (keywords.back() == '&' && keywords[keywords.size() - 2] != ' ')
      keywords.insert(keywords.size() - 1, " ");
    else if (keywords.back() != '&')
      keywords += ' ';
  }
  std::string title1, title2;
  // A closing "&" carries the keywords on to line 2, leaving one title line instead of two.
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

MopacHead prepareMopacSetup(const std::string& keywordText, const fileio::MoleculeData& m,
                            const std::string& userFolder) {
  // An empty text falls to MOPAC too, but holds no head to edit: the defaults fill the dialog.
  if (fileio::DetectInputType(keywordText) == "mopac" && !model::Trim(keywordText).empty())
    return splitMopacHead(keywordText);
  fileio::MoleculeData molecule = m;
  if (molecule.title.empty()) molecule.title = "Quorvalen";
  const std::string& title = molecule.title;
  // The head the user stored, when there is one.
  std::string stored = model::ReadInitDatHeader(userFolder);
  // Without a stored default the title would be taken for the keyword line.
  if (stored.empty()) {
    std::string builtIn = DefaultMopacHead();
    stored = cutHeadLine(builtIn) + kCrLf;
    stored += cutHeadLine(builtIn) + kCrLf;
  }
  // The default keywords are for a neutral closed shell: the molecule's own charge and
  // multiplicity go in.
  const std::vector<std::string> lines =
      mopacHeadForMolecule(keywordTextLines(stored + title), molecule);
  std::string head;
  for (std::size_t i = 0; i < lines.size(); ++i) head += (i == 0 ? "" : kCrLf) + lines[i];
  return {head, "", title};
}

void ParseMopacKeywords(const std::string& head, const std::string& comment, MopacSetup& d,
                        const std::function<void(const std::string&)>& warnings) {
  // "-" keeps the dialog's comment lines as they are.
  const std::string keptComment = comment == "-" ? d.comment : comment;
  d = MopacSetup{};
  d.comment = keptComment;
  std::string rest = head;
  std::string line = model::Trim(cutHeadLine(rest));
  if (!line.empty() && line.back() == '&') {
    line.pop_back();
    line = model::Trim(line) + " " + cutHeadLine(rest);
  } else {
    // Without a continuation, line 2 is the first title line.
    d.Line2 = cutHeadLine(rest);
  }
  d.Line3 = cutHeadLine(rest);

  for (const std::string& k : keywordsOf(model::UpperCase(line), warnings)) {
    if (const SetupField* f = rowOf(k)) {
      if (f->role == R::Flag)
        d.*std::get<bool M::*>(f->member) = true;
      else
        d.*std::get<std::string M::*>(f->member) = f->role == R::Choice ? k : afterEquals(k);
    } else if (startsWith(k, "OPEN(")) {
      // OPEN(n,m): n electrons in m open-shell orbitals.
      const std::size_t comma = k.find(',');
      const std::size_t close = k.find(')');
      d.OPEN1 = k.substr(5, comma == std::string::npos ? std::string::npos : comma - 5);
      if (comma != std::string::npos)
        d.OPEN2 =
            k.substr(comma + 1, close == std::string::npos || close < comma ? std::string::npos
                                                                            : close - comma - 1);
    } else {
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
  for (const SetupField& f : kSetupFields) {
    if (f.role == R::Flag) {
      check(d.*std::get<bool M::*>(f.member), f.word);
      continue;
    }
    const auto member = std::get<std::string M::*>(f.member);
    if (f.role == R::Choice)
      text(d.*member);
    else if (f.role == R::Valued)
      // A charge may be typed with blanks around it.
      text(member == &M::chargeBox ? model::Trim(d.chargeBox) : d.*member, f.word);
    // OPEN(n,m) is written only with both numbers.
    else if (member == &M::OPEN1 && !d.OPEN1.empty() && !d.OPEN2.empty())
      parts.push_back("OPEN(" + d.OPEN1 + "," + d.OPEN2 + ")");
    else if (member == &M::others)
      text(model::UpperCase(d.others));
  }
  std::string joinedParts;
  for (const std::string& p : parts) joinedParts += p + " ";

  // The 30-word limit holds for the line written as well.
  const std::vector<std::string> words = keywordsOf(joinedParts, warnings);
  std::string line1, line2 = d.Line2;
  for (std::size_t k = 0; k < words.size(); ++k) {
    // Older MOPAC versions read only 80 columns of a keyword line; past 60 the rest goes on
    // line 2.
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
