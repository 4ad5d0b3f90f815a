#include "crystal/crystal_file.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "model/element_symbols.h"
#include "model/file_reader.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/parse_error.h"

namespace crystal {
namespace {

using model::TAtom;
using model::TFormula;
using model::TSymOper;

constexpr const char* kNumberFormat = "###0.000000";
// CRLF line ends, which CIF readers accept.
constexpr const char* kLineEnd = "\r\n";

bool contains(std::string_view line, std::string_view tag) {
  return line.find(tag) != std::string_view::npos;
}

bool isSeparator(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

// Split at blanks and control characters; a token opening with a double quote runs to the
// closing one and loses both quotes.
std::vector<std::string> tokens(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSeparator(line[i])) ++i;
    if (i >= line.size()) break;
    if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      const std::size_t stop = end == std::string_view::npos ? line.size() : end;
      out.emplace_back(line.substr(i + 1, stop - i - 1));
      i = stop + 1;
      continue;
    }
    const std::size_t start = i;
    while (i < line.size() && !isSeparator(line[i])) ++i;
    out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

// Numbers in crystal files are written with a point whatever the user's settings.
std::optional<double> parseNumber(std::string_view text) {
  try {
    const double v = model::StrToFloatDotPlain(text);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
  } catch (const model::ConvertError&) {
    return std::nullopt;
  }
}

std::string cutBefore(std::string_view text, char c) {
  const std::size_t p = text.find(c);
  return std::string(p == std::string_view::npos ? text : text.substr(0, p));
}

std::string trimmed(std::string_view text) {
  std::size_t a = 0;
  std::size_t b = text.size();
  while (a < b && isSeparator(text[a])) ++a;
  while (b > a && isSeparator(text[b - 1])) --b;
  return std::string(text.substr(a, b - a));
}

// The symbol between single quotes, or, as other programs write it, between double quotes or
// bare after the tag; an origin or axes suffix after ":" is dropped and blanks are folded.
std::string ParseHMSymbol(const std::string& line, std::string_view tag, std::string& suffix) {
  std::string inner;
  const std::size_t q1 = line.find('\'');
  const std::size_t q2 = q1 == std::string::npos ? q1 : line.find('\'', q1 + 1);
  if (q2 != std::string::npos) {
    inner = line.substr(q1 + 1, q2 - q1 - 1);
  } else {
    const std::string rest = trimmed(std::string_view(line).substr(line.find(tag) + tag.size()));
    const std::size_t d1 = rest.find('"');
    const std::size_t d2 = d1 == std::string::npos ? d1 : rest.find('"', d1 + 1);
    inner = d2 != std::string::npos ? rest.substr(d1 + 1, d2 - d1 - 1) : rest;
  }
  const std::string whole = trimmed(inner);
  const std::size_t colon = whole.find(':');
  suffix = colon == std::string::npos ? "" : trimmed(std::string_view(whole).substr(colon + 1));
  std::string joined;
  for (const std::string& t : tokens(cutBefore(whole, ':'))) {
    if (!joined.empty()) joined += ' ';
    joined += t;
  }
  return joined;
}

struct FormulaResult {
  bool ok = false;
  bool divisionByZero = false;
  TFormula formula;
};

// One coordinate of an operator, e.g. "-x+y", "x+1/2", "1/4-z" or "x+0.5": signed x, y and
// z terms and at most one constant, a fraction or a decimal number.
FormulaResult ParseFormula(std::string_view text) {
  FormulaResult r;
  double coefficient[3] = {0, 0, 0};
  std::string rest;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == 'x' || c == 'y' || c == 'z') {
      double sign = 1;
      if (!rest.empty() && (rest.back() == '+' || rest.back() == '-')) {
        sign = rest.back() == '-' ? -1 : 1;
        rest.pop_back();
      } else if (!rest.empty()) {
        return r;  // a factor such as 2x is not a crystallographic operation
      }
      // The same axis twice ("x+x") is no operator either.
      if (coefficient[c - 'x'] != 0) return r;
      coefficient[c - 'x'] = sign;
    } else {
      rest += c;
    }
  }
  double sign = 1;
  double numerator = 0;
  double denominator = 1;
  if (!rest.empty()) {
    std::string_view t = rest;
    if (t.front() == '+' || t.front() == '-') {
      sign = t.front() == '-' ? -1 : 1;
      t.remove_prefix(1);
    }
    const std::size_t slash = t.find('/');
    const auto p = parseNumber(t.substr(0, slash));
    // The sign was taken off above, so a second one ("+-1/2") is refused here.
    if (!p || *p < 0) return r;
    numerator = *p;
    if (slash != std::string_view::npos) {
      const auto q = parseNumber(t.substr(slash + 1));
      if (!q) return r;
      if (*q == 0) {
        r.divisionByZero = true;
        return r;
      }
      denominator = *q;
    }
  }
  r.formula = TFormula::Create(coefficient[0], coefficient[1], coefficient[2], sign, numerator,
                               denominator);
  r.ok = true;
  return r;
}

