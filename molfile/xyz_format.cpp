#include "molfile/xyz_format.h"

#include <cmath>
#include <istream>

#include "model/number_text.h"
#include "model/stream_lines.h"
#include "molfile/text_fields.h"

namespace molfile {

using model::MoleculeAtom;
using model::MoleculeData;

namespace {

enum class AtomFault { none, fields, element, coordinate, charge };

struct AtomLine {
  AtomFault fault = AtomFault::none;
  std::size_t field = 0;  // the faulty field
};

bool finiteNumber(std::string_view text, double& value) {
  try {
    value = model::StrToFloatDot(text);
  } catch (const model::ConvertError&) {
    return false;
  }
  // "nan" and "inf" read as numbers, but no coordinate or charge may hold them.
  return std::isfinite(value);
}

bool xmolFieldCount(std::size_t count) {
  // Symbol and x, y, z; then a charge (5), three more columns (7) or both (8).
  return count == 4 || count == 5 || count == 7 || count == 8;
}

// The atom of one line's fields. With `xmol`, the fields of an XMol record: their count is
// checked, the symbol must be known and a fifth field is the charge; else any fields after z
// are not read and an unknown symbol is kept as element 0.
AtomLine atomOfFields(const std::vector<std::string>& f, bool xmol, const ElementNames& names,
                      int elementCount, MoleculeAtom& a) {
  if (xmol ? !xmolFieldCount(f.size()) : f.size() < 4) return {AtomFault::fields, 0};
  int number = 0;
  // Some writers put the atomic number in place of the symbol.
  if (model::TryStrToInt(f[0], number)) {
    const bool known = number > 0 && number < elementCount;
    if (!known && xmol) return {AtomFault::element, 0};
    a.element = known ? number : 0;
  } else {
    a.element = names.index(f[0]);
    if (xmol && a.element == 0 && f[0] != names.symbol(0)) return {AtomFault::element, 0};
  }
  a.symbol = a.element > 0 ? names.symbol(a.element) : f[0];
  double xyz[3] = {0, 0, 0};
  for (std::size_t k = 0; k < 3; ++k)
    if (!finiteNumber(f[k + 1], xyz[k])) return {AtomFault::coordinate, k + 1};
  a.x = xyz[0];
  a.y = xyz[1];
  a.z = xyz[2];
  if (xmol && (f.size() == 5 || f.size() == 8)) {
    int formal = 0;
    double partial = 0;
    // A whole number is a formal charge, any other number a partial one; a charge beyond any
    // integer is none.
    if (model::TryStrToInt(f[4], formal))
      a.formalCharge = formal;
    else if (finiteNumber(f[4], partial) && std::fabs(partial) < 1.0e9)
      a.charge = partial;
    else
      return {AtomFault::charge, 4};
  }
  return {};
}

MoleculeAtom atomOfLine(LineSource& in, const std::string& line, const ElementNames& names,
                        int elementCount) {
  const std::vector<std::string> f = splitFields(line);
  MoleculeAtom a;
  const AtomLine read = atomOfFields(f, false, names, elementCount, a);
  static const char* const kCoordinates[] = {"an x coordinate", "a y coordinate", "a z coordinate"};
  if (read.fault == AtomFault::fields) in.fail("symbol, x, y and z", quotedText(line));
  if (read.fault == AtomFault::coordinate)
    in.fail(kCoordinates[read.field - 1], quotedText(f[read.field]));
  return a;
}

std::string trimmed(const std::string& text) {
  constexpr const char* kWhiteSpace = " \t\n\v\f\r";
  const auto begin = text.find_first_not_of(kWhiteSpace);
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(kWhiteSpace) - begin + 1);
}

bool isAtomCount(const std::string& line, int& count) {
  return model::TryStrToInt(trimmed(line), count) && count >= 0;
}
bool isAtomCount(const std::string& line) {
  int count = 0;
  return isAtomCount(line, count);
}

// The lines of one record, counted, with the start of the last one kept for resynchronising.
class RecordLines {
 public:
  explicit RecordLines(std::istream& in) : m_in(in) {}
  bool next(std::string& line) {
    m_lineStart = m_in.tellg();
    if (!model::StreamLine(m_in, line)) return false;
    ++m_count;
    return true;
  }
  int count() const { return m_count; }
  std::streampos lineStart() const { return m_lineStart; }

