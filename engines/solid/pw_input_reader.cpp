#include "engines/solid/pw_input_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>
#include <stdexcept>

#include "engines/solid/qe.h"
#include "fileio/text_fields.h"
#include "model/debug_log.h"
#include "model/element_table.h"
#include "model/file_reader.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/run_time_text.h"

namespace solid {

namespace {

struct Line {
  std::string text;
  int number = 0;  // 1-based line of the file
};

double number(const std::string& text) {
  // Fortran writes exponents with d as often as with e; StrToFloatDotDef reads both.
  return model::StrToFloatDotDef(text, 0.0);
}

// The unit of a card line: the text between braces or parentheses (pw.x reads both), else
// the word after the card's name; lower case without blanks.
std::string cardUnit(const std::string& line, const std::string& card) {
  std::string rest = line.substr(line.find(card) + card.size());
  const std::size_t open = rest.find_first_of("{(");
  if (open != std::string::npos) {
    const std::size_t close = rest.find_first_of("})", open);
    rest = rest.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  }
  rest = model::LowerCase(rest);
  std::erase_if(rest, [](unsigned char c) { return std::isspace(c) != 0; });
  return rest;
}

int digitsOf(const std::string& line) {
  std::string digits;
  for (char c : line) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  }
  // More than nine digits would overflow; -1 stands for no count.
  return digits.empty() || digits.size() > 9 ? -1 : model::StrToInt(digits);
}

}  // namespace

double TQE::GetFloat(const std::string& line) {
  std::string text =
      line.substr(line.find('=') == std::string::npos ? line.size() : line.find('=') + 1);
  std::erase_if(text, [](unsigned char c) { return std::isspace(c) != 0; });
  return model::StrToFloatDot(text);
}

