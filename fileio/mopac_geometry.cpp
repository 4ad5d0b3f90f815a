#include "fileio/mopac_geometry.h"

#include <algorithm>

#include "fileio/spin_state.h"
#include "fileio/text_fields.h"
#include "fileio/zmatrix_block.h"
#include "model/element_table.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/read_input.h"
#include "model/run_time_text.h"

namespace fileio {

namespace {

constexpr const char* kCrLf = "\r\n";

}  // namespace

MoleculeData readMopacInputFile(const model::ReadInput& input, std::string& keywords) {
  const std::string& path = input.name();
  LineSource in(input);
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  int announced = 0;
  while (in.next(line)) {
    lines.push_back(line);
    // An archive repeats the input after this line; that copy is the optimised one.
    if (line.find("FINAL GEOMETRY OBTAINED") != std::string::npos) start = lines.size();
    // The archive's summary: "Empirical Formula: C10 H10  =    20 atoms".
    const std::size_t formula = line.find("Empirical Formula:");
    const std::size_t equals = line.find('=', formula == std::string::npos ? 0 : formula);
    if (formula != std::string::npos && equals != std::string::npos && announced == 0) {
      const std::vector<std::string> f = splitFields(line.substr(equals + 1));
      if (f.size() >= 2 && f[1] == "atoms") (void)model::TryStrToInt(f[0], announced);
    }
  }
  MoleculeData m = parseMopacInput(path, lines, start, 0, keywords);
  if (start == 0) return m;
  // MOPAC ends an archive's geometry with a blank line; a file cut inside the geometry would
  // otherwise read as a smaller molecule (or one whose last line lost a coordinate).
  const auto lineCount = static_cast<int>(lines.size());
  // The geometry's lines start three head lines (or more) after `start`.
  bool ended = false;
  for (std::size_t i = start + 3 + m.atoms.size(); i < lines.size() && !ended; ++i)
    ended = model::Trim(lines[i]).empty();
  if (!ended)
    throw model::ParseError::expected(path, lineCount + 1,
                                      "the blank line that ends the archive's geometry",
                                      "the end of the file");
  // A polymer's or crystal's translation vectors ("Tv") stand among the atoms but are none
  // of the formula's.
  const auto atoms = std::count_if(m.atoms.begin(), m.atoms.end(), [](const MoleculeAtom& a) {
    return model::UpperCase(a.symbol) != "TV";
  });
  if (announced > 0 && atoms != announced)
    throw model::ParseError::expected(
        path, lineCount, std::to_string(announced) + " atoms, as the archive's formula line says",
        std::to_string(atoms));
  return m;
}

namespace {

// MOPAC lets an atom's symbol carry a label in parentheses, which may hold blanks: a PDB file's
// "C(HETATM    1  C   HET A   1)" or "C(1)". The label names the atom and takes no column.
std::string withoutAtomLabel(const std::string& line) {
  const std::size_t symbol = line.find_first_not_of(" \t");
  if (symbol == std::string::npos) return line;
  const std::size_t open = line.find('(', symbol);
  const std::size_t blank = line.find_first_of(" \t", symbol);
  if (open == std::string::npos || (blank != std::string::npos && blank < open)) return line;
  const std::size_t close = line.find(')', open);
  if (close == std::string::npos) return line;
  return line.substr(0, open) + " " + line.substr(close + 1);
}

}  // namespace

MoleculeData parseMopacInput(const std::string& path, const std::vector<std::string>& lines,
                             std::size_t start, int lineOffset, std::string& keywords) {
  // Head: three lines, one more for each keyword line continued with "&" (and "+").
  std::size_t headLines = 3;
  for (std::size_t i = start; i < start + headLines && i < lines.size(); ++i) {
    const std::string t = model::Trim(lines[i]);
    if (!t.empty() && (t.back() == '&' || t.find(" +") != std::string::npos)) ++headLines;
  }
  if (lines.size() < start + headLines)
    throw model::ParseError::expected(path, lineOffset + static_cast<int>(lines.size()),
                                      "the three head lines of a MOPAC input",
                                      "the end of the file");
  keywords.clear();
  for (std::size_t i = start; i < start + headLines; ++i) keywords += lines[i] + kCrLf;
  MoleculeData m;
  m.title = model::Trim(lines[start + 1]);
  // The keyword lines (not the two title lines) say the charge and the multiplicity, or
  // leave it to the electrons.
  std::string keywordLines;
  for (std::size_t i = start; i + 2 < start + headLines; ++i) keywordLines += lines[i] + " ";
  m.charge = mopacChargeOf(keywordLines);
  m.multiplicity = mopacMultiplicityOf(keywordLines);
  std::vector<ZmatrixRow> internal;
  bool isZmatrix = false;
  for (std::size_t i = start + headLines; i < lines.size(); ++i) {
    const int lineNo = lineOffset + static_cast<int>(i) + 1;
    const std::vector<std::string> f = splitFields(withoutAtomLabel(lines[i]));
    if (f.empty()) break;
    const auto real = [&](std::size_t k, const char* what) {
      try {
        return model::StrToFloatDot(f[k]);
      } catch (const model::ConvertError&) {
        throw model::ParseError::expected(path, lineNo, what, quotedText(f[k]));
      }
    };
    // Only the first atom may stand alone, as a Z-matrix's first line can be just the symbol.
    if (f.size() < 4 && !(m.atoms.empty() && f.size() >= 1))
      throw model::ParseError::expected(path, lineNo, "an atom and three coordinates",
                                        quotedText(lines[i]));
    MoleculeAtom a;
    a.element = elementOfSymbol(f[0]);
    // Some inputs give atomic numbers for the symbols.
    if (model::IsInteger(f[0])) a.element = model::StrToInt(f[0]);
    // An unknown element gets number 0 (no element) but keeps its text as the symbol.
    if (a.element < 0 || a.element >= model::nel) a.element = 0;
    a.symbol = a.element > 0 ? model::ElementSymbol[a.element] : f[0];
    // "C x 1 y 1 z 1 [na nb nc]" or the short form "C x y z".
    const bool withFlags = f.size() >= 7;
    const std::size_t k2 = withFlags ? 3 : 2, k3 = withFlags ? 5 : 3;
    if (f.size() >= 4) {
      a.x = real(1, "a first coordinate");
      a.y = real(k2, "a second coordinate");
      a.z = real(k3, "a third coordinate");
    }
    ZmatrixRow r;
    if (f.size() >= 10) {
      const int count = static_cast<int>(m.atoms.size());
      for (int* ref : {&r.na, &r.nb, &r.nc}) {
        const std::size_t k = static_cast<std::size_t>(7 + (ref == &r.na   ? 0
                                                            : ref == &r.nb ? 1
                                                                           : 2));
        int value = 0;
        // count is the number of atoms before this one, so 1 .. count are the earlier atoms.
        if (!model::TryStrToInt(f[k], value) || value < 0 || value > count)
          throw model::ParseError::expected(path, lineNo, "an earlier atom as reference",
                                            quotedText(f[k]));
        *ref = value;
      }
      // Cartesian lines carry 0 references; one real reference makes the whole block internal.
      if (r.na > 0) isZmatrix = true;
    }
    // Which reading is right is known only at the end, so each line is kept both ways.
    r.bond = a.x;
    r.angle = a.y;
    r.dihedral = a.z;
    internal.push_back(r);
    m.atoms.push_back(a);
  }
  if (m.atoms.empty())
    throw model::ParseError::expected(path, lineOffset + static_cast<int>(start + headLines) + 1,
                                      "an atom line", "none");
  if (isZmatrix) {
    // Atoms 2 and 3 of MOPAC inputs may leave their references 0: the previous atoms.
    for (std::size_t i = 1; i < internal.size() && i < 3; ++i) {
      if (internal[i].na == 0) internal[i].na = 1;
      if (i == 2 && internal[i].nb == 0) internal[i].nb = 2;
    }
    for (std::size_t i = 3; i < internal.size(); ++i)
      if (internal[i].na == 0 || internal[i].nb == 0 || internal[i].nc == 0)
        throw model::ParseError::expected(path,
                                          lineOffset + static_cast<int>(start + headLines + i) + 1,
                                          "three reference atoms", "0");
    zmatrixToCartesian(internal, m.atoms);
  }
  return m;
}

}  // namespace fileio