struct OperatorResult {
  bool ok = false;
  bool divisionByZero = false;
  TSymOper op;
};

OperatorResult ParseSymOper(std::string_view text) {
  OperatorResult r;
  std::string compact;
  for (char c : text) {
    // Quotes and blanks are noise here; other control characters part the three coordinates like
    // commas.
    if (c == '\'' || c == ' ') continue;
    compact += isSeparator(c) ? ',' : c;
  }
  std::vector<std::string> parts;
  std::string part;
  for (char c : compact) {
    if (c == ',') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  if (parts.size() != 3) return r;
  TFormula f[3];
  for (int k = 0; k < 3; ++k) {
    const FormulaResult fr = ParseFormula(parts[static_cast<std::size_t>(k)]);
    if (fr.divisionByZero) r.divisionByZero = true;
    if (!fr.ok) return r;
    f[k] = fr.formula;
  }
  r.op = TSymOper::Create(f[0], f[1], f[2]);
  r.ok = true;
  return r;
}

std::string ElementFromLabel(const std::string& label) {
  // Two letters first, so "Cl1" is chlorine and not carbon.
  if (label.size() >= 2 && model::SymbolToAtomicNumber(label.substr(0, 2)) != 0)
    return label.substr(0, 2);
  if (!label.empty() && model::SymbolToAtomicNumber(label.substr(0, 1)) != 0)
    return label.substr(0, 1);
  return label;
}

int CheckOriginChoice(int number, int setting, const model::TGroup<TAtom>& atoms) {
  // Groups 129 and 130 come in two origin choices; an atom outside the first choice's asymmetric
  // unit means the file uses the second.
  if (number != 129 && number != 130) return setting;
  for (const TAtom& a : atoms) {
    const double x = a.m_position.x;
    const double y = a.m_position.y;
    const double z = a.m_position.z;
    const bool inside =
        number == 129
            ? (x >= 0 && x <= 0.5 && y >= 0 && y <= 0.5 && z >= 0 && z <= 0.5 && y <= 0.5 - x)
            : (x >= 0 && x <= 0.5 && y >= 0 && y <= 0.5 && z >= 0 && z <= 0.25);
    if (!inside) return 2;
  }
  return setting;
}

bool lacksAnyCoordinate(std::string_view line) {
  return !contains(line, "x") || !contains(line, "y") || !contains(line, "z");
}

// No crystal has these cell values; the maker would otherwise fill the cell with NaN.
void checkCell(const std::string& path, int line, const double (&cell)[6]) {
  for (int k = 0; k < 3; ++k) {
    if (!(cell[k] > 0) || cell[k] > 1e4) {
      throw model::ParseError(
          path, line,
          "cell length " + model::FloatToStrDot(cell[k]) + " Å is not between 0 and 10000 Å");
    }
  }
  double c[3];
  for (int k = 0; k < 3; ++k) {
    if (!(cell[3 + k] > 0 && cell[3 + k] < 180)) {
      throw model::ParseError(path, line,
                              "cell angle " + model::FloatToStrDot(cell[3 + k]) +
                                  " degrees is not between 0 and 180 degrees");
    }
    c[k] = std::cos(cell[3 + k] * std::acos(-1.0) / 180);
  }
  const double gram = 1 - c[0] * c[0] - c[1] * c[1] - c[2] * c[2] + 2 * c[0] * c[1] * c[2];
  if (!(gram > 1e-10)) {
    throw model::ParseError(path, line, "the cell angles admit no cell (they span no volume)");
  }
}

}  // namespace