 private:
  std::istream& m_in;
  int m_count = 0;
  std::streampos m_lineStart;
};

struct RecordError {
  std::string reason;
  std::streampos restart;  // where the search for the next record begins
};

// The data blocks after the empty line that ends the atom lines, up to "$end" or the end of
// input.
void readDataBlocks(RecordLines& lines, XyzRecord& record) {
  std::string line;
  bool more = lines.next(line);
  while (more) {
    // "$name" opens a data block whose lines run to the next '$' line; "$end" closes them all.
    if (line.rfind("$end", 0) == 0) break;
    if (line.empty() || line[0] != '$') {
      if (isAtomCount(line)) record.swallowedCounts.push_back(lines.count());
      more = lines.next(line);
      continue;
    }
    const std::string key = trimmed(line.substr(1));
    record.data.emplace_back(key, std::vector<std::string>());
    std::vector<std::string>& item = record.data.back().second;
    while ((more = lines.next(line)) && (line.empty() || line[0] != '$')) {
      item.push_back(line);
      int total = 0;
      if (key == "charge" && model::TryStrToInt(trimmed(line), total)) record.totalCharge = total;
    }
  }
}

// Moves the stream to the first line from `from` on that holds only an atom count, or to its
// end.
void resumeAtNextCount(std::istream& in, std::streampos from) {
  in.clear();
  in.seekg(from);
  std::streampos stop = from;
  std::string candidate;
  while (true) {
    stop = in.tellg();
    if (!model::StreamLine(in, candidate)) {
      in.clear();
      in.seekg(0, std::ios_base::end);
      stop = in.tellg();
      break;
    }
    if (isAtomCount(candidate)) break;
  }
  in.clear();
  in.seekg(stop);
}

}  // namespace

MoleculeData readXyzFile(const model::ReadInput& input, const ElementNames& names,
                         int elementCount) {
  LineSource in(input);
  MoleculeData m;
  const std::string first = in.require("the atom count");
  const std::vector<std::string> head = splitFields(first);
  if (head.empty()) in.fail("the atom count", "an empty line");
  int count = 0;
  // The crystal builder writes a bare coordinate list, without count or title: one atom a
  // line up to the first blank line or the end.
  if (head.size() >= 4 && !model::TryStrToInt(head[0], count)) {
    m.atoms.push_back(atomOfLine(in, first, names, elementCount));
    std::string line;
    while (in.next(line) && !splitFields(line).empty())
      m.atoms.push_back(atomOfLine(in, line, names, elementCount));
    return m;
  }
  count = in.integer(head[0], "the atom count");
  if (count < 0) in.fail("an atom count of 0 or more", head[0]);
  m.title = in.require("the title line");
  // The count is trusted: lines after the atoms (a second frame) stay unread.
  for (int i = 0; i < count; ++i)
    m.atoms.push_back(atomOfLine(in, in.require("an atom line"), names, elementCount));
  return m;
}

