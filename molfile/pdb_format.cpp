#include "molfile/pdb_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/mman.h>

#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/pdb_atom_tag.h"
#include "model/read_input.h"
#include "model/run_time_text.h"
#include "model/stream_lines.h"
#include "molfile/chains.h"
#include "molfile/text_fields.h"

namespace molfile {

using model::MoleculeAtom;
using model::MoleculeBond;
using model::MoleculeData;

namespace {

// A view's starts_with, so that the compiler compares the few known bytes in line.
bool isRecord(std::string_view line, std::string_view name) {
  return line.starts_with(name);
}

// The k-th figure of a CRYST1 record: a, b and c in columns 7-15, 16-24 and 25-33 (Å), the
// angles in 34-40, 41-47 and 48-54 (degrees).
std::string_view cellField(std::string_view line, int k) {
  static constexpr int kColumns[6][2] = {{7, 15}, {16, 24}, {25, 33}, {34, 40}, {41, 47}, {48, 54}};
  return columnView(line, kColumns[k][0], kColumns[k][1]);
}

// A column's text when it is a plain decimal ("1.00", "-3.5"), else "": the occupancy and
// temperature factor are written back as read, and a damaged column is not worth keeping.
std::string_view plainDecimal(std::string_view text) {
  bool digit = false, point = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c == '.' && !point)
      point = true;
    else if (!(c == '-' && i == 0))
      return {};
  }
  return digit ? text : std::string_view();
}

// A coordinate as PDB files write it ("-12.345"): digits, one point, a leading minus. Such a
// text is what the general number reading would make of it too, so it is read as
// std::from_chars reads it (the exact division first); any other text takes the general way.
// False for no finite number; coordinate() then fails as the general reading does.
bool pdbCoordinate(std::string_view text, double& value) {
  if (model::fastDecimal(text, value)) return true;
  bool point = false;
  int digits = 0;
  bool plain = !text.empty();
  for (std::size_t i = 0; i < text.size() && plain; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.' && !point)
      point = true;
    else
      plain = c == '-' && i == 0;
  }
  if (plain && digits > 0)
    if (const std::optional<double> whole = model::wholeNumber<double>(text)) {
      value = *whole;
      return true;
    }
  try {
    value = model::StrToFloatDot(text);
  } catch (const model::ConvertError&) {
    return false;
  }
  // "nan" and "inf" read as numbers, but no coordinate may hold them.
  return std::isfinite(value);
}

double coordinate(const LineSource& in, std::string_view text, const char* what) {
  double value = 0.0;
  if (pdbCoordinate(text, value)) return value;
  return in.real(text, what);
}

// An atom serial: plain digits read directly, anything else as the general integer reading
// takes it. False when it is no integer.
bool serialNumber(std::string_view text, int& number) {
  if (!text.empty() && text.size() <= 9) {
    int value = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      value = value * 10 + (text[i] - '0');
    if (i == text.size()) {
      number = value;
      return true;
    }
  }
  return model::TryStrToInt(text, number);
}

int serialOrFail(const LineSource& in, std::string_view text, const char* what) {
  int number = 0;
  return serialNumber(text, number) ? number : in.integer(text, what);
}

// Atom indices by serial: a table for the serials five columns can hold, a map beyond.
class SerialIndex {
 public:
  void set(int serial, int atom) {
    if (serial >= kLowest && serial <= kHighest) {
      if (m_table.empty()) m_table.assign(kHighest - kLowest + 1, 0);
      m_table[static_cast<std::size_t>(serial - kLowest)] = atom;
    } else {
      m_other[serial] = atom;
    }
  }
  // 0 when no atom has the serial.
  int find(int serial) const {
    if (serial >= kLowest && serial <= kHighest)
      return m_table.empty() ? 0 : m_table[static_cast<std::size_t>(serial - kLowest)];
    const auto it = m_other.find(serial);
    return it == m_other.end() ? 0 : it->second;
  }

 private:
  static constexpr int kLowest = -9999, kHighest = 99999;
  std::vector<int> m_table;
  std::map<int, int> m_other;
};