bool ReadCIF(const std::string& path, model::TCrystal& crystal, const THM& table) {
  model::TFileReader reader(path);
  const std::vector<std::string> lines = reader.GetStringList();

  int number = 1;
  int setting = 1;
  int system = 0;
  double cell[6] = {0, 0, 0, 0, 0, 0};
  int cellLine = 1;

  std::string symbol;
  std::string suffix;
  for (const std::string& line : lines) {
    // The first symbol tag wins; the older tag and the newer _alt one are both read.
    if (contains(line, "_symmetry_space_group_name_H-M")) {
      symbol = ParseHMSymbol(line, "_symmetry_space_group_name_H-M", suffix);
      break;
    }
    if (contains(line, "_space_group_name_H-M_alt")) {
      symbol = ParseHMSymbol(line, "_space_group_name_H-M_alt", suffix);
      break;
    }
  }

  bool numberRead = false;
  for (const std::string& line : lines) {
    const auto t = tokens(line);
    if (t.size() < 2 || !parseNumber(t[1])) continue;
    if (!contains(line, "_space_group_IT_number") &&
        !contains(line, "_symmetry_Int_Tables_number")) {
      continue;
    }
    int n = 0;
    if (model::TryStrToInt(t[1], n)) {
      number = n;
      numberRead = true;
    }
    break;
  }

  // A symbol the table does not know leaves the crystal system at 0.
  (void)table.SearchCS(symbol, system);

  static const char* const kCellTags[6] = {"_cell_length_a",   "_cell_length_b",
                                           "_cell_length_c",   "_cell_angle_alpha",
                                           "_cell_angle_beta", "_cell_angle_gamma"};
  int matches = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Standard uncertainties in brackets ("5.4307(2)") are dropped before the number is read.
    const auto t = tokens(cutBefore(line, '('));
    if (t.size() < 2) continue;
    const auto v = parseNumber(t[1]);
    if (!v) continue;
    // Six cell values end the search, so a later data block cannot overwrite the first cell.
    if (matches >= 6) break;
    for (int k = 0; k < 6; ++k) {
      if (contains(line, kCellTags[k])) {
        cell[k] = *v;
        cellLine = static_cast<int>(i) + 1;
        ++matches;
      }
    }
  }

  std::string axis = "n";
  if (system == 2) {
    // The unique axis of a monoclinic cell is the one at right angles to both others.
    auto right = [](double angle) { return std::fabs(angle - 90) < 1e-4; };
    if (right(cell[3]) && right(cell[4])) axis = "c";
    if (right(cell[4]) && right(cell[5])) axis = "a";
    if (right(cell[5]) && right(cell[3])) axis = "b";
  }
  // The number, when given, wins over the symbol; the symbol is only a fallback.
  if (!numberRead) (void)table.SearchSGSt(symbol, axis, number, setting);

  // The operator loop, in the older (_symmetry_equiv_pos_) or the current (_space_group_symop_)
  // dictionary.
  {
    bool open = false;
    bool sawId = false;
    bool sawXyz = false;
    bool idFirst = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      const bool idTag =
          contains(line, "_symmetry_equiv_pos_site_id") || contains(line, "_space_group_symop_id");
      const bool xyzTag = contains(line, "_symmetry_equiv_pos_as_xyz") ||
                          contains(line, "_space_group_symop_operation_xyz");
      if (idTag || xyzTag) {
        // The loop's column order decides which token is the id and which the operator.
        if (idTag && !sawXyz) idFirst = true;
        sawId = sawId || idTag;
        sawXyz = sawXyz || xyzTag;
        open = true;
        continue;
      }
      if (!open) continue;
      if (trimmed(line).empty()) continue;
      // The first line without all of x, y and z ends the loop.
      if (lacksAnyCoordinate(line)) break;
      const auto t = tokens(line);
      std::size_t first = 0;
      std::size_t last = t.size();
      if (sawId && (idFirst || !sawXyz)) first = 1;
      // An id after the operator is the last token.
      if (sawId && !idFirst) last = t.empty() ? 0 : t.size() - 1;
      std::string joined;
      for (std::size_t k = first; k < last; ++k) joined += t[k];
      const OperatorResult r = ParseSymOper(joined);
      if (r.divisionByZero) {
        throw model::ParseError(path, static_cast<int>(i) + 1,
                                "symmetry operator divides by zero: " + trimmed(line));
      }
      if (r.ok) crystal.m_SymOpers.push_back(r.op);
    }
  }

  std::vector<std::string> tags;
  for (const std::string& line : lines) {
    // The aniso loop repeats _atom_site_ names with other columns, so it is skipped.
    if (!contains(line, "_atom_site_") || contains(line, "_atom_site_aniso")) continue;
    std::string tag;
    for (char c : line) {
      if (c != ' ') tag += c;
    }
    tags.push_back(tag);
  }
  std::string elementTag = "_atom_site_label";
  for (const std::string& tag : tags) {
    // The type symbol is cleaner than the label (which carries numbers and suffixes) when both are
    // there.
    if (contains(tag, "_atom_site_type_symbol")) elementTag = "_atom_site_type_symbol";
  }

  std::vector<std::vector<std::string>> rows;
  std::vector<int> rowLines;  // the 1-based line on which each row starts
  if (!tags.empty()) {
    std::size_t start = 0;
    while (start < lines.size() && !contains(lines[start], "_atom_site_")) ++start;
    std::vector<std::string> pending;
    int pendingLine = 0;
    bool loopEnded = false;
    for (std::size_t i = start + 1; i < lines.size(); ++i) {
      // The next loop_ ends the atom loop.
      if (contains(lines[i], "loop")) {
        loopEnded = true;
        break;
      }
      if (contains(lines[i], "_atom_site_")) continue;
      if (pending.empty()) pendingLine = static_cast<int>(i) + 1;
      // A row may run over several lines: values are collected until there is one per tag.
      for (const std::string& t : tokens(lines[i])) pending.push_back(cutBefore(t, '('));
      if (pending.size() == tags.size()) {
        rows.push_back(pending);
        rowLines.push_back(pendingLine);
        pending.clear();
      }
    }
    // A file cut inside the atom loop would otherwise read as one with fewer atoms, or none.
    const bool positions = std::find(tags.begin(), tags.end(), "_atom_site_fract_x") != tags.end();
    if (!loopEnded && !pending.empty())
      throw model::ParseError::expected(path, static_cast<int>(lines.size()),
                                        std::to_string(tags.size()) +
                                            " values in the atom row of line " +
                                            std::to_string(pendingLine),
                                        std::to_string(pending.size()));
    if (!loopEnded && positions && rows.empty())
      throw model::ParseError::expected(path, static_cast<int>(lines.size()), "atom rows",
                                        "the end of the file");
  }

  model::TGroup<TAtom> atoms;
  TAtom work = TAtom::Create(1, 0, 0, 0);
  double lastNumber = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto& row = rows[r];
    bool failed = false;
    for (std::size_t k = 0; k < tags.size(); ++k) {
      const std::string& tag = tags[k];
      const std::string& value = row[k];
      if (tag == elementTag) {
        work.m_number = model::SymbolToAtomicNumber(ElementFromLabel(value));
        continue;
      }
      const bool occupancy = tag == "_atom_site_occupancy";
      double* target = occupancy                     ? &work.m_occupancy
                       : tag == "_atom_site_fract_x" ? &work.m_position.x
                       : tag == "_atom_site_fract_y" ? &work.m_position.y
                       : tag == "_atom_site_fract_z" ? &work.m_position.z
                                                     : nullptr;
      if (target == nullptr) continue;
      // A position that is no finite number (NaN, inf, 1e999, a word) would put the atom on
      // the origin.
      if (!occupancy && !parseNumber(value))
        throw model::ParseError::expected(path, rowLines[r], "a fractional coordinate for " + tag,
                                          "\"" + value + "\"");
      if (!failed) {
        if (const auto v = parseNumber(value)) {
          *target = *v;
          lastNumber = *v;
          continue;
        }
        failed = true;
      }
      // An occupancy that is no number ("." or "?") takes the last number read.
      if (occupancy) *target = lastNumber;
    }
    TAtom atom = work;
    atom.m_name.clear();
    atom.m_visible = true;
    atom.m_replicated = false;
    atoms.Add(atom);
  }

  // A file that names its group but lists no operators is built from the built-in tables, in
  // the setting its symbol and suffix give; otherwise only its asymmetric unit would be shown.
  bool builtIn = false;
  if (crystal.m_SymOpers.empty() && (numberRead || system != 0)) {
    int tableGroup = 0;
    int tableSetting = 1;
    if (table.SearchSGSt(symbol, axis, tableGroup, tableSetting) && tableGroup == number) {
      setting = tableSetting;
    }
    builtIn = true;
    // ":2" and ":R" name the second setting: origin choice 2 or rhombohedral axes.
    if (suffix == "2" || suffix == "R") setting = 2;
    // Rhombohedral axes are built in only for 166 and 167; other groups need the file's operators.
    if (suffix == "R" && number != 166 && number != 167) builtIn = false;
  }

  checkCell(path, cellLine, cell);
  crystal.m_iCS = system;
  crystal.m_iSG = number;
  setting = CheckOriginChoice(number, setting, atoms);
  crystal.m_iSt = setting;
  crystal.SetConstants(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
  crystal.m_FracAsym = std::move(atoms);
  crystal.m_bHardCode = builtIn;
  crystal.m_strHM = symbol;
  return true;
}

