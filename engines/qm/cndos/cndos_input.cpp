#include "engines/qm/cndos/cndos_input.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/head_text.h"
#include "fileio/atomic_file.h"
#include "fileio/input_type.h"
#include "fileio/spin_state.h"
#include "fileio/text_fields.h"
#include "model/element_table.h"
#include "model/number_text.h"
#include "model/read_input.h"
#include "model/run_time_text.h"

namespace qm::cndos {

namespace {

constexpr const char* kCrLf = "\r\n";
// Words on the keyword line past this many are not read.
constexpr std::size_t kMaxKeywords = 30;

const char* const kMethod[] = {"CNDO", "INDO"};
const char* const kMult[] = {"SINGLET", "TRIPLET"};
const char* const kBasis[] = {"SP", "SPD"};
const char* const kRepul[] = {"1 : Pariser", "2 : Ohno", "3 : Nishimoto-Mataga", "4 : Theoretical"};
const char* const kNuc[] = {"1 : Za*Zb/1", "2 : Za*Zb*rab"};
const char* const kCharge[] = {"5", "4", "3", "2", "1", "0", "-1", "-2", "-3", "-4", "-5"};
const char* const kNex[] = {"1", "2"};

const char* const kMultStems[] = {"SING", "TRIP"};
const char* const kBondsWord[] = {"BONDS"};
const char* const kNointerStem[] = {"NOIN"};
const char* const kShortStem[] = {"SHOR"};
const char* const kOutmoStem[] = {"OUTM"};

using C = CndosSetup;
using L = HeadLine;
// clang-format off
const SetupField kSetupFields[] = {
    {"METHOD", &C::METHOD, L::Keywords, kMethod},
    {"MULT", &C::MULT, L::Keywords, {}, kMultStems},
    {"BASIS", &C::BASIS, L::Keywords, kBasis},
    {"BONDS", &C::BONDS, L::Keywords, kBondsWord},
    {"NOINTER", &C::NOINTER, L::Keywords, {}, kNointerStem},
    {"SHORT", &C::SHORT, L::Keywords, {}, kShortStem},
    {"OUTMO", &C::OUTMO, L::Keywords, {}, kOutmoStem},
    // The integral choices are one digit each in the head; the boxes show their names too.
    {"REPUL", &C::REPUL, L::Parameters, {}, {}, 0, "    ", 1},
    {"NUC", &C::NUC, L::Parameters, {}, {}, 1, "    ", 1},
    {"PKAPPA", &C::PKAPPA, L::Parameters, {}, {}, 2, "   "},
    {"DKAPPA", &C::DKAPPA, L::Parameters, {}, {}, 3, "   "},
    // The count line's first number is the atom count, not a field.
    {"CHARGE", &C::CHARGE, L::Counts, {}, {}, 1, "  "},
    {"CI", &C::CI, L::Counts, {}, {}, 2, "  "},
    {"NEX", &C::NEX, L::Counts, {}, {}, 3, "  "},
};
// clang-format on

// Some keywords are known by their first four letters, so SING and SINGLET both count.
bool takes(const SetupField& f, const std::string& keyword) {
  const std::string four = keyword.substr(0, 4);
  return std::find(f.words.begin(), f.words.end(), keyword) != f.words.end() ||
         std::find(f.stems.begin(), f.stems.end(), four) != f.stems.end();
}

// The numbers of one head line, each after its gap.
std::string lineOf(const CndosSetup& d, HeadLine line) {
  std::string out;
  for (const SetupField& f : kSetupFields) {
    if (f.line != line) continue;
    const std::string& value = d.*std::get<std::string C::*>(f.member);
    // A box that shows "3 : Nishimoto-Mataga" writes its digit alone.
    out += f.gap + (f.width > 0 ? value.substr(0, f.width) : value);
  }
  return out;
}

std::string field(const std::vector<std::string>& f, std::size_t i) {
  return i < f.size() ? f[i] : std::string();
}

}  // namespace

std::span<const SetupField> SetupFields() {
  return kSetupFields;
}

const std::span<const char*const> kMethodItems(kMethod), kMultItems(kMult), kBasisItems(kBasis),
    kRepulItems(kRepul), kNucItems(kNuc), kChargeItems(kCharge), kNexItems(kNex);

std::string DefaultCndosHead(const std::string& title, int atomCount, int charge,
                             int multiplicity) {
  // CNDO/S runs closed shells and triplets only.
  const char* const mult = multiplicity == 3 ? "TRIPLET" : "SINGLET";
  // 3 and 2: Nishimoto-Mataga repulsion integrals and Za*Zb*rab nuclear repulsion; 0.585 and
  // 0.3 the p and d kappa (PKAPPA, DKAPPA); 60 and 1 the CI and NEX fields.
  return " " + title + kCrLf + " CNDO " + mult + " SP NOINTER" + kCrLf +
         "    3    2   0.585   0.3" + kCrLf + "   " + std::to_string(atomCount) + "  " +
         std::to_string(charge) + "   60   1";
}

CndosSetup parseCndosHead(const std::string& head) {
  std::string rest = head;
  // The title line carries no choice.
  (void)cutHeadLine(rest);
  const std::string keywords = model::UpperCase(cutHeadLine(rest));
  const std::vector<std::string> parameters = fileio::splitFields(cutHeadLine(rest));
  const std::vector<std::string> counts = fileio::splitFields(cutHeadLine(rest));
  CndosSetup d;
  // The default head's choices, for a head whose parameter line is short.
  d.REPUL = "3";
  d.NUC = "2";
  std::vector<std::string> words = fileio::splitFields(keywords);
  if (words.size() > kMaxKeywords) words.resize(kMaxKeywords);
  for (const std::string& k : words)
    for (const SetupField& f : kSetupFields) {
      // The first field a word fits takes it; a word that no field takes is not kept.
      if (f.line != L::Keywords || !takes(f, k)) continue;
      if (const auto* flag = std::get_if<bool C::*>(&f.member))
        d.*(*flag) = true;
      else
        d.*std::get<std::string C::*>(f.member) = k;
      break;
    }
  for (const SetupField& f : kSetupFields) {
    const std::vector<std::string>* numbers = f.line == L::Parameters ? &parameters
                                              : f.line == L::Counts   ? &counts
                                                                      : nullptr;
    // A number missing from a short line leaves the field's default.
    if (numbers && f.position < numbers->size())
      d.*std::get<std::string C::*>(f.member) = (*numbers)[f.position];
  }
  return d;
}

CndosPrepared prepareCndosSetup(const std::string& keywordText, const std::string& title,
                                int atomCount, int charge, int multiplicity) {
  CndosPrepared p;
  p.head =
      fileio::DetectInputType(keywordText) == "cndos"
          ? keywordText
          : DefaultCndosHead(title.empty() ? "Quorvalen" : title, atomCount, charge, multiplicity);
  std::string rest = p.head;
  p.title = model::Trim(cutHeadLine(rest));
  p.setup = parseCndosHead(p.head);
  return p;
}

std::string cndosHeadOf(const CndosSetup& d, const std::string& title, int atomCount) {
  // The three choices keep their places even when empty.
  std::string keywords;
  bool first = true;
  for (const SetupField& f : kSetupFields) {
    if (f.line != L::Keywords) continue;
    if (const auto* flag = std::get_if<bool C::*>(&f.member)) {
      if (d.*(*flag)) keywords += std::string(" ") + f.control;
    } else {
      keywords += (first ? "" : " ") + d.*std::get<std::string C::*>(f.member);
      first = false;
    }
  }
  return title + kCrLf + keywords + kCrLf + lineOf(d, L::Parameters) + kCrLf + "   " +
         std::to_string(atomCount) + lineOf(d, L::Counts);
}

// Each coordinate is cut to nine characters, so the columns stay in line even for wide values.
std::string cndosAtomLine(int number, const std::string& symbol, double x, double y, double z) {
  std::string line = std::to_string(number) + " " + fileio::padRight(symbol, 2);
  for (const double v : {x, y, z})
    line += " " + fileio::padRight(model::FormatFloatDot("###0.000000", v).substr(0, 9), 9);
  return line;
}

void writeCndosInput(const fileio::MoleculeData& m, const CndosInputSettings& s,
                     const std::string& path) {
  std::string source = s.head;
  (void)cutHeadLine(source);
  const std::string keywords = cutHeadLine(source);
  const std::string parameters = cutHeadLine(source);
  const std::vector<std::string> counts = fileio::splitFields(cutHeadLine(source));
  int charge = 0;
  // A charge that does not read as a number counts as neutral; a charge and multiplicity that
  // the electron count cannot take are refused before anything is written.
  if (!model::TryStrToInt(field(counts, 1), charge)) charge = 0;
  const int named = fileio::multiplicityNamedIn(model::UpperCase(keywords));
  fileio::requirePossibleSpinState(m, charge, named > 0 ? named : 1);
  std::string out = " " + m.title + kCrLf + keywords + kCrLf + parameters + kCrLf + "  " +
                    std::to_string(m.atoms.size());
  // The atom count is the molecule's own; charge, CI and NEX come from the head.
  for (std::size_t k = 1; k <= 3; ++k) out += "  " + field(counts, k);
  out += kCrLf;
  int number = 0;
  for (const fileio::MoleculeAtom& a : m.atoms)
    out += cndosAtomLine(++number, a.symbol, a.x, a.y, a.z) + kCrLf;
  fileio::writeFileAtomically(path, out);
}

CndosInput readCndosInput(const model::ReadInput& input) {
  fileio::LineSource in(input);
  CndosInput r;
  r.head = in.require("the title line");
  r.title = model::Trim(r.head);
  for (const char* what : {"the keyword line", "the parameter line", "the count line"})
    r.head += kCrLf + in.require(what);
  std::string line;
  while (in.next(line)) {
    const std::vector<std::string> f = fileio::splitFields(line);
    // A blank line ends the atoms.
    if (f.empty()) break;
    if (f.size() < 5) in.fail("an atom number, symbol and three coordinates", "\"" + line + "\"");
    fileio::MoleculeAtom a;
    a.symbol = f[1];
    // An unknown symbol is kept as written, on a dummy atom.
    a.element = std::max(0, model::ElementIndexOf(f[1]));
    a.x = in.real(f[2], "a coordinate");
    a.y = in.real(f[3], "a coordinate");
    a.z = in.real(f[4], "a coordinate");
    r.molecule.atoms.push_back(a);
  }
  r.molecule.title = r.title;
  // The count line's second field is the charge; the keyword line says SINGLET or TRIPLET.
  std::string rest = r.head;
  (void)cutHeadLine(rest);
  const std::string keywords = cutHeadLine(rest);
  (void)cutHeadLine(rest);
  const std::vector<std::string> counts = fileio::splitFields(cutHeadLine(rest));
  int charge = 0;
  if (counts.size() >= 2 && model::TryStrToInt(counts[1], charge)) r.molecule.charge = charge;
  r.molecule.multiplicity = fileio::multiplicityNamedIn(keywords);
  return r;
}

fileio::FormatReadResult cndosInputResult(const model::ReadInput& input) {
  CndosInput r = readCndosInput(input);
  // The head becomes the keywords only once the molecule, titled by it, is committed.
  return {.molecule = std::move(r.molecule),
          .settings = {.keywordTexts = fileio::KeywordTexts{.keywords = std::move(r.head)}}};
}

}  // namespace qm::cndos