// The element from columns 77-78, else from the atom name: a name whose first column is
// blank is a one-letter element ("  CA " is carbon), a name filling column 13 starts with
// a two-letter one ("CA  " is calcium).
// The elements of the symbols of columns 77-78 met so far: a file names few, and the search
// of the element table by name is what a large file would otherwise spend its time on.
class SymbolElements {
 public:
  explicit SymbolElements(const ElementNames& names) : m_names(names) {}
  int of(std::string_view symbol) {
    // Symbols are a column or two: compared byte for byte in line.
    for (const Entry& entry : m_entries)
      if (entry.symbol.size() == symbol.size() &&
          std::equal(symbol.begin(), symbol.end(), entry.symbol.begin()))
        return entry.element;
    m_entries.push_back({std::string(symbol), m_names.index(std::string(symbol))});
    return m_entries.back().element;
  }
  int ofName(std::string_view name) const { return m_names.index(std::string(name)); }
  // The table's symbol of an element, asked of the table once per element.
  const model::ShortText& symbolOf(int element) {
    const auto e = static_cast<std::size_t>(element);
    if (e >= m_symbols.size()) m_symbols.resize(e + 1);
    std::optional<model::ShortText>& known = m_symbols[e];
    if (!known) known.emplace(m_names.symbol(element));
    return *known;
  }

 private:
  const ElementNames& m_names;
  struct Entry {
    std::string symbol;
    int element;
  };
  std::vector<Entry> m_entries;
  std::vector<std::optional<model::ShortText>> m_symbols;
};

int elementOfAtom(std::string_view line, std::string_view name, SymbolElements& symbols) {
  const std::string_view symbol = columnView(line, 77, 78);
  if (!symbol.empty()) {
    const int e = symbols.of(symbol);
    if (e > 0) return e;
  }
  const std::string_view raw = line.substr(12, 4);
  if (!raw.empty() && raw[0] != ' ' && !(raw[0] >= '0' && raw[0] <= '9'))
    return symbols.ofName(name);
  for (char c : name)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return symbols.ofName({&c, 1});
  return 0;
}

// The fields of an atom record but its coordinates and element, as every door reads them.
// Every field is a view into the line, copied straight into the record's fixed text.
void readAtomFields(std::string_view line, MoleculeAtom& a) {
  a.hetero = isRecord(line, "HETATM");
  a.recordGiven = true;
  a.atomName = columnView(line, 13, 16);
  // Alternate locations A and B stay apart as "A_" or "B_" in front of the residue name,
  // for the PDB editor to resolve.
  const std::string_view alternate = columnView(line, 17, 17);
  const std::string_view residue = columnView(line, 18, 20);
  if (alternate == "A" || alternate == "B") {
    char marked[5] = {alternate[0], '_'};
    std::copy(residue.begin(), residue.end(), marked + 2);
    a.residueName = std::string_view(marked, 2 + residue.size());
  } else {
    a.residueName = residue;
  }
  a.altLoc = alternate;
  a.chain = columnView(line, 22, 22);
  a.residueNumber = columnView(line, 23, 26);
  a.insertion = columnView(line, 27, 27);
  a.occupancy = plainDecimal(columnView(line, 55, 60));
  a.bFactor = plainDecimal(columnView(line, 61, 66));
  a.segment = columnView(line, 73, 76);
  // The charge: magnitude in column 79, sign in column 80 ("2+").
  const std::string_view charge = columnView(line, 79, 80);
  if (charge.size() == 2 && (charge[1] == '+' || charge[1] == '-') && charge[0] >= '0' &&
      charge[0] <= '9')
    a.formalCharge = (charge[0] - '0') * (charge[1] == '-' ? -1 : 1);
}

void readAtomElement(std::string_view line, MoleculeAtom& a, SymbolElements& symbols) {
  a.element = elementOfAtom(line, a.atomName.view(), symbols);
  if (a.element > 0)
    a.symbol = symbols.symbolOf(a.element);
  else
    a.symbol = a.atomName;
}