XyzReadResult readXyzRecord(std::istream& in, const ElementNames& names, int elementCount,
                            XyzRecord& record, XyzRecordFault& fault, std::size_t mostAtoms) {
  record = XyzRecord();
  if (in.fail()) return XyzReadResult::end;
  std::streampos resume = in.tellg();
  RecordLines lines(in);
  MoleculeData& m = record.molecule;
  bool titleRead = false;
  std::string line;
  try {
    if (!lines.next(line)) return XyzReadResult::end;
    int count = -1;
    if (!isAtomCount(line, count))
      throw RecordError{"Malformed number of atoms '" + trimmed(line) + "'", lines.lineStart()};
    if (!lines.next(line)) return XyzReadResult::end;
    m.title = trimmed(line);
    titleRead = true;
    resume = in.tellg();
    for (int i = 0; i < count; ++i) {
      if (!lines.next(line)) {
        in.clear();
        in.seekg(resume);
        throw RecordError{"Not enough atom lines for '" + m.title + "'", resume};
      }
      const std::string atomText = trimmed(line);
      MoleculeAtom a;
      switch (atomOfFields(splitFields(atomText), true, names, elementCount, a).fault) {
        case AtomFault::none:
          break;
        case AtomFault::fields:
          throw RecordError{"Invalid number of tokens on line '" + atomText + "'",
                            lines.lineStart()};
        case AtomFault::element:
          throw RecordError{"Invalid element symbol '" + splitFields(atomText)[0] + "'",
                            lines.lineStart()};
        case AtomFault::coordinate:
          throw RecordError{"Could not parse coordinates", lines.lineStart()};
        case AtomFault::charge:
          throw RecordError{"Could not parse charge from '" + splitFields(atomText)[4] + "'",
                            lines.lineStart()};
      }
      if (a.charge != 0) m.hasCharges = true;
      m.atoms.push_back(std::move(a));
      resume = in.tellg();
      if (m.atoms.size() > mostAtoms) return XyzReadResult::record;
    }
  } catch (const RecordError& error) {
    fault.line = lines.count();
    fault.title = titleRead ? std::optional<std::string>(m.title) : std::nullopt;
    fault.reason = error.reason;
    if (!in.bad()) resumeAtNextCount(in, error.restart);
    return XyzReadResult::fault;
  }
  resume = in.tellg();
  // An empty line after the atoms opens the data blocks; anything else is the next record.
  if (lines.next(line)) {
    if (!trimmed(line).empty()) {
      in.clear();
      in.seekg(resume);
    } else {
      // Without "$end" the blocks run to the end of input and swallow any later record.
      readDataBlocks(lines, record);
    }
  }
  if (!in.bad()) in.clear();
  for (const MoleculeAtom& a : m.atoms) m.charge += a.formalCharge;
  return XyzReadResult::record;
}

bool looksLikeXyz(std::istream& in, const ElementNames& names, int elementCount) {
  if (in.fail()) return false;
  const std::streampos start = in.tellg();
  in.seekg(0);
  bool accepted = true;
  std::string line;
  int count = -1;
  if (model::StreamLine(in, line)) {
    if (!isAtomCount(line, count)) {
      accepted = false;
    } else if (model::StreamLine(in, line) && count > 0 && model::StreamLine(in, line)) {
      // The second line is a free comment; the third must look like an atom line.
      const std::vector<std::string> f = splitFields(trimmed(line));
      MoleculeAtom a;
      const AtomFault fault = atomOfFields(f, true, names, elementCount, a).fault;
      accepted = fault != AtomFault::fields && fault != AtomFault::element;
    }
  }
  in.clear();
  in.seekg(start);
  in.clear();
  return accepted;
}

const XyzLayout& mainXyzLayout() {
  static const XyzLayout layout{3, [](double v) { return spacedField(v, 14, 6); }, false, "X"};
  return layout;
}

std::string xyzText(const MoleculeData& m, const ElementNames& names, const XyzLayout& layout) {
  std::string out = std::to_string(m.atoms.size()) + "\n";
  std::string title = m.title;
  // A line end in the title would shift every atom line by one.
  for (char& c : title)
    if (c == '\n' || c == '\r') c = ' ';
  out += title + "\n";
  for (const MoleculeAtom& a : m.atoms) {
    const std::string symbol = a.element > 0 ? names.symbol(a.element) : layout.noElement;
    out += padRight(symbol, layout.symbolWidth) + layout.number(a.x) + layout.number(a.y) +
           layout.number(a.z);
    // A neutral atom's line keeps the plain four columns every reader takes.
    if (layout.formalCharges && a.formalCharge != 0) out += " " + std::to_string(a.formalCharge);
    out += "\n";
  }
  return out;
}

}  // namespace molfile
