#include "molfile/mdl_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>

#include "model/number_text.h"
#include "molfile/element_names.h"

namespace molfile {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string_view viewTrimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A number standing alone in `text` (blanks around it allowed, a "+" before it too).
bool wholeInt(std::string_view text, int& value) {
  text = viewTrimmed(text);
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  const std::optional<int> v = model::wholeNumber<int>(text);
  if (!v) return false;
  value = *v;
  return true;
}

// "nan" and "inf" too: the caller decides whether it takes them.
bool wholeReal(std::string_view text, double& value) {
  text = viewTrimmed(text);
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  if (model::fastDecimal(text, value)) return true;
  const std::optional<double> v = model::wholeNumber<double>(text);
  if (!v) return false;
  value = *v;
  return true;
}

// The fixed-column field from `from` (0-based) of `width` characters; empty (and false) when the
// line ends before it does.
bool field(std::string_view line, std::size_t from, std::size_t width, std::string_view& out) {
  if (from + width > line.size()) return false;
  out = line.substr(from, width);
  return true;
}

bool intField(std::string_view line, std::size_t from, std::size_t width, int& value) {
  std::string_view text;
  return field(line, from, width, text) && wholeInt(text, value);
}

// An optional integer field: 0 where the line ends before the field does or it is blank; false
// only for a field that holds something other than a number.
bool optionalIntField(std::string_view line, std::size_t from, std::size_t width, int& value) {
  value = 0;
  if (from + width > line.size()) return true;
  const std::string_view text = viewTrimmed(line.substr(from, width));
  return text.empty() || wholeInt(text, value);
}

bool realField(std::string_view line, std::size_t from, std::size_t width, double& value,
               bool finite) {
  std::string_view text;
  return field(line, from, width, text) && wholeReal(text, value) &&
         (!finite || std::isfinite(value));
}

class RecordReader {
 public:
  RecordReader(MdlLines& in, std::string& line, MdlRecord& record, const MdlReadRules& rules)
      : m_in(in), m_line(line), m_record(record), m_rules(rules) {}

  void read() {
    m_record.title = std::string(viewTrimmed(m_line));
    // The program line, the comment and the counts line.
    require();
    require();
    require();
    const std::string_view counts = m_line;
    bool pendingHeader = false;
    if (counts.find("V3000") != std::string_view::npos &&
        counts.find("V2000") == std::string_view::npos) {
      m_record.v3000 = true;
      readV3000Table();
    } else {
      int atoms = 0, bonds = 0;
      if (!intField(counts, 0, 3, atoms) || atoms < 0)
        throw MdlFault("Failed to parse the number of atoms.");
      if (!intField(counts, 3, 3, bonds) || bonds < 0)
        throw MdlFault("Failed to parse the number of bonds.");
      readAtomBlock(atoms);
      readBondBlock(bonds);
      pendingHeader = readPropertyBlock();
    }
    readDataItems(pendingHeader);
  }

 private:
  bool next() { return m_in.next(m_line); }
  void require() {
    if (!next()) throw MdlFault("Unexpected end of file.");
  }

  void readAtomBlock(int count) {
    m_record.atoms.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
      require();
      const std::string_view line = m_line;
      // Columns from 0: x, y, z at 0, 10 and 20 (ten wide), the symbol at 31, the mass
      // difference at 34, the charge code at 36, the stereo parity at 39. Fields past the
      // symbol may be left off.
      if (line.size() < 34) throw MdlFault("Malformed line in atom block: " + m_line);
      MdlAtom& a = m_record.atoms.emplace_back();
      const bool finite = m_rules.finiteCoordinates;
      if (!realField(line, 0, 10, a.x, finite) || !realField(line, 10, 10, a.y, finite) ||
          !realField(line, 20, 10, a.z, finite))
        throw MdlFault("Error reading coordinates for atom n:o " + std::to_string(i) + ".");
      const std::string_view symbol = viewTrimmed(line.substr(31, 3));
      if (symbol.empty())
        throw MdlFault("No element symbol tag for atom n:o " + std::to_string(i) + ".");
      a.symbol.assign(symbol);
      int value = 0;
      if (!optionalIntField(line, 34, 2, value))
        throw MdlFault("Failed to parse mass difference in atom block for atom n:o " +
                       std::to_string(i) + ".");
      // The format allows -3 to +4.
      if (value < -3 || value > 4)
        throw MdlFault("Erroneous mass difference in atom block for atom n:o " + std::to_string(i) +
                       ".");
      a.massDifference = value;
      if (!optionalIntField(line, 36, 3, value))
        throw MdlFault("Failed to parse charge in atom block for atom n:o " + std::to_string(i) +
                       ".");
      // Codes 1 to 3 give +3 to +1, 5 to 7 give -1 to -3, and 4 is a doublet radical.
      static const int kCharges[8] = {0, 3, 2, 1, 0, -1, -2, -3};
      if (value < 0 || value > 7) throw MdlFault("Charge indicator value out-of-range");
      if (value == 4)
        a.radical = 2;
      else
        a.formalCharge = kCharges[value];
      // Parity 1 (odd) or 2 (even); 3 (either) and 0 say nothing.
      if (optionalIntField(line, 39, 3, value) && (value == 1 || value == 2)) a.parity = value;
    }
  }