std::string MakeCIFCellText(const model::TCrystal& crystal) {
  const std::pair<const char*, double> rows[] = {
      {"_cell_length_a                    ", crystal.GetAA()},
      {"_cell_length_b                    ", crystal.GetBB()},
      {"_cell_length_c                    ", crystal.GetCC()},
      {"_cell_angle_alpha                 ", crystal.GetAL()},
      {"_cell_angle_beta                  ", crystal.GetBE()},
      {"_cell_angle_gamma                 ", crystal.GetGA()}};
  std::string text;
  for (const auto& [tag, value] : rows)
    text += tag + model::FormatFloatDot(kNumberFormat, value) + kLineEnd;
  return text;
}

std::string MakeCIFSymmetryText(const model::TCrystal&) {
  // The saved cell holds every atom, so its symmetry is P 1 with the identity alone.
  return std::string("_symmetry_space_group_name_H-M    'P 1'") + kLineEnd +
         "_symmetry_Int_Tables_number       1" + kLineEnd;
}

std::string MakeCIFOperatorText(const model::TCrystal&) {
  return std::string("loop_") + kLineEnd + "_symmetry_equiv_pos_as_xyz        " + kLineEnd +
         "   'x, y, z'     " + kLineEnd;
}

std::string MakeCIFAtomText(const model::TCrystal& crystal) {
  std::string text = std::string("loop_") + kLineEnd + "   _atom_site_label" + kLineEnd +
                     "   _atom_site_fract_x" + kLineEnd + "   _atom_site_fract_y" + kLineEnd +
                     "   _atom_site_fract_z" + kLineEnd;
  for (const TAtom& a : crystal.m_FracAsym) {
    text += "   " + model::AtomicNumberToSymbol(a.m_number);
    for (double v : {a.m_position.x, a.m_position.y, a.m_position.z}) {
      text += "  " + model::FormatFloatDot(kNumberFormat, v);
    }
    text += kLineEnd;
  }
  return text;
}

