#include "engines/qm/cndos/cndos_input.h"

#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/head_text.h"
#include "fileio/atomic_file.h"
#include "fileio/input_type.h"
#include "fileio/spin_state.h"
#include "fileio/text_fields.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"

namespace qm::cndos {

std::string CndosText;

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr std::size_t kMaxKeywords = 30;

const char* const kMethod[] = {"CNDO", "INDO"};
const char* const kMult[] = {"SINGLET", "TRIPLET"};
const char* const kBasis[] = {"SP", "SPD"};
const char* const kRepul[] = {"1 : Pariser", "2 : Ohno", "3 : Nishimoto-Mataga", "4 : Theoretical"};
const char* const kNuc[] = {"1 : Za*Zb/1", "2 : Za*Zb*rab"};
const char* const kCharge[] = {"5", "4", "3", "2", "1", "0", "-1", "-2", "-3", "-4", "-5"};
const char* const kNex[] = {"1", "2"};

std::string field(const std::vector<std::string>& f, std::size_t i) {
  return i < f.size() ? f[i] : std::string();
}

}  // namespace

const std::span<const char*const> kMethodItems(kMethod), kMultItems(kMult), kBasisItems(kBasis),
    kRepulItems(kRepul), kNucItems(kNuc), kChargeItems(kCharge), kNexItems(kNex);

std::string DefaultCndosHead(const std::string& title, int atomCount, int charge,
                             int multiplicity) {
  // CNDO/S runs closed shells and triplets only.
  const char* const mult = multiplicity == 3 ? "TRIPLET" : "SINGLET";
  return " " + title + kCrLf + " CNDO " + mult + " SP NOINTER" + kCrLf +
         "    3    2   0.585   0.3" + kCrLf + "   " + std::to_string(atomCount) + "  " +
         std::to_string(charge) + "   60   1";
}

CndosSetup parseCndosHead(const std::string& head) {
  std::string rest = head;
  (void)cutHeadLine(rest);
  const std::string keywords = model::UpperCase(cutHeadLine(rest));
  const std::vector<std::string> parameters = fileio::splitFields(cutHeadLine(rest));
  const std::vector<std::string> counts = fileio::splitFields(cutHeadLine(rest));
  CndosSetup d;
  d.REPUL = "3";
  d.NUC = "2";
  std::vector<std::string> words = fileio::splitFields(keywords);
  if (words.size() > kMaxKeywords) words.resize(kMaxKeywords);
  for (const std::string& k : words) {
    const std::string four = k.substr(0, 4);
    if (k == "CNDO" || k == "INDO")
      d.METHOD = k;
    else if (four == "SING" || four == "TRIP")
      d.MULT = k;
    else if (k == "SP" || k == "SPD")
      d.BASIS = k;
    else if (k == "BONDS")
      d.BONDS = true;
    else if (four == "NOIN")
      d.NOINTER = true;
    else if (four == "SHOR")
      d.SHORT = true;
    else if (four == "OUTM")
      d.OUTMO = true;
  }
  if (parameters.size() >= 1) d.REPUL = parameters[0];
  if (parameters.size() >= 2) d.NUC = parameters[1];
  if (parameters.size() >= 3) d.PKAPPA = parameters[2];
  if (parameters.size() >= 4) d.DKAPPA = parameters[3];
  if (counts.size() >= 2) d.CHARGE = counts[1];
  if (counts.size() >= 3) d.CI = counts[2];
  if (counts.size() >= 4) d.NEX = counts[3];
  return d;
}

CndosSetup PrepareCNDOSSetup() {
  model::MoleculeStore& s = model::Store();
  if (s.MolTitle.empty()) s.MolTitle = "Quorvalen";
  CndosText = fileio::DetectInputType(KeywordText) == "cndos"
                  ? KeywordText
                  : DefaultCndosHead(s.MolTitle, s.AtomCount, s.MolCharge, model::MolMultiplicity);
  std::string rest = CndosText;
  s.MolTitle = model::Trim(cutHeadLine(rest));
  return parseCndosHead(CndosText);
}

std::string cndosHeadOf(const CndosSetup& d, const std::string& title, int atomCount) {
  std::string keywords = d.METHOD + " " + d.MULT + " " + d.BASIS;
  if (d.BONDS) keywords += " BONDS";
  if (d.NOINTER) keywords += " NOINTER";
  if (d.SHORT) keywords += " SHORT";
  if (d.OUTMO) keywords += " OUTMO";
  return title + kCrLf + keywords + kCrLf + "    " + d.REPUL.substr(0, 1) + "    " +
         d.NUC.substr(0, 1) + "   " + d.PKAPPA + "   " + d.DKAPPA + kCrLf + "   " +
         std::to_string(atomCount) + "  " + d.CHARGE + "  " + d.CI + "  " + d.NEX;
}

std::string cndosAtomLine(int number, const std::string& symbol, double x, double y, double z) {
  std::string line = std::to_string(number) + " " + fileio::padRight(symbol, 2);
  for (const double v : {x, y, z})
    line += " " + fileio::padRight(model::FormatFloatDot("###0.000000", v).substr(0, 9), 9);
  return line;
}

void WriteCNDOSInput(const std::string& path) {
  if (fileio::DetectInputType(KeywordText) != "cndos") (void)PrepareCNDOSSetup();
  std::string source = model::BatchMode.empty() ? KeywordText : CndosText;
  (void)cutHeadLine(source);
  const std::string keywords = cutHeadLine(source);
  const std::string parameters = cutHeadLine(source);
  const std::vector<std::string> counts = fileio::splitFields(cutHeadLine(source));
  const model::MoleculeStore& s = model::Store();
  int charge = 0;
  if (!model::TryStrToInt(field(counts, 1), charge)) charge = 0;
  const int named = fileio::multiplicityNamedIn(model::UpperCase(keywords));
  fileio::requirePossibleSpinState(fileio::moleculeFromStore(), charge, named > 0 ? named : 1);
  std::string out = " " + s.MolTitle + kCrLf + keywords + kCrLf + parameters + kCrLf + "  " +
                    std::to_string(s.AtomCount);
  for (std::size_t k = 1; k <= 3; ++k) out += "  " + field(counts, k);
  out += kCrLf;
  for (int i = 1; i <= s.AtomCount; ++i)
    out += cndosAtomLine(i, s.AtomSymbol[i], s.AtomX[i], s.AtomY[i], s.AtomZ[i]) + kCrLf;
  fileio::writeFileAtomically(path, out);
}

CndosInput readCndosInput(const std::string& path) {
  fileio::LineSource in(path);
  CndosInput r;
  r.head = in.require("the title line");
  r.title = model::Trim(r.head);
  for (const char* what : {"the keyword line", "the parameter line", "the count line"})
    r.head += kCrLf + in.require(what);
  std::string line;
  while (in.next(line)) {
    const std::vector<std::string> f = fileio::splitFields(line);
    if (f.empty()) break;
    if (f.size() < 5) in.fail("an atom number, symbol and three coordinates", "\"" + line + "\"");
    fileio::MoleculeAtom a;
    a.symbol = f[1];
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

fileio::FormatReadResult cndosInputResult(const std::string& path) {
  CndosInput r = readCndosInput(path);
  const std::string head = r.head, title = r.title;
  return {std::move(r.molecule), [head, title] {
            KeywordText = head;
            model::Store().MolTitle = title;
          }};
}

}  // namespace qm::cndos