  void checkBondType(int type) const {
    if (type < 1 || type > (m_rules.queryBonds ? 8 : 4))
      throw MdlFault("Invalid bond type indicator value.");
  }

  void readBondBlock(int count) {
    const auto atomCount = static_cast<int>(m_record.atoms.size());
    m_record.bonds.reserve(static_cast<std::size_t>(count));
    for (int j = 1; j <= count; ++j) {
      require();
      const std::string_view line = m_line;
      const std::string number = std::to_string(j);
      MdlBond& b = m_record.bonds.emplace_back();
      if (!intField(line, 0, 3, b.atom1))
        throw MdlFault("First bond member atom index could not be read for bond n:o " + number);
      if (b.atom1 < 1 || b.atom1 > atomCount)
        throw MdlFault("First bond member atom index out of bounds for bond n:o " + number);
      if (!intField(line, 3, 3, b.atom2))
        throw MdlFault("Second bond member atom index could not be read for bond n:o " + number);
      if (b.atom2 < 1 || b.atom2 > atomCount)
        throw MdlFault("Second bond member atom index out of bounds for bond n:o " + number);
      if (b.atom1 == b.atom2) throw MdlFault("An atom cannot bond to itself: bond n:o " + number);
      if (!intField(line, 6, 3, b.type))
        throw MdlFault("Failed to parse bond type for bond n:o " + number);
      checkBondType(b.type);
      int stereo = 0;
      if (!optionalIntField(line, 9, 3, stereo))
        throw MdlFault("Failed to parse bond stereo flag for bond n:o " + number);
      // 1 is a wedge, 6 a hashed wedge; 3 (cis or trans) and 4 (either) fix no configuration.
      if (stereo == 1 || stereo == 6)
        b.stereo = stereo;
      else if (stereo != 0 && stereo != 3 && stereo != 4)
        throw MdlFault("Invalid bond stereo flag value for bond n:o " + number);
    }
  }

  // "M  CHG", "M  RAD" and "M  ISO": the count in columns 7-9, then as many atom and value
  // pairs; a last atom without its value sets nothing.
  void readPairs(const char* kind, const char* valueName) {
    const std::string_view line = m_line;
    const bool radical = kind[0] == 'r', isotope = kind[0] == 'i';
    int count = 0;
    if (!intField(line, 6, 3, count) || count < 0)
      throw MdlFault(std::string("Malformed ") + kind + " property line: " + m_line);
    std::size_t at = 9;
    const auto token = [&line, &at]() {
      while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
      const std::size_t start = at;
      while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
      return line.substr(start, at - start);
    };
    for (int k = 0; k < count; ++k) {
      const std::string_view atomToken = token();
      const std::string_view valueToken = token();
      if (atomToken.empty())
        throw MdlFault(std::string("Malformed ") + kind + " property line: " + m_line);
      if (valueToken.empty()) break;
      int atom = 0, value = 0;
      if (!wholeInt(atomToken, atom) || atom < 1 ||
          static_cast<std::size_t>(atom) > m_record.atoms.size())
        throw MdlFault("Invalid atom index '" + std::string(atomToken) + "' in " + kind +
                       " property block.");
      if (!wholeInt(valueToken, value))
        throw MdlFault(std::string("Invalid ") + valueName + " value '" + std::string(valueToken) +
                       "' for atom n:o " + std::string(atomToken));
      MdlAtom& a = m_record.atoms[static_cast<std::size_t>(atom - 1)];
      if (isotope) {
        if (value < 0 || value > kMostMassNumber)
          throw MdlFault("Isotope " + std::string(valueToken) + " for atom n:o " +
                         std::string(atomToken) + " is out of range (at most " +
                         std::to_string(kMostMassNumber) + ").");
        a.isotope = value;
      } else if (radical) {
        if (value == 0) continue;
        if (value < 0 || value > 3)
          throw MdlFault("Invalid radical value " + std::to_string(value) + " for atom n:o " +
                         std::string(atomToken));
        a.radical = value;
      } else {
        a.formalCharge = value;
      }
    }
  }