// Whether the atom needs a double bond among its aromatic ones: its neutral valence (changed
// by its formal charge) less its other bonds' orders and one per aromatic bond leaves one.
bool needsAromaticDouble(const MoleculeAtom& a, int used) {
  const int charge = a.formalCharge;
  int valence = 0;
  switch (a.element) {
    case 5:
      valence = 3 - charge;
      break;
    case 6:
      valence = 4 - std::abs(charge);
      break;
    case 7:
    case 15:
      valence = 3 + charge;
      break;
    case 8:
    case 16:
    case 34:
      valence = 2 + charge;
      break;
    default:
      return false;
  }
  return valence - used == 1;
}

// The bond types with aromatic bonds (4) as alternating single and double bonds: a matching
// of the atoms that need a double bond, grown by augmenting paths so that fused rings and any
// bond order come out whole. Atoms left unmatched (a radical, a badly typed ring) keep single
// bonds.
std::vector<int> kekuleBondTypes(const MoleculeData& m) {
  const std::size_t n = m.atoms.size();
  std::vector<int> types;
  std::vector<int> used(n + 1, 0);
  std::vector<std::vector<std::pair<int, std::size_t>>> aromatic(n + 1);
  for (std::size_t k = 0; k < m.bonds.size(); ++k) {
    const MoleculeBond& b = m.bonds[k];
    types.push_back(b.type);
    const auto a1 = static_cast<std::size_t>(b.atom1), a2 = static_cast<std::size_t>(b.atom2);
    if (a1 < 1 || a2 < 1 || a1 > n || a2 > n) continue;
    if (b.type == 4) {
      aromatic[a1].emplace_back(b.atom2, k);
      aromatic[a2].emplace_back(b.atom1, k);
      ++used[a1];
      ++used[a2];
    } else if (b.type >= 1 && b.type <= 3) {
      used[a1] += b.type;
      used[a2] += b.type;
    }
  }
  std::vector<bool> needs(n + 1, false);
  for (std::size_t i = 1; i <= n; ++i)
    needs[i] = !aromatic[i].empty() && needsAromaticDouble(m.atoms[i - 1], used[i]);
  std::vector<int> partner(n + 1, 0);
  std::vector<bool> visited(n + 1, false);
  // Every atom on the path is marked, so none is given a second partner in one search.
  const auto augment = [&](const auto& self, int atom) -> bool {
    visited[static_cast<std::size_t>(atom)] = true;
    for (const auto& [other, bond] : aromatic[static_cast<std::size_t>(atom)]) {
      const auto o = static_cast<std::size_t>(other);
      if (!needs[o] || visited[o]) continue;
      visited[o] = true;
      if (partner[o] == 0 || self(self, partner[o])) {
        partner[o] = atom;
        partner[static_cast<std::size_t>(atom)] = other;
        return true;
      }
    }
    return false;
  };
  // A first pass in bond order leaves few atoms for the searches, and their paths short.
  for (std::size_t i = 1; i <= n; ++i)
    for (const auto& [other, bond] : aromatic[i]) {
      const auto o = static_cast<std::size_t>(other);
      if (needs[i] && needs[o] && partner[i] == 0 && partner[o] == 0) {
        partner[i] = other;
        partner[o] = static_cast<int>(i);
      }
    }
  for (std::size_t i = 1; i <= n; ++i) {
    if (!needs[i] || partner[i] != 0) continue;
    std::fill(visited.begin(), visited.end(), false);
    augment(augment, static_cast<int>(i));
  }
  for (std::size_t i = 1; i <= n; ++i)
    for (const auto& [other, bond] : aromatic[i]) types[bond] = partner[i] == other ? 2 : 1;
  return types;
}

// The most atom records the input can hold: each takes at least 54 columns and a line end
// (the last may have none). It bounds the atom count whatever the records' width without a
// pass over the text; 0 when the size cannot be known, and the reading proper reports why.
std::size_t mostAtomRecords(const model::ReadInput& input) {
  constexpr std::size_t kShortestRecord = 55;
  if (input.inMemory()) return (input.text().size() + 1) / kShortestRecord;
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(input.name(), error);
  if (error) return 0;
  return static_cast<std::size_t>((bytes + 1) / kShortestRecord);
}