std::string MakeCIFText(const model::TCrystal& crystal) {
  // Without a data_ block header no other program accepts the file.
  return std::string("data_crystal") + kLineEnd + MakeCIFCellText(crystal) + kLineEnd +
         MakeCIFSymmetryText(crystal) + kLineEnd + MakeCIFOperatorText(crystal) + kLineEnd +
         MakeCIFAtomText(crystal);
}

namespace {

std::string formulaText(const model::TFormula& f) {
  std::string text;
  const std::pair<double, const char*> terms[] = {{f.m_xc, "x"}, {f.m_yc, "y"}, {f.m_zc, "z"}};
  for (const auto& [c, name] : terms) {
    if (c == 0) continue;
    if (c < 0)
      text += "-";
    else if (!text.empty())
      text += "+";
    if (std::fabs(c) != 1) text += model::FormatFloatDot("0.######", std::fabs(c)) + "*";
    text += name;
  }
  if (f.m_wc != 0) {
    // The fraction as the operator was given: sign, numerator and denominator.
    const double numerator = f.m_wc0 * f.m_wc1;
    text += numerator < 0 ? "-" : (text.empty() ? "" : "+");
    text += model::FormatFloatDot("0.######", std::fabs(numerator));
    if (f.m_wc2 != 1) text += "/" + model::FormatFloatDot("0.######", f.m_wc2);
  }
  return text.empty() ? "0" : text;
}

}  // namespace