  // Returns true when a data item header was read that the data items must take up.
  bool readPropertyBlock() {
    bool chargeLines = false, isotopeLines = false;
    for (;;) {
      // A record without "M  END" may go straight on to its data items or its end.
      if (startsWith(m_line, "M  END") || startsWith(m_line, "> ") || startsWith(m_line, "$$$$"))
        return false;
      if (!next()) {
        if (m_rules.requireEnd) throw MdlFault("Unexpected end of file.");
        return false;
      }
      const std::string_view line = m_line;
      if (startsWith(line, "M  END")) return false;
      const bool item = startsWith(line, "> ");
      if (m_rules.requireEnd && (item || startsWith(line, "$$$$")))
        throw MdlFault("Missing \"M  END\" before " + m_line);
      if (startsWith(line, "$$$$")) return false;
      if (item) return true;
      int n = 0;
      // "S  SKP n": the next n lines are skipped.
      if (startsWith(line, "S  SKP")) {
        if (!intField(line, 6, 3, n)) return false;
        for (int k = 0; k < n; ++k)
          if (!next() || startsWith(m_line, "M  END")) break;
      } else if (startsWith(line, "A  ")) {
        // An atom alias: "A  nnn", then the alias text on the next line.
        if (!intField(line, 3, 3, n)) continue;
        if (!next() || n < 1 || static_cast<std::size_t>(n) > m_record.atoms.size()) return false;
        m_record.atoms[static_cast<std::size_t>(n - 1)].alias = std::string(viewTrimmed(m_line));
      } else if (startsWith(line, "M  CHG") || startsWith(line, "M  RAD")) {
        // The first CHG or RAD line supersedes every charge and radical of the atom block.
        if (!chargeLines)
          for (MdlAtom& a : m_record.atoms) a.formalCharge = a.radical = 0;
        chargeLines = true;
        if (line[3] == 'C')
          readPairs("charge", "charge");
        else
          readPairs("radical", "radical");
      } else if (startsWith(line, "M  ISO")) {
        // The first ISO line supersedes every mass difference.
        if (!isotopeLines)
          for (MdlAtom& a : m_record.atoms) a.massDifference = 0;
        isotopeLines = true;
        readPairs("isotope", "isotope");
      }
    }
  }