// Asks for huge pages behind a large block not yet touched. A large file's records take
// fresh pages the system maps one fault at a time, and those faults, not the reading, are
// most of what a read of some hundred thousand atoms costs; one fault a 2 MiB page takes
// 512 fewer. Only advice: where huge pages are off it changes nothing.
void askHugePages(const void* data, std::size_t bytes) {
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  if (bytes < 4 * kHuge) return;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (start + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t end = (start + bytes) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

MoleculeData readPdbFile(const model::ReadInput& input, const ElementNames& names,
                         std::vector<int>* atomLines, int model) {
  if (atomLines) atomLines->clear();
  LineSource in(input);
  // The models before the one asked for are passed over whole.
  for (int passed = 1; passed < model;) {
    std::string_view skipped;
    if (!in.next(skipped)) in.fail("model " + std::to_string(model), "the end of the file");
    if (isRecord(skipped, "ENDMDL")) ++passed;
  }
  MoleculeData m;
  m.hasResidues = true;
  // Reserved once from the file's size, which bounds the atom count whatever the records'
  // width (79-byte lines are as common as padded ones): a list grown as it is read would move
  // every record each time and fault in fresh pages on every read of a large file. What is
  // reserved beyond the atoms read is never touched and takes no memory.
  m.atoms.reserve(std::min<std::size_t>(mostAtomRecords(input), 2000000));
  askHugePages(m.atoms.data(), m.atoms.capacity() * sizeof(MoleculeAtom));
  SerialIndex atomOfSerial;
  SymbolElements symbols(names);
  std::vector<std::pair<int, int>> pairs;
  ChainEndMarker chainEnds;
  // A view into the reader's block: an atom's fields are copied once, into its record.
  std::string_view line;
  bool ended = false;
  while (in.next(line)) {
    // Atom records first: nearly every line of a large file is one.
    if (isRecord(line, "ATOM  ") || isRecord(line, "HETATM")) {
      if (line.size() < 54) in.fail("x, y, z in columns 31-54", quotedText(line));
      MoleculeAtom& a = m.atoms.emplace_back();
      if (atomLines) atomLines->push_back(in.line());
      readAtomFields(line, a);
      a.x = coordinate(in, columnView(line, 31, 38), "an x coordinate in columns 31-38");
      a.y = coordinate(in, columnView(line, 39, 46), "a y coordinate in columns 39-46");
      a.z = coordinate(in, columnView(line, 47, 54), "a z coordinate in columns 47-54");
      readAtomElement(line, a, symbols);
      // The molecule carries what its atoms carry: an ion is written as charged atoms.
      m.charge += a.formalCharge;
      chainEnds.appended(m.atoms);
      const std::string_view serial = columnView(line, 7, 11);
      int number = 0;
      if (!serial.empty() && serialNumber(serial, number))
        atomOfSerial.set(number, static_cast<int>(m.atoms.size()));
      continue;
    }
    if (isRecord(line, "ENDMDL") || isRecord(line, "END")) {
      ended = isRecord(line, "ENDMDL") || line.size() == 3 || line[3] == ' ';
      if (ended) break;
    }
    // The title from column 11 on; a record too short to hold one gives none.
    if (isRecord(line, "COMPND") && m.title.empty() && line.size() > 10)
      m.title = model::Trim(line.substr(10));
    // TER ends the chain of the atom before it, also where the next one has the same chain ID.
    if (isRecord(line, "TER") && !m.atoms.empty()) m.atoms.back().chainEnds = true;
    if (isRecord(line, "CONECT")) {
      const int from = serialOrFail(in, columnView(line, 7, 11), "an atom serial in columns 7-11");
      for (int c = 12; c + 4 <= 31 && static_cast<int>(line.size()) >= c; c += 5) {
        const std::string_view to = columnView(line, c, c + 4);
        if (to.empty()) continue;
        pairs.emplace_back(from, serialOrFail(in, to, "an atom serial"));
      }
    }
  }
  // An empty file or one of another kind would otherwise read as a molecule of no atoms.
  if (m.atoms.empty())
    in.fail("an ATOM or HETATM record", ended ? quotedText(line) : "the end of the file");
  // Sorted, so the bonds come in the order of their atoms whatever the records' order: by
  // the first atom through counts (atoms are 1 .. n), then each atom's few partners.
  const std::size_t n = m.atoms.size();
  std::vector<std::uint32_t> starts(n + 2, 0);
  for (auto& [from, to] : pairs) {
    const int a = atomOfSerial.find(from), b = atomOfSerial.find(to);
    // CONECT records that name atoms of other models or missing atoms are dropped.
    if (a == 0 || b == 0 || a == b) {
      from = 0;
      continue;
    }
    from = std::min(a, b);
    // The lowest bit says from which end the bond was listed: each end's count stands alone.
    to = 2 * std::max(a, b) + (a > b ? 1 : 0);
    ++starts[static_cast<std::size_t>(from) + 1];
  }
  for (std::size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
  std::vector<std::pair<int, int>> bonded(starts.back());
  for (const auto& [from, to] : pairs)
    if (from != 0) bonded[starts[static_cast<std::size_t>(from)]++] = {from, to};
  for (std::size_t a = 1, begin = 0; a <= n; ++a) {
    const std::size_t end = starts[a];
    std::sort(bonded.begin() + static_cast<std::ptrdiff_t>(begin),
              bonded.begin() + static_cast<std::ptrdiff_t>(end));
    begin = end;
  }
  for (std::size_t k = 0; k < bonded.size();) {
    const int from = bonded[k].first, to = bonded[k].second / 2;
    // Each end lists its neighbours, a multiple bond's as often as its order; a writer that
    // listed the bond from one end only gives that end's count.
    int count[2] = {0, 0};
    std::size_t next = k;
    for (; next < bonded.size() && bonded[next].first == from && bonded[next].second / 2 == to;
         ++next)
      ++count[bonded[next].second % 2];
    m.bonds.push_back(MoleculeBond{from, to, std::min(3, std::max(count[0], count[1]))});
    k = next;
  }
  return m;
}

namespace {

constexpr const char* kTruncatedLine = "Line is truncated.";
constexpr const char* kBadNumber =
    "bad lexical cast: source type value could not be interpreted as target";

struct ModelFailure {
  std::string reason;
};

double headerNumber(std::string_view text) {
  double value = 0;
  if (!pdbCoordinate(columnView(text, 1, static_cast<int>(text.size())), value))
    throw ModelFailure{kBadNumber};
  return value;
}

// The value after the last ":" of a statistics line, or 0 when it is no number.
double statistic(const std::string& line) {
  const std::size_t colon = line.rfind(':');
  double value = 0;
  if (colon == std::string::npos) return 0;
  const std::string_view rest = std::string_view(line).substr(colon + 1);
  return pdbCoordinate(columnView(rest, 1, static_cast<int>(rest.size())), value) ? value : 0;
}

void readStatistics(const std::string& line, PdbFigures& h) {
  if (h.rFree == 0 && line.find("FREE R VALUE                  ") != std::string::npos)
    h.rFree = statistic(line);
  else if (h.rValue == 0 && line.find("REMARK   3   R VALUE") != std::string::npos)
    h.rValue = statistic(line);
  else if (h.reflections == 0 && line.find("NUMBER OF REFLECTIONS") != std::string::npos)
    h.reflections = statistic(line);
  else if (h.resolution == 0 && line.find("RESOLUTION RANGE HIGH") != std::string::npos)
    h.resolution = statistic(line);
}

void readCell(const std::string& line, PdbFigures& h) {
  if (line.size() < 70) throw ModelFailure{kTruncatedLine};
  // Lengths in Å; the angles are read in degrees and kept in radians.
  constexpr double kDegree = 0.017453292519943295;
  const std::string_view v(line);
  const auto field = [&](int k) { return headerNumber(cellField(v, k)); };
  h.a = field(0);
  h.b = field(1);
  h.c = field(2);
  h.alpha = field(3) * kDegree;
  h.beta = field(4) * kDegree;
  h.gamma = field(5) * kDegree;
}

}  // namespace

bool isPdbStructureLine(const std::string& upperLine) {
  return upperLine.starts_with("ATOM") || upperLine.starts_with("HETATM") ||
         (upperLine.size() > 65 && upperLine.starts_with("HEADER"));
}

PdbReadResult readPdbModel(std::istream& in, const ElementNames& names, PdbModel& model,
                           PdbFault& fault, std::size_t mostAtoms) {
  model = PdbModel();
  if (!in.good()) return PdbReadResult::end;
  MoleculeData& m = model.molecule;
  PdbFigures& h = model.figures;
  SymbolElements symbols(names);
  int lineNumber = 0;
  bool structureSeen = false;
  // Atoms of the first alternate location seen are kept with the unmarked ones; dropping all
  // alternatives would tear holes into residues.
  char alternative = ' ';
  ChainEndMarker chainEnds;
  std::string line;
  try {
    while (model::StreamLine(in, line)) {
      ++lineNumber;
      // The ID code, columns 63 to 66, names the molecule.
      if (m.title.empty() && isRecord(line, "HEADER")) {
        if (line.size() < 66) throw ModelFailure{kTruncatedLine};
        m.title = line.substr(62, 4);
        structureSeen = true;
      } else if (isRecord(line, "ATOM") || isRecord(line, "HETATM")) {
        if (line.size() < 78) throw ModelFailure{kTruncatedLine};
        structureSeen = true;
        // Column 17: the alternate location indicator.
        const char location = line[16];
        if (!std::isspace(static_cast<unsigned char>(location))) {
          if (alternative == ' ') alternative = location;
          if (location != alternative) continue;
        }
        MoleculeAtom a;
        readAtomFields(line, a);
        const std::string_view v(line);
        if (!pdbCoordinate(columnView(v, 31, 38), a.x) ||
            !pdbCoordinate(columnView(v, 39, 46), a.y) ||
            !pdbCoordinate(columnView(v, 47, 54), a.z))
          throw ModelFailure{kBadNumber};
        readAtomElement(line, a, symbols);
        m.charge += a.formalCharge;
        m.atoms.push_back(std::move(a));
        chainEnds.appended(m.atoms);
        if (m.atoms.size() > mostAtoms) break;
      } else if (isRecord(line, "ENDMDL") ||
                 (isRecord(line, "END") && (line.size() == 3 || line[3] == ' '))) {
        // One molecule per model: overlaid models would be bonded into nonsense.
        break;
      } else if (isRecord(line, "TER")) {
        if (!m.atoms.empty()) m.atoms.back().chainEnds = true;
      } else if (h.rFree * h.reflections == 0 && isRecord(line, "REMARK   3")) {
        // Read until R free and the number of reflections are both known.
        readStatistics(line, h);
      } else if (h.a == 0 && isRecord(line, "CRYST1")) {
        readCell(line, h);
        structureSeen = true;
      } else if (h.symmetryOperators == 0 && isRecord(line, "REMARK 290      SYMOP")) {
        // The line after the SYMOP header heads the columns ("NNNMMM   OPERATOR").
        if (!model::StreamLine(in, line)) throw ModelFailure{"File is truncated."};
        ++lineNumber;
        // A short line ends the list like an empty operator text does.
        while (model::StreamLine(in, line)) {
          ++lineNumber;
          if (line.size() < 10 || splitFields(std::string_view(line).substr(10)).empty()) break;
          h.symmetryOperators += 1;
        }
      }
    }
  } catch (const ModelFailure& failure) {
    fault.line = lineNumber;
    fault.title = m.title;
    fault.reason = failure.reason;
    return PdbReadResult::fault;
  }
  m.hasResidues = true;
  return structureSeen ? PdbReadResult::model : PdbReadResult::end;
}

std::string pdbText(const MoleculeData& m, const ElementNames& names, const PdbLayout& layout) {
  std::string out;
  std::string title = m.title.substr(0, layout.titleWidth);
  // A line end in the title would start a record of its own.
  for (char& c : title)
    if (c == '\n' || c == '\r') c = ' ';
  if (!title.empty()) out += "COMPND    " + title + "\n";
  if (layout.author) out += "AUTHOR    GENERATED BY QUORVALEN\n";
  const int n = static_cast<int>(m.atoms.size());
  const auto atomAt = [&m](int i) -> const MoleculeAtom& {
    return m.atoms[static_cast<std::size_t>(i - 1)];
  };
  // The residue name and alternate location of an atom: an "A_"/"B_" prefix not yet resolved
  // goes back to its column; another letter the file gave is written as it was.
  const auto residueOf = [](const MoleculeAtom& a, std::string& alternate) {
    const std::string residue = a.residueName.empty() ? "UNL" : a.residueName;
    alternate = a.altLoc.empty() || a.altLoc == "A" || a.altLoc == "B" ? " " : a.altLoc;
    const std::string name = model::ResidueNameWithoutAltLoc(residue);
    if (name.size() != residue.size()) alternate = residue.substr(0, 1);
    return name;
  };
  std::vector<bool> hetero(static_cast<std::size_t>(n) + 1, false);
  // The last ATOM record of each chain: TER follows it, so the chain's hetero groups after
  // it (waters, ions, ligands) are not read as more of its residues.
  std::map<std::string, int> lastPolymerAtom;
  for (int i = 1; i <= n; ++i) {
    const MoleculeAtom& a = atomAt(i);
    hetero[static_cast<std::size_t>(i)] = writtenAsHetero(a);
    if (!hetero[static_cast<std::size_t>(i)]) lastPolymerAtom[a.chain] = i;
  }
  for (int i = 1; i <= n; ++i) {
    const MoleculeAtom& a = atomAt(i);
    const std::string symbol = a.element > 0 ? names.symbol(a.element) : "X";
    std::string alternate;
    const std::string residue = residueOf(a, alternate);
    std::string name = a.atomName.empty() ? symbol + std::to_string(i) : a.atomName.str();
    if (name.size() > 4) name = name.substr(0, 4);
    // One-letter elements start in column 14 unless the name fills all four columns.
    if (symbol.size() == 1 && name.size() < 4) name = " " + name;
    std::string charge = "  ";
    const int formal = a.formalCharge;
    if (formal != 0 && ((formal >= -9 && formal <= 9) || layout.wideCharges))
      charge = std::to_string(std::abs(formal)) + (formal < 0 ? "-" : "+");
    std::string upper = symbol;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out += std::string(hetero[static_cast<std::size_t>(i)] ? "HETATM" : "ATOM  ") +
           intField(i % 100000, 5) + " " + padRight(name, 4) + alternate.substr(0, 1) +
           padLeft(residue.substr(0, 3), 3) + " " +
           (a.chain.empty() ? std::string(" ") : a.chain.substr(0, 1)) +
           padLeft(a.residueNumber.empty() ? "1" : a.residueNumber.substr(0, 4), 4) +
           (a.insertion.empty() ? std::string(" ") : a.insertion.substr(0, 1)) + "   " +
           columnField(a.x, 8, 3, "PDB") + columnField(a.y, 8, 3, "PDB") +
           columnField(a.z, 8, 3, "PDB") + padLeft(a.occupancy.empty() ? "1.00" : a.occupancy, 6) +
           padLeft(a.bFactor.empty() ? "0.00" : a.bFactor, 6) + "      " +
           padRight(a.segment.substr(0, 4), 4) + padLeft(upper.substr(0, 2), 2) + charge + "\n";
    // TER ends each chain: where the molecule says it ends, where the next atom is of another
    // chain or leaves a gap in the residue numbers, and after the chain's last polymer atom.
    const auto polymerEnd = lastPolymerAtom.find(a.chain);
    if (!layout.chainEnds) continue;
    if (i == n || a.chainEnds || chainBreaksBetween(a, atomAt(i + 1)) ||
        (polymerEnd != lastPolymerAtom.end() && polymerEnd->second == i))
      out += "TER\n";
  }
  // CONECT lists every neighbour from both ends; double and triple bonds repeat the pair.
  // CONECT has no aromatic bond, so aromatic rings are written in a Kekulé form, as Open
  // Babel writes them; other programs would read them as saturated rings otherwise.
  std::vector<std::vector<int>> neighbours(static_cast<std::size_t>(n) + 1);
  const std::vector<int> types = kekuleBondTypes(m);
  for (std::size_t bond = 0; bond < m.bonds.size(); ++bond) {
    const MoleculeBond& b = m.bonds[bond];
    const int times = types[bond] == 2 || types[bond] == 3 ? types[bond] : 1;
    for (int k = 0; k < times; ++k) {
      neighbours[static_cast<std::size_t>(b.atom1)].push_back(b.atom2);
      neighbours[static_cast<std::size_t>(b.atom2)].push_back(b.atom1);
    }
  }
  // Serial numbers wrap beyond 99999 atoms, so CONECT records could not name the atoms.
  for (int i = 1; i <= n && n <= 99999; ++i) {
    const auto& list = neighbours[static_cast<std::size_t>(i)];
    for (std::size_t k = 0; k < list.size(); k += 4) {
      out += "CONECT" + intField(i % 100000, 5);
      for (std::size_t j = k; j < list.size() && j < k + 4; ++j)
        out += intField(list[j] % 100000, 5);
      out += "\n";
    }
  }
  if (layout.masterRecord)
    // Of the counts only the coordinate and CONECT fields are filled in; the others stay 0.
    out += "MASTER        0    0    0    0    0    0    0    0" + intField(n, 5) + "    0" +
           intField(static_cast<long long>(m.bonds.size()), 5) + "\nEND    \n";
  else
    out += "ENDMDL\nEND\n";
  return out;
}

std::vector<PdbFrame> readPdbFrames(std::string_view text, const std::string& path) {
  std::vector<PdbFrame> frames;
  PdbFrame current;
  bool inModel = false, pendingBox = false;
  model::TVector3 boxLengths, boxAngles;
  const auto number = [&](std::string_view f, int at, const char* what) {
    double v = 0;
    if (!pdbCoordinate(f, v))
      throw model::ParseError::expected(path, at, what, "\"" + std::string(f) + "\"");
    return v;
  };
  const auto takeBox = [&] {
    current.hasBox = true;
    current.lengths = boxLengths;
    current.angles = boxAngles;
  };
  const auto close = [&](int at) {
    if (current.positions.empty()) return;
    // The frames share one molecule, so every model must hold as many atoms as the first.
    if (!frames.empty() && current.positions.size() != frames.front().positions.size())
      throw model::ParseError::expected(path, at,
                                        std::to_string(frames.front().positions.size()) +
                                            " atoms in model " + std::to_string(frames.size() + 1),
                                        std::to_string(current.positions.size()));
    frames.push_back(std::move(current));
    current = PdbFrame{};
  };
  const std::vector<std::string_view> lines = model::SplitLineViews(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const int at = static_cast<int>(i) + 1;
    if (isRecord(line, "CRYST1")) {
      boxLengths = {number(cellField(line, 0), at, "the box length a"),
                    number(cellField(line, 1), at, "the box length b"),
                    number(cellField(line, 2), at, "the box length c")};
      boxAngles = {number(cellField(line, 3), at, "the box angle alpha"),
                   number(cellField(line, 4), at, "the box angle beta"),
                   number(cellField(line, 5), at, "the box angle gamma")};
      // Inside a model the box is that model's; one outside waits for the next model or atom.
      if (inModel)
        takeBox();
      else
        pendingBox = true;
    } else if (isRecord(line, "MODEL")) {
      close(at);
      inModel = true;
      if (pendingBox) {
        takeBox();
        pendingBox = false;
      }
    } else if (isRecord(line, "ENDMDL")) {
      close(at);
      inModel = false;
    } else if (isRecord(line, "ATOM") || isRecord(line, "HETATM")) {
      if (!inModel && current.positions.empty() && pendingBox) {
        // A file of one structure without MODEL lines.
        takeBox();
        pendingBox = false;
      }
      current.positions.push_back({number(columnView(line, 31, 38), at, "the x coordinate"),
                                   number(columnView(line, 39, 46), at, "the y coordinate"),
                                   number(columnView(line, 47, 54), at, "the z coordinate")});
      // Only the first model becomes the molecule; the others give positions alone.
      if (frames.empty()) current.atomLines.append(line).append("\n");
    }
  }
  close(static_cast<int>(lines.size()));
  if (frames.empty())
    throw model::ParseError::expected(path, static_cast<int>(lines.size()), "an ATOM line", "none");
  return frames;
}

}  // namespace molfile