std::string SymOperText(const model::TSymOper& op) {
  return formulaText(op.m_FX) + ", " + formulaText(op.m_FY) + ", " + formulaText(op.m_FZ);
}

std::string MakeSymmetricCIFText(const model::TCrystal& crystal, const std::string& symbol) {
  std::string text = std::string("data_crystal") + kLineEnd + MakeCIFCellText(crystal) + kLineEnd +
                     "_symmetry_space_group_name_H-M    '" + symbol + "'" + kLineEnd +
                     "_symmetry_Int_Tables_number       " + std::to_string(crystal.m_iSG) +
                     kLineEnd + kLineEnd;
  // A built-in group is named by symbol and number alone; a file's own operators are written back
  // out.
  if (!crystal.m_bHardCode && !crystal.m_SymOpers.empty()) {
    text += std::string("loop_") + kLineEnd + "_symmetry_equiv_pos_as_xyz        " + kLineEnd;
    for (const model::TSymOper& op : crystal.m_SymOpers)
      text += "   '" + SymOperText(op) + "'" + kLineEnd;
    text += kLineEnd;
  }
  return text + MakeCIFAtomText(crystal);
}

void SaveSymmetricCIF(const std::string& path, const model::TCrystal& crystal,
                      const std::string& symbol) {
  model::WriteFileReplacing(path, MakeSymmetricCIFText(crystal, symbol) + kLineEnd);
}

std::string MakeXYZText(const model::TCrystal& crystal, bool includeBoundary) {
  return MakeXYZText(crystal, includeBoundary, 1, 1, 1);
}

std::string MakeXYZText(const model::TCrystal& crystal, bool includeBoundary, int nA, int nB,
                        int nC) {
  std::string text;
  const int count = std::min(crystal.m_FracSlide.GetCount(), crystal.m_CartSlide.GetCount());
  for (int i = 0; i < count; ++i) {
    const model::TVector3& f = crystal.m_FracSlide.Item(i).m_position;
    // Atoms on the far faces repeat those on the near faces of the next cell.
    const bool onBoundary =
        std::fabs(f.x - nA) < 1e-6 || std::fabs(f.y - nB) < 1e-6 || std::fabs(f.z - nC) < 1e-6;
    if (!includeBoundary && onBoundary) continue;
    const TAtom& a = crystal.m_CartSlide.Item(i);
    text += "   " + model::AtomicNumberToSymbol(a.m_number);
    for (double v : {a.m_position.x, a.m_position.y, a.m_position.z}) {
      text += "  " + model::FormatFloatDot(kNumberFormat, v);
    }
    text += kLineEnd;
  }
  return text;
}

void SaveCrystalFile(const std::string& path, const model::TCrystal& crystal,
                     bool includeBoundary) {
  std::string extension = SplitExtension(path).second;
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension != "cif" && extension != "xyz") {
    // An unknown extension once gave an empty file reported as saved.
    throw std::invalid_argument(path + ": can only save as .cif or .xyz");
  }
  model::TCrystal copy = crystal;
  // The saved file lists every atom, so no symmetry goes with it.
  copy.DiscardSymmetry();
  std::string text;
  if (extension == "cif") {
    text = MakeCIFText(copy);
  } else {
    // The block keeps the source's repeat counts: its far faces lie at those counts, and an
    // atom at 1 of a repeated block is an inner one.
    const bool repeated = !crystal.m_bEvenRepeat;
    text = MakeXYZText(copy, includeBoundary, repeated ? crystal.m_nA : 1,
                       repeated ? crystal.m_nB : 1, repeated ? crystal.m_nC : 1);
  }
  text += kLineEnd;
  model::WriteFileReplacing(path, text);
}

std::string VectorToText(const model::TVector3& v, const std::string& format) {
  const std::string mask = format.empty() ? kNumberFormat : format;
  return model::FormatFloatDot(mask, v.x) + " " + model::FormatFloatDot(mask, v.y) + " " +
         model::FormatFloatDot(mask, v.z);
}

std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t p = path.rfind('\\');
  if (p == std::string::npos) return {"", path};
  return {path.substr(0, p), path.substr(p + 1)};
}

std::pair<std::string, std::string> SplitExtension(const std::string& name) {
  const std::size_t p = name.rfind('.');
  if (p == std::string::npos) return {name, ""};
  return {name.substr(0, p), name.substr(p + 1)};
}

}  // namespace crystal