PwInput readPwinFile(const std::string& path) {
  std::vector<std::string> original;
  {
    model::TFileReader reader(path);
    std::string text;
    while (reader.line_input(text)) original.push_back(text);
  }
  // Namelists may put several keywords on one line; each comma piece becomes a line.
  std::vector<Line> lines;
  for (std::size_t n = 0; n < original.size(); ++n) {
    const std::string& text = original[n];
    const int number1 = static_cast<int>(n) + 1;
    // A line without a comma keeps its blanks: card rows are read field by field.
    if (text.find(',') == std::string::npos) {
      lines.push_back({text, number1});
      continue;
    }
    // Blanks go first, so each piece reads key=value.
    std::string squeezed = text;
    std::erase_if(squeezed, [](char c) { return c == ' '; });
    std::string piece;
    for (char c : squeezed) {
      if (c == ',' || c == '\t') {
        lines.push_back({piece, number1});
        piece.clear();
      } else {
        piece += c;
      }
    }
    lines.push_back({piece, number1});
  }
  const int lastLine = static_cast<int>(original.size());
  auto fail = [&path](int line, const std::string& what) {
    return model::ParseError(path, line, what);
  };
  auto findFirst = [&lines](const std::regex& pattern) -> const Line* {
    for (const Line& l : lines) {
      if (std::regex_search(l.text, pattern)) return &l;
    }
    return nullptr;
  };

  PwInput input;
  static const std::regex ibravKey("^ *ibrav *=");
  if (const Line* l = findFirst(ibravKey)) {
    std::string value = l->text.substr(l->text.find('=') + 1);
    std::erase_if(value, [](unsigned char c) { return std::isspace(c) != 0; });
    if (!model::TryStrToInt(value, input.ibrav))
      throw fail(l->number, "expected an integer ibrav, found " + value);
  }
  model::WriteDebugLog("ibrav = " + std::to_string(input.ibrav));

  Celldm celldm{};
  bool celldmMode = false;
  for (const Line& l : lines) {
    for (int k = 1; k <= 6; ++k) {
      if (l.text.find("celldm(" + std::to_string(k) + ")") == std::string::npos) continue;
      try {
        celldm[static_cast<std::size_t>(k - 1)] = TQE::GetFloat(l.text);
      } catch (const model::ConvertError&) {
        throw fail(l.number,
                   "expected a number for celldm(" + std::to_string(k) + "), found " + l.text);
      }
      if (k == 1) celldmMode = true;
    }
  }
  // With ibrav 0 the cell is the CELL_PARAMETERS card whatever celldm(1) says; celldm(1) is
  // then only the unit of its alat form.
  if (input.ibrav == 0) celldmMode = false;

  TVector3 a, b, c;
  double alat = 0;  // Å
  if (celldmMode) {
    TQE::GetCellParam(input.ibrav, celldm, a, b, c);
    alat = celldm[0] * kAngstromPerBohr;
    if (a.Norm() == 0 || b.Norm() == 0 || c.Norm() == 0) {
      throw fail(
          1, "ERROR: failed to set cell dimensions (ibrav " + std::to_string(input.ibrav) + ")");
    }
  } else {
    std::size_t at = 0;
    while (at < lines.size() && !lines[at].text.starts_with("CELL_PARAMETERS")) ++at;
    if (at == lines.size()) throw fail(lastLine, "ERROR: failed to set cell dimensions");
    const std::string unit = cardUnit(lines[at].text, "CELL_PARAMETERS");
    model::WriteDebugLog("unit for cell " + unit);
    double scale = 0;
    if (unit == "bohr")
      scale = kAngstromPerBohr;
    else if (unit == "angstrom")
      scale = 1;
    else if ((unit == "alat" || unit.empty()) && celldm[0] > 0)
      scale = celldm[0] * kAngstromPerBohr;
    // Without a unit or celldm(1), pw.x reads the rows in bohr.
    else if (unit.empty())
      scale = kAngstromPerBohr;
    else
      throw fail(lines[at].number, "ERROR: unsupported unit for CELL_PARAMETERS");
    TVector3* rows[3] = {&a, &b, &c};
    for (int r = 0; r < 3; ++r) {
      const std::size_t i = at + 1 + static_cast<std::size_t>(r);
      if (i >= lines.size()) throw fail(lastLine, "ERROR: failed to set cell dimensions");
      const std::vector<std::string> f = fileio::splitFields(lines[i].text);
      if (f.size() != 3)
        throw fail(lines[i].number, "ERROR: unsupported format for CELL_PARAMETERS");
      *rows[r] = TVector3{number(f[0]), number(f[1]), number(f[2])} * scale;
      model::WriteDebugLog(lines[i].text);
    }
    // pw.x takes the length of the first vector as the lattice parameter when no celldm(1)
    // gives one.
    alat = celldm[0] > 0 ? celldm[0] * kAngstromPerBohr : a.Norm();
  }

  static const std::regex natKey("^ *nat *=");
  const Line* natLine = findFirst(natKey);
  if (!natLine || digitsOf(natLine->text) < 0)
    throw fail(natLine ? natLine->number : lastLine, "ERROR: failed to obtain number of atoms");
  const int nat = digitsOf(natLine->text);

  std::size_t at = 0;
  while (at < lines.size() && lines[at].text.find("ATOMIC_POSITIONS") == std::string::npos) ++at;
  if (at == lines.size()) throw fail(lastLine, "ERROR: failed to set atomic positions");
  const std::string unit = cardUnit(lines[at].text, "ATOMIC_POSITIONS");
  double scale = 1;
  bool fractional = false;
  if (unit == "bohr")
    scale = kAngstromPerBohr;
  else if (unit == "angstrom")
    scale = 1;
  else if (unit == "crystal")
    fractional = true;
  else if (unit == "alat" || unit.empty())
    scale = alat;
  else
    throw fail(lines[at].number, "ERROR: unsupported unit for ATOMIC_POSITIONS");
  for (int k = 1; k <= nat; ++k) {
    const std::size_t i = at + static_cast<std::size_t>(k);
    if (i >= lines.size()) throw fail(lastLine, "ERROR: failed to set atomic positions");
    const std::vector<std::string> f = fileio::splitFields(lines[i].text);
    if (f.size() < 4) throw fail(lines[i].number, "ERROR: unsupported format for ATOMIC_POSITIONS");
    fileio::MoleculeAtom atom;
    atom.symbol = f[0];
    atom.element = std::max(0, model::ElementIndexOf(f[0]));
    if (atom.element == 0)
      // Species labels may add a digit or suffix to the symbol ("Fe1", "O_up").
      atom.element = std::max(0, model::ElementIndexOf(model::NormalizeElementSymbol(f[0])));
    TVector3 p{number(f[1]), number(f[2]), number(f[3])};
    if (fractional) {
      if (celldmMode) {
        // Whole cells off, as the crystal maker wraps them into the cell.
        // A coordinate within 1e-5 below a whole number wraps to it rather than staying near 1.
        const auto wrap = [](double x) { return x - std::floor(x + 1e-5); };
        p = {wrap(p.x), wrap(p.y), wrap(p.z)};
      }
      p = a * p.x + b * p.y + c * p.z;
    } else {
      p = p * scale;
    }
    atom.x = p.x, atom.y = p.y, atom.z = p.z;
    input.molecule.atoms.push_back(atom);
  }

  static const std::regex ntypKey("^ *ntyp *=");
  const Line* ntypLine = findFirst(ntypKey);
  if (!ntypLine || digitsOf(ntypLine->text) < 0)
    throw fail(ntypLine ? ntypLine->number : lastLine,
               "ERROR: failed to obtain number of atom types");
  const int ntyp = digitsOf(ntypLine->text);
  at = 0;
  while (at < lines.size() && lines[at].text.find("ATOMIC_SPECIES") == std::string::npos) ++at;
  if (at == lines.size()) throw fail(lastLine, "ERROR: failed to set atomic species");
  for (int k = 1; k <= ntyp; ++k) {
    const std::size_t i = at + static_cast<std::size_t>(k);
    if (i >= lines.size()) throw fail(lastLine, "ERROR: failed to set atomic species");
    const std::vector<std::string> f = fileio::splitFields(lines[i].text);
    // Label, mass and pseudopotential file.
    if (f.size() != 3) throw fail(lines[i].number, "ERROR: unsupported format for ATOMIC_SPECIES");
    if (std::find(input.species.begin(), input.species.end(), f[0]) != input.species.end()) {
      throw fail(lines[i].number, "ERROR: species " + f[0] + " is listed twice in ATOMIC_SPECIES");
    }
    input.species.push_back(f[0]);
  }

  // The memos keep the lines as the file has them, so a value holding a comma survives.
  std::size_t speciesLine = original.size(), cellLine = original.size();
  for (std::size_t n = 0; n < original.size(); ++n) {
    if (speciesLine == original.size() && original[n].find("ATOMIC_SPECIES") != std::string::npos)
      speciesLine = n;
    if (cellLine == original.size() && original[n].find("CELL_PARAMETERS") != std::string::npos)
      cellLine = n;
  }
  // The first memo takes the namelists before ATOMIC_SPECIES; the second the K_POINTS card up
  // to CELL_PARAMETERS. The writer adds the species, positions and cell itself.
  for (std::size_t n = 0; n < speciesLine; ++n) input.text1 += original[n] + "\r\n";
  std::size_t kpoints = original.size();
  for (std::size_t n = 0; n < cellLine; ++n) {
    if (original[n].find("K_POINTS") != std::string::npos) kpoints = n;
  }
  if (kpoints == original.size()) {
    input.text2 = "(invalid)";
  } else {
    for (std::size_t n = kpoints; n < cellLine; ++n) input.text2 += original[n] + "\r\n";
  }

  fileio::MoleculeCell& cell = input.molecule.cell;
  cell.set = true;
  cell.origin = {0, 0, 0};
  cell.vectors = {a, b, c};
  cell.periodic = {"p", "p", "p"};
  return input;
}

fileio::FormatReadResult pwinReadResult(const std::string& path) {
  PwInput input = readPwinFile(path);
  fileio::FormatReadResult result;
  result.molecule = input.molecule;
  result.output =
      PwinKeywords{std::move(input.species), std::move(input.text1), std::move(input.text2)};
  return result;
}

std::vector<int> speciesOrderTable(const std::vector<std::string>& species,
                                   const fileio::MoleculeData& m) {
  std::vector<int> table(m.atoms.size() + 1, 0);
  std::size_t filled = 0;
  for (const std::string& label : species) {
    for (std::size_t k = 0; k < m.atoms.size(); ++k) {
      if (m.atoms[k].symbol != label) continue;
      // A label listed twice matches its atoms twice: count them, never write past the end.
      ++filled;
      if (filled < table.size()) table[filled] = static_cast<int>(k) + 1;
    }
  }
  if (filled != m.atoms.size()) return {};
  return table;
}

}  // namespace solid