  static std::string dataItemKey(std::string_view header) {
    const auto open = header.find('<');
    // The key is the text in angle brackets; failing that, an old "DTn" field number.
    if (open != std::string_view::npos) {
      const auto close = header.find('>', open + 1);
      const std::string_view key = header.substr(
          open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
      if (!key.empty()) return std::string(key);
    }
    const auto dt = header.find("DT");
    if (dt == std::string_view::npos) return {};
    const auto end = header.find_first_of(" \t", dt);
    return std::string(
        header.substr(dt, end == std::string_view::npos ? std::string_view::npos : end - dt));
  }

  // The header is the current line. Stops at the item's empty line, at the end of input, or at
  // a "$$$$" line, which other writers sometimes put right after the last value: taking it as
  // a value would swallow every following record.
  void readDataItem() {
    const std::string key = dataItemKey(m_line);
    std::vector<std::string>* values = nullptr;
    if (!key.empty()) {
      for (auto& [name, lines] : m_record.data)
        if (name == key) values = &lines;
      if (!values) values = &m_record.data.emplace_back(key, std::vector<std::string>{}).second;
    }
    while (next() && !m_line.empty() && !startsWith(m_line, "$$$$"))
      if (values) values->push_back(m_line);
  }

  void readDataItems(bool pendingHeader) {
    if (pendingHeader) readDataItem();
    while (!startsWith(m_line, "$$$$")) {
      if (!next()) return;
      if (!m_line.empty() && m_line[0] == '>') readDataItem();
    }
  }

  // The next V3000 line with its continuations ("-" as its last non-blank character carries
  // it on to the next line, whose "M  V30 " is dropped), upper-cased into m_text.
  void requireV3000Line() {
    require();
    m_text.clear();
    for (;;) {
      std::string_view rest = m_line;
      if (!m_text.empty() && startsWith(rest, "M  V30 ")) rest.remove_prefix(7);
      const auto last = rest.find_last_not_of(" \t");
      const bool continued = last != std::string_view::npos && rest[last] == '-';
      m_text.append(continued ? rest.substr(0, last) : rest);
      // A continuation on the last line ends the table there.
      if (!continued || !next()) break;
    }
    for (char& c : m_text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }

  // The line's tokens, blanks, tabs and '=' separating them ('=' so a keyword and its value
  // come as two); a quoted text is one token.
  void splitTokens(std::string_view text) {
    m_tokens.clear();
    std::size_t i = 0;
    const auto separator = [](char c) { return c == ' ' || c == '\t' || c == '='; };
    while (i < text.size()) {
      while (i < text.size() && separator(text[i])) ++i;
      if (i == text.size()) break;
      const std::size_t start = i;
      bool quoted = false;
      while (i < text.size() && (quoted || !separator(text[i]))) {
        if (text[i] == '"') quoted = !quoted;
        ++i;
      }
      m_tokens.push_back(text.substr(start, i - start));
    }
  }

  void readV3000Atom() {
    const std::size_t n = m_tokens.size();
    int index = 0;
    // The file's index is read but not kept: the bonds are taken to number the atoms in the
    // order they are listed.
    if (n < 1 || !wholeInt(m_tokens[0], index)) throw MdlFault("Unexpected end of file.");
    if (n < 2) throw MdlFault("Unexpected end of file.");
    MdlAtom& a = m_record.atoms.emplace_back();
    a.symbol.assign(m_tokens[1]);
    const std::string number = std::to_string(m_record.atoms.size());
    if (n < 3 || !wholeReal(m_tokens[2], a.x) || (m_rules.finiteCoordinates && !std::isfinite(a.x)))
      throw MdlFault("Could not parse X coordinate for atom n:o " + number);
    if (n < 4 || !wholeReal(m_tokens[3], a.y) || (m_rules.finiteCoordinates && !std::isfinite(a.y)))
      throw MdlFault("Could not parse Y coordinate for atom n:o " + number);
    if (n < 5 || !wholeReal(m_tokens[4], a.z) || (m_rules.finiteCoordinates && !std::isfinite(a.z)))
      throw MdlFault("Could not parse Z coordinate for atom n:o " + number);
    // The atom-atom mapping number after the coordinates is skipped.
    for (std::size_t k = 6; k < n; k += 2) {
      const std::string_view keyword = m_tokens[k];
      if (k + 1 == n)
        throw MdlFault("Keyword '" + std::string(keyword) +
                       "' not followed by value for atom n:o " + number);
      const std::string_view value = m_tokens[k + 1];
      int v = 0;
      if (startsWith(keyword, "CHG")) {
        if (!wholeInt(value, v)) throw MdlFault("Could not parse charge for atom n:o " + number);
        a.formalCharge = v;
      } else if (startsWith(keyword, "MASS")) {
        // Any number, "inf" too, which the range then refuses.
        const std::optional<double> mass = model::wholeNumber<double>(value);
        if (!mass) throw MdlFault("Could not parse mass for atom n:o " + number);
        if (!(*mass >= 0 && *mass < kMostMassNumber + 0.5))
          throw MdlFault("Mass " + std::string(value) + " for atom n:o " + number +
                         " is out of range (at most " + std::to_string(kMostMassNumber) + ").");
        // Taken as a mass number; an isotope's mass written instead rounds to it.
        a.isotope = static_cast<int>(std::lround(*mass));
      } else if (startsWith(keyword, "RAD")) {
        if (!wholeInt(value, v))
          throw MdlFault("Could not parse radical flag value for atom n:o " + number);
        if (v < 0 || v > 3) throw MdlFault("Invalid radical value for atom n:o " + number);
        a.radical = v;
      } else if (startsWith(keyword, "CFG")) {
        if (!wholeInt(value, v))
          throw MdlFault("Could not parse stereo parity for atom n:o " + number);
        // 1 (odd) and 2 (even) are parities; 3 (either) says nothing.
        if (v == 1 || v == 2) a.parity = v;
      }
    }
  }

  void readV3000Bond(std::string_view text) {
    const std::size_t n = m_tokens.size();
    int index = 0;
    if (n < 1 || !wholeInt(m_tokens[0], index))
      throw MdlFault("Unable to parse bond index from '" + std::string(text) + "'.");
    const std::string number = std::to_string(index);
    MdlBond& b = m_record.bonds.emplace_back();
    if (n < 2 || !wholeInt(m_tokens[1], b.type))
      throw MdlFault("Unable to to parse bond type for bond n:o " + number);
    checkBondType(b.type);
    const auto atomCount = static_cast<int>(m_record.atoms.size());
    if (n < 3 || !wholeInt(m_tokens[2], b.atom1))
      throw MdlFault("First bond member atom index could not be read for bond n:o " + number);
    if (b.atom1 < 1 || b.atom1 > atomCount)
      throw MdlFault("First bond member atom index out of bounds for bond n:o " + number);
    if (n < 4 || !wholeInt(m_tokens[3], b.atom2))
      throw MdlFault("Second bond member atom index could not be read from:'" + std::string(text) +
                     "'.");
    if (b.atom2 < 1 || b.atom2 > atomCount)
      throw MdlFault("Second bond member atom index out of bounds for bond n:o " + number);
    if (b.atom1 == b.atom2) throw MdlFault("An atom cannot bond to itself: bond n:o " + number);
    for (std::size_t k = 4; k < n; k += 2) {
      const std::string_view keyword = m_tokens[k];
      if (k + 1 == n)
        throw MdlFault("Keyword '" + std::string(keyword) +
                       "' not followed by value for bond n:o " + number);
      if (!startsWith(keyword, "CFG")) continue;
      int configuration = 0;
      if (!wholeInt(m_tokens[k + 1], configuration))
        throw MdlFault("Could not parse configuration for bond n:o " + number);
      // 1 is a wedge, 3 a hashed wedge; 2 (either) says nothing.
      if (configuration == 1 || configuration == 3)
        b.stereo = configuration == 1 ? 1 : 6;
      else if (configuration != 0 && configuration != 2)
        throw MdlFault("Invalid configuration flag value for bond n:o " +
                       std::to_string(m_record.bonds.size() - 1));
    }
  }

  // The table after the counts line, up to "M  END" (or a "$$$$" where that is missing).
  void readV3000Table() {
    bool inAtoms = false, inBonds = false;
    std::optional<std::pair<int, int>> announced;
    for (;;) {
      requireV3000Line();
      std::string_view text = m_text;
      if (startsWith(text, "M  END")) break;
      if (startsWith(text, "$$$$")) {
        if (m_rules.requireEnd) throw MdlFault("Missing \"M  END\" before " + m_line);
        break;
      }
      if (!startsWith(text, "M  V30 ")) continue;
      text = viewTrimmed(text.substr(7));
      if (startsWith(text, "BEGIN ATOM")) {
        inAtoms = true;
      } else if (startsWith(text, "END ATOM")) {
        inAtoms = false;
      } else if (startsWith(text, "BEGIN BOND")) {
        inBonds = true;
      } else if (startsWith(text, "END BOND")) {
        inBonds = false;
      } else if (inAtoms || inBonds) {
        splitTokens(text);
        if (inAtoms)
          readV3000Atom();
        else
          readV3000Bond(text);
      } else if (startsWith(text, "COUNTS ")) {
        splitTokens(text);
        int atoms = 0, bonds = 0;
        if (m_tokens.size() >= 3 && wholeInt(m_tokens[1], atoms) && wholeInt(m_tokens[2], bonds))
          announced.emplace(atoms, bonds);
      }
    }
    // A table cut short (or announcing more than it holds) would read as a smaller molecule.
    const auto atomsRead = static_cast<int>(m_record.atoms.size());
    const auto bondsRead = static_cast<int>(m_record.bonds.size());
    if (announced && (announced->first != atomsRead || announced->second != bondsRead))
      throw MdlFault("the counts line announces " + std::to_string(announced->first) +
                     " atoms and " + std::to_string(announced->second) +
                     " bonds, the table gives " + std::to_string(atomsRead) + " and " +
                     std::to_string(bondsRead));
  }

  MdlLines& m_in;
  std::string& m_line;
  MdlRecord& m_record;
  const MdlReadRules& m_rules;
  std::string m_text;
  std::vector<std::string_view> m_tokens;
};

}  // namespace

void readMdlRecord(MdlLines& in, std::string& line, MdlRecord& record, const MdlReadRules& rules) {
  record.title.clear();
  record.v3000 = false;
  record.atoms.clear();
  record.bonds.clear();
  record.data.clear();
  RecordReader(in, line, record, rules).read();
}

void skipMdlRecord(MdlLines& in, std::string& line) {
  if (startsWith(line, "$$$$")) return;
  while (in.next(line))
    if (startsWith(line, "$$$$")) return;
}

namespace {

void appendRight(std::string& out, long long value, std::size_t width) {
  const std::string digits = std::to_string(value);
  if (digits.size() < width) out.append(width - digits.size(), ' ');
  out += digits;
}

// The atom block's charge code: 1 to 3 for +3 to +1, 5 to 7 for -1 to -3; beyond ±3 the code is 0
// and the CHG line alone carries the charge.
int chargeCode(int charge) {
  return charge >= -3 && charge <= 3 && charge != 0 ? 4 - charge : 0;
}

using Entries = std::vector<std::pair<std::size_t, int>>;

void appendPropertyLines(std::string& out, const char* tag, const Entries& entries) {
  // The format allows at most eight entries to a property line.
  for (std::size_t start = 0; start < entries.size(); start += 8) {
    const std::size_t count = std::min<std::size_t>(8, entries.size() - start);
    out += tag;
    out += static_cast<char>('0' + count);
    for (std::size_t k = start; k < start + count; ++k) {
      out += ' ';
      appendRight(out, static_cast<long long>(entries[k].first + 1), 3);
      out += ' ';
      appendRight(out, entries[k].second, 3);
    }
    out += '\n';
  }
}

void appendV2000Table(std::string& out, const MdlRecord& record, const MdlLayout& layout) {
  appendRight(out, static_cast<long long>(record.atoms.size()), 3);
  appendRight(out, static_cast<long long>(record.bonds.size()), 3);
  // Atom lists 0, an obsolete field, the chiral flag, unused fields, then the obsolete 999
  // for the property-line count and the version.
  out += "  0  0";
  appendRight(out, layout.chiral, 3);
  out += "  0  0  0  0  0999 V2000\n";
  Entries isotopes, charges, radicals;
  for (std::size_t i = 0; i < record.atoms.size(); ++i) {
    const MdlAtom& a = record.atoms[i];
    out += layout.v2000Number(a.x);
    out += layout.v2000Number(a.y);
    out += layout.v2000Number(a.z);
    // The symbol in its three columns: a longer one would shift every field after it.
    out += ' ';
    out.append(a.symbol, 0, 3);
    if (a.symbol.size() < 3) out.append(3 - a.symbol.size(), ' ');
    // Mass difference 0: the isotope goes into an ISO line, which holds any mass number.
    out += " 0  ";
    out += static_cast<char>('0' + chargeCode(a.formalCharge));
    out += "  ";
    out += static_cast<char>('0' + (a.parity == 1 || a.parity == 2 ? a.parity : 0));
    out += "  0  0  0  0  0  0  0  0  0\n";
    if (a.isotope > 0) isotopes.emplace_back(i, a.isotope);
    if (a.formalCharge != 0) charges.emplace_back(i, a.formalCharge);
    if (a.radical > 0) radicals.emplace_back(i, a.radical);
  }
  for (const MdlBond& b : record.bonds) {
    appendRight(out, b.atom1, 3);
    appendRight(out, b.atom2, 3);
    appendRight(out, b.type, 3);
    appendRight(out, b.stereo, 3);
    out += "  0  0  0\n";
  }
  appendPropertyLines(out, "M  ISO  ", isotopes);
  appendPropertyLines(out, "M  CHG  ", charges);
  appendPropertyLines(out, "M  RAD  ", radicals);
}

void appendV3000Table(std::string& out, const MdlRecord& record, const MdlLayout& layout) {
  // The V2000 counts line stays, all zero but the version: the counts follow in the CTAB.
  out += "  0  0  0  0  0  0  0  0  0 0 999 V3000\n";
  out += "M  V30 BEGIN CTAB\n";
  out += "M  V30 COUNTS " + std::to_string(record.atoms.size()) + ' ' +
         std::to_string(record.bonds.size()) + " 0 0 " + std::to_string(layout.chiral) + '\n';
  out += "M  V30 BEGIN ATOM\n";
  for (std::size_t i = 0; i < record.atoms.size(); ++i) {
    const MdlAtom& a = record.atoms[i];
    const std::size_t lineStart = out.size();
    out += "M  V30 " + std::to_string(i + 1) + ' ' + a.symbol + ' ' + layout.v3000Number(a.x) +
           ' ' + layout.v3000Number(a.y) + ' ' + layout.v3000Number(a.z) + " 0";
    // MASS carries the mass number: Open Babel takes nothing else as an isotope, and the
    // isotope's mass, rounded back by RDKit and by our reader, would turn an isotope the
    // table lacks into the element's usual one.
    std::string properties;
    if (a.isotope > 0) properties += " MASS=" + std::to_string(a.isotope);
    if (a.formalCharge != 0) properties += " CHG=" + std::to_string(a.formalCharge);
    if (a.parity != 0) properties += " CFG=" + std::to_string(a.parity);
    if (a.radical > 0) properties += " RAD=" + std::to_string(a.radical);
    // Open Babel reads no continued atom line, so the properties continue on a second line
    // only where one line would pass the format's 80 columns.
    if (!properties.empty()) {
      if (out.size() - lineStart + properties.size() > 80) out += " -\nM  V30";
      out += properties;
    }
    out += '\n';
  }
  out += "M  V30 END ATOM\n";
  if (!record.bonds.empty()) {
    out += "M  V30 BEGIN BOND\n";
    for (std::size_t j = 0; j < record.bonds.size(); ++j) {
      const MdlBond& b = record.bonds[j];
      out += "M  V30 " + std::to_string(j + 1) + ' ' + std::to_string(b.type) + ' ' +
             std::to_string(b.atom1) + ' ' + std::to_string(b.atom2);
      // V3000 wedge codes: CFG=1 up, CFG=3 down.
      if (b.stereo == 1 || b.stereo == 6) out += b.stereo == 6 ? " CFG=3" : " CFG=1";
      out += '\n';
    }
    out += "M  V30 END BOND\n";
  }
  out += "M  V30 END CTAB\n";
}

}  // namespace

bool fitsV2000(const MdlRecord& record) {
  // The counts line has three columns for each count.
  constexpr std::size_t kMost = 999;
  if (record.atoms.size() > kMost || record.bonds.size() > kMost) return false;
  // Four decimals stay within ten columns for -9999.99995 < v < 99999.99995 (and "nan").
  for (const MdlAtom& a : record.atoms)
    for (const double v : {a.x, a.y, a.z})
      if (!(v > -9999.99995 && v < 99999.99995) && !std::isnan(v)) return false;
  return true;
}

std::string mdlRecordText(const MdlRecord& record, bool v3000, const MdlLayout& layout) {
  std::string text = record.title;
  text += '\n';
  text += layout.programLine;
  text += "\n\n";
  if (v3000)
    appendV3000Table(text, record, layout);
  else
    appendV2000Table(text, record, layout);
  text += "M  END\n";
  if (layout.sdRecord) {
    for (const auto& [key, lines] : record.data) {
      text += ">  <" + key + ">\n";
      for (const std::string& line : lines) {
        text += line;
        // A value already ending in a line end keeps just that one: a doubled empty line would
        // end the item early.
        if (line.empty() || (line.back() != '\n' && line.back() != '\r')) text += '\n';
      }
      text += '\n';
    }
    text += "$$$$\n";
  }
  return text;
}

bool holdsMdlMark(const std::string& upperLine) {
  for (const char* mark : {"V2000", "V3000", "M  END", "$$$$", ">  <"})
    if (upperLine.find(mark) != std::string::npos) return true;
  return false;
}

}  // namespace molfile
