#include "engines/md/ferrunel/ferrunel_files.h"

#include <algorithm>

#include "model/element_table.h"
#include "model/field_views.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/run_time_text.h"

namespace ferrunel {

int SpeciesElements::element(const std::string& species) {
  // A name this read has already given a spare entry keeps it.
  for (const auto& [entry, label] : m_labels)
    if (label == species) return entry;
  for (int j = 0; j < model::nel; ++j)
    if (model::ElementTypeName[j] == species) return j;
  // The files written here name a species whose element has no type label by its symbol:
  // read back, it is that element, not hydrogen or a spare entry.
  for (int j = 1; j < model::nelatoms; ++j)
    if (model::ElementSymbol[j] == species) return j;
  if (model::nel < m_threshold) return 1;
  m_spare = std::min(m_spare + 1, 20);
  // The spares are the table's last 20 entries, handed out from the first of them.
  const int entry = model::nel - 21 + m_spare;
  // A later species that runs out of spare entries relabels the last one.
  std::erase_if(m_labels, [entry](const auto& l) { return l.first == entry; });
  m_labels.push_back({entry, species});
  return entry;
}

namespace {

constexpr int kMaxTextSpecies = 50;

std::vector<std::string_view> tokens(std::string_view s) {
  return model::splitFieldViews(s, true);
}

bool isBlankLine(std::string_view s) {
  return tokens(s).empty();
}

// Lines with a position; values of a list run on over as many lines as they need.
class TextReader {
 public:
  TextReader(std::string_view text, const std::string& path)
      : m_lines(model::SplitLineViews(text)), m_path(path) {}
  bool atEnd() const { return m_next >= m_lines.size(); }
  std::string_view line() { return m_lines[m_next++]; }
  std::string_view peek() const { return m_lines[m_next]; }
  int lineNumber() const { return static_cast<int>(m_next); }  // of the line read last
  std::size_t position() const { return m_next; }
  void seek(std::size_t line) { m_next = line; }
  std::size_t lineCount() const { return m_lines.size(); }
  [[noreturn]] void fail(const std::string& expected, const std::string& found) const {
    throw model::ParseError::expected(m_path, std::max(lineNumber(), 1), expected, found);
  }
  // count tokens from the following lines; a blank line or the end of the file before they are
  // all there is an error.
  std::vector<std::string_view> values(std::size_t count, const std::string& what) {
    std::vector<std::string_view> out;
    while (out.size() < count) {
      if (atEnd() || isBlankLine(peek()))
        fail(std::to_string(count) + " " + what, std::to_string(out.size()));
      for (const std::string_view t : tokens(line())) out.push_back(t);
    }
    return out;
  }
  int integer(std::string_view t, const std::string& what) const {
    int v = 0;
    if (!model::TryStrToInt(t, v)) fail(what, "\"" + std::string(t) + "\"");
    return v;
  }
  double real(std::string_view t, const std::string& what) const {
    double v = 0;
    try {
      v = model::StrToFloatDot(t);
    } catch (const model::ConvertError&) {
      fail(what, "\"" + std::string(t) + "\"");
    }
    return v;
  }
  // A count in the second token of a section line, from 0 to most.
  int count(const std::vector<std::string_view>& t, int most, const std::string& what) const {
    if (t.size() < 2) fail("the " + what + " after " + std::string(t[0]), "none");
    const int v = integer(t[1], "the " + what);
    if (v < 0 || v > most)
      fail("a " + what + " from 0 to " + std::to_string(most), std::to_string(v));
    return v;
  }
  const std::string& path() const { return m_path; }

 private:
  std::vector<std::string_view> m_lines;
  std::string m_path;
  std::size_t m_next = 0;
};

// Atom and bond counts stay within what the store can hold and a file can sensibly list.
constexpr int kMaxAtoms = 10000000;

void readSections(TextReader& r, FerrunelStructure& s) {
  while (!r.atEnd()) {
    const std::vector<std::string_view> t = tokens(r.line());
    if (t.empty()) return;
    if (t[0] == "$ATOM-SYMBOLS") {
      const int ns = r.count(t, kMaxTextSpecies, "species count");
      s.species.clear();
      for (const std::string_view name : r.values(static_cast<std::size_t>(ns), "species names"))
        s.species.emplace_back(name);
      // The last line may hold more names than counted; those are dropped.
      s.species.resize(static_cast<std::size_t>(ns));
    } else if (t[0] == "$ATOM-TYPES") {
      const int n = r.count(t, kMaxAtoms, "atom count");
      s.atomSpecies.clear();
      for (const std::string_view v : r.values(static_cast<std::size_t>(n), "species indices")) {
        const int k = r.integer(v, "a species index");
        if (k < 1 || k > static_cast<int>(s.species.size()))
          r.fail("a species index from 1 to " + std::to_string(s.species.size()),
                 std::to_string(k));
        s.atomSpecies.push_back(k);
      }
      s.atomSpecies.resize(static_cast<std::size_t>(n));
    } else if (t[0] == "$CONNECTIVITY") {
      const int twice = r.count(t, 2 * kMaxAtoms, "bond number count");
      // An odd count leaves the last number without a partner; it is not read.
      const std::vector<std::string_view> v =
          r.values(static_cast<std::size_t>(twice / 2 * 2), "bonded atom numbers");
      s.bonds.clear();
      for (std::size_t k = 0; k + 1 < v.size() && k + 1 < static_cast<std::size_t>(twice); k += 2) {
        const int a = r.integer(v[k], "an atom number"), b = r.integer(v[k + 1], "an atom number");
        const int n = static_cast<int>(s.atomSpecies.size());
        if (a < 1 || a > n || b < 1 || b > n)
          r.fail("atom numbers from 1 to " + std::to_string(n),
                 std::to_string(a) + " " + std::to_string(b));
        s.bonds.push_back({a, b});
      }
      // The connectivity ends the header; the frames follow it.
      return;
    }
  }
}

// True when a $COORDINATES section was read.
bool readFrame(TextReader& r, FerrunelStructure& s) {
  bool found = false;
  s.cellCount = 0;
  while (!r.atEnd()) {
    const std::vector<std::string_view> t = tokens(r.line());
    // A frame ends at its *END-FRAME* line or at a blank line.
    if (t.empty() || t[0] == "*END-FRAME*") break;
    if (t[0] == "$COORDINATES") {
      const int values = r.count(t, 3 * kMaxAtoms, "coordinate count");
      if (values / 3 != static_cast<int>(s.atomSpecies.size()))
        r.fail(std::to_string(3 * s.atomSpecies.size()) + " coordinates for " +
                   std::to_string(s.atomSpecies.size()) + " atoms",
               std::to_string(values));
      const auto v = r.values(static_cast<std::size_t>(values / 3 * 3), "coordinates");
      s.positions.clear();
      for (std::size_t k = 0; k + 2 < v.size(); k += 3)
        s.positions.push_back({r.real(v[k], "a coordinate"), r.real(v[k + 1], "a coordinate"),
                               r.real(v[k + 2], "a coordinate")});
      s.positions.resize(s.atomSpecies.size());
      found = true;
    } else if (t[0] == "$CELL-VECTORS") {
      // Up to three vectors; values past the last whole vector are not read.
      const int vectors = std::min(r.count(t, 9, "cell value count") / 3, 3);
      const auto v = r.values(static_cast<std::size_t>(3 * vectors), "cell vector values");
      for (int k = 0; k < vectors; ++k)
        s.cell[static_cast<std::size_t>(k)] = {
            r.real(v[3 * static_cast<std::size_t>(k)], "a cell value"),
            r.real(v[3 * static_cast<std::size_t>(k) + 1], "a cell value"),
            r.real(v[3 * static_cast<std::size_t>(k) + 2], "a cell value")};
      s.cellCount = vectors;
    }
  }
  return found;
}

// Fixed-width fields of width w, as many a line as the layout puts there, over lines.
std::vector<std::string> fields(TextReader& r, std::size_t count, std::size_t width,
                                const std::string& what) {
  std::vector<std::string> out;
  while (out.size() < count) {
    if (r.atEnd() || isBlankLine(r.peek()))
      r.fail(std::to_string(count) + " " + what, std::to_string(out.size()));
    const std::string_view line = r.line();
    // The plain layout puts numbers side by side without a blank, so they are cut by width.
    for (std::size_t c = 0; c < line.size() && out.size() < count; c += width)
      out.push_back(model::Trim(line.substr(c, width)));
  }
  return out;
}

FerrunelStructure readPlain(TextReader& r) {
  FerrunelStructure s;
  const std::vector<std::string_view> head = tokens(r.line());
  if (head.size() < 3) r.fail("the species, atom and bond counts", std::to_string(head.size()));
  const int ns = r.integer(head[0], "the species count");
  const int n = r.integer(head[1], "the atom count");
  const int m = r.integer(head[2], "the bond count");
  if (ns < 0 || ns > kMaxTextSpecies || n < 0 || n > kMaxAtoms || m < 0 || m > 2 * kMaxAtoms)
    r.fail("at most " + std::to_string(kMaxTextSpecies) + " species and " +
               std::to_string(kMaxAtoms) + " atoms",
           std::to_string(ns) + " " + std::to_string(n) + " " + std::to_string(m));
  s.plain = true;
  // The widths the plain writer uses: names 5, species indices 3, bond atoms 5, coordinates 10.
  s.species = fields(r, static_cast<std::size_t>(ns), 5, "species names");
  for (const std::string& v : fields(r, static_cast<std::size_t>(n), 3, "species indices")) {
    const int k = r.integer(v, "a species index");
    if (k < 1 || k > ns) r.fail("a species index from 1 to " + std::to_string(ns), v);
    s.atomSpecies.push_back(k);
  }
  const std::vector<std::string> b = fields(r, 2 * static_cast<std::size_t>(m), 5, "bond atoms");
  for (std::size_t k = 0; k + 1 < b.size(); k += 2) {
    const int a1 = r.integer(b[k], "an atom number"), a2 = r.integer(b[k + 1], "an atom number");
    if (a1 < 1 || a1 > n || a2 < 1 || a2 > n)
      r.fail("atom numbers from 1 to " + std::to_string(n), b[k] + " " + b[k + 1]);
    s.bonds.push_back({a1, a2});
  }
  const std::vector<std::string> c = fields(r, 3 * static_cast<std::size_t>(n), 10, "coordinates");
  for (std::size_t k = 0; k + 2 < c.size(); k += 3)
    s.positions.push_back({r.real(c[k], "a coordinate"), r.real(c[k + 1], "a coordinate"),
                           r.real(c[k + 2], "a coordinate")});
  // The optional cell: a line, one skipped, then a, b and c as the second tokens of three
  // lines.
  if (r.position() + 1 < r.lineCount() && !isBlankLine(r.peek())) {
    r.line();
    if (r.position() + 4 > r.lineCount()) r.fail("three cell lines", "the end of the file");
    r.line();
    double edge[3] = {};
    for (double& e : edge) {
      const std::vector<std::string_view> t = tokens(r.line());
      if (t.size() < 2) r.fail("an edge length as the second value", "none");
      e = r.real(t[1], "an edge length");
    }
    s.cell = {TVector3{edge[0], 0, 0}, TVector3{0, edge[1], 0}, TVector3{0, 0, edge[2]}};
    s.cellCount = 3;
  }
  return s;
}

// Lines of a LineSource gathered into one text until stop() holds for a line (that line is
// included when `keep`, else given back), a blank line or the end of the file.
template <class Stop>
std::string gatherLines(fileio::LineSource& in, Stop stop, bool keep, int& firstLine) {
  std::string text, line;
  firstLine = in.line() + 1;
  while (in.next(line)) {
    if (isBlankLine(line)) break;
    if (stop(line)) {
      if (keep)
        text.append(line).append("\n");
      else
        in.unread(std::move(line));
      break;
    }
    text.append(line).append("\n");
  }
  return text;
}

// The messages of a gathered text name the file's own line numbers.
[[noreturn]] void rethrowAt(const model::ParseError& e, const std::string& path, int firstLine) {
  const std::string prefix = e.path() + ":" + std::to_string(e.line()) + ": ";
  throw model::ParseError(path, e.line() + firstLine - 1,
                          std::string(e.what()).substr(prefix.size()));
}

void addCorners(fileio::MoleculeData& m, const std::array<TVector3, 3>& cell) {
  const TVector3 &a = cell[0], &b = cell[1], &c = cell[2];
  const TVector3 corners[8] = {TVector3{}, a, b, c, a + b, b + c, c + a, a + b + c};
  // The corners are drawn as atoms of the table's last element, so the cell shows in the view.
  const int e = model::nelatoms - 1;
  for (const TVector3& p : corners) {
    fileio::MoleculeAtom atom;
    atom.element = e;
    atom.symbol = e >= 0 ? model::ElementSymbol[e] : "";
    atom.x = p.x;
    atom.y = p.y;
    atom.z = p.z;
    m.atoms.push_back(atom);
  }
}

}  // namespace

FerrunelStructure readFerrunelCfgText(std::string_view text, const std::string& path) {
  TextReader r(text, path);
  if (r.atEnd()) r.fail("a structure", "an empty file");
  const std::vector<std::string_view> first = tokens(r.peek());
  // The plain layout opens with its counts, the sectioned one with "$ATOM-SYMBOLS".
  if (!first.empty() && model::IsInteger(first[0])) return readPlain(r);
  FerrunelStructure s;
  readSections(r, s);
  if (!readFrame(r, s)) r.fail("a $COORDINATES section", "none");
  return s;
}

bool isFerrunelFrameLine(std::string_view line) {
  return line.starts_with("*FRAME*");
}

FerrunelStructure ReadFerrunelSections(fileio::LineSource& in) {
  // The sections head the file, so the read starts again at its first line.
  in.rewind();
  int first = 1;
  const std::string text = gatherLines(in, isFerrunelFrameLine, false, first);
  FerrunelStructure s;
  TextReader r(text, in.path());
  try {
    readSections(r, s);
  } catch (const model::ParseError& e) {
    rethrowAt(e, in.path(), first);
  }
  return s;
}

std::vector<std::string> ListFerrunelTextFrames(fileio::LineSource& in) {
  std::vector<std::string> frames;
  std::string line;
  // A blank line ends the frames, as it ends a frame.
  while (in.next(line) && !isBlankLine(line))
    if (isFerrunelFrameLine(line)) frames.push_back(line);
  return frames;
}

bool ReadFerrunelFrame(fileio::LineSource& in, FerrunelStructure& s) {
  int first = 1;
  const std::string text = gatherLines(
      in, [](std::string_view line) { return line.starts_with("*END-FRAME*"); }, true, first);
  TextReader r(text, in.path());
  try {
    return readFrame(r, s);
  } catch (const model::ParseError& e) {
    rethrowAt(e, in.path(), first);
  }
}

fileio::FormatReadResult ferrunelCfgReadResult(const std::string& path) {
  const FerrunelStructure s = readFerrunelCfgText(model::ReadFileBytes(path), path);
  SpeciesElements elements(s.plain ? 123 : 134);
  fileio::FormatReadResult result;
  fileio::MoleculeData& m = result.molecule;
  for (std::size_t i = 0; i < s.atomSpecies.size(); ++i) {
    fileio::MoleculeAtom a;
    // Species are numbered from 1.
    a.element = elements.element(s.species[static_cast<std::size_t>(s.atomSpecies[i] - 1)]);
    a.symbol = model::ElementSymbol[a.element];
    a.x = s.positions[i].x;
    a.y = s.positions[i].y;
    a.z = s.positions[i].z;
    m.atoms.push_back(std::move(a));
  }
  for (const auto& [a, b] : s.bonds) m.bonds.push_back({a, b, 1});
  // The corner atoms' coordinate marks are set as every read atom's are, when the read is
  // stored.
  if (s.cellCount > 0) addCorners(m, s.cell);
  result.settings.elementTypeNames = elements.labels();
  result.output = FerrunelFileState{s.species, s.cell, s.cellCount};
  return result;
}

namespace {

// The written species: distinct symbols in order of first appearance, compared exactly, and
// the name each is written under.
struct WrittenSpecies {
  std::vector<std::string> symbols, names;
  std::vector<int> atomSpecies;
};

WrittenSpecies writtenSpecies(const fileio::MoleculeData& m, int n) {
  WrittenSpecies w;
  for (int i = 0; i < n; ++i) {
    const std::string& symbol = m.atoms[static_cast<std::size_t>(i)].symbol;
    auto it = std::find(w.symbols.begin(), w.symbols.end(), symbol);
    if (it == w.symbols.end()) {
      w.symbols.push_back(symbol);
      const int entry = model::ElementIndexOf(symbol);
      const std::string label = entry >= 0 ? model::ElementTypeName[entry] : std::string();
      w.names.push_back(label.empty() ? symbol : label);
      it = w.symbols.end() - 1;
    }
    w.atomSpecies.push_back(static_cast<int>(it - w.symbols.begin()) + 1);
  }
  return w;
}

int writtenAtoms(const fileio::MoleculeData& m, bool cellCorners) {
  const int n = static_cast<int>(m.atoms.size());
  // With a cell read, the last eight atoms are its corner markers, which are not written.
  return cellCorners && n >= 8 ? n - 8 : n;
}

std::string leftAligned(const std::string& s, std::size_t width) {
  return s.size() >= width ? s.substr(0, width) : s + std::string(width - s.size(), ' ');
}

std::string rightAligned(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Items joined, perLine of them on each line.
template <class F>
void lines(std::string& out, std::size_t count, std::size_t perLine, F item) {
  for (std::size_t k = 0; k < count; ++k) {
    out += item(k);
    if ((k + 1) % perLine == 0 || k + 1 == count) out += "\r\n";
  }
}

}  // namespace

std::vector<std::string> ferrunelWrittenSpecies(const fileio::MoleculeData& m, bool cellCorners) {
  return writtenSpecies(m, writtenAtoms(m, cellCorners)).symbols;
}

std::string WriteFerrunelCfgText(const fileio::MoleculeData& m, bool cellCorners) {
  const int n = writtenAtoms(m, cellCorners);
  const WrittenSpecies w = writtenSpecies(m, n);
  // Five names of 10 columns, twenty species indices of 3, five bonds or one atom a line.
  std::string out = "$ATOM-SYMBOLS  " + std::to_string(w.names.size()) + "\r\n";
  lines(out, w.names.size(), 5, [&](std::size_t k) { return leftAligned(w.names[k], 10); });
  out += "$ATOM-TYPES  " + std::to_string(n) + "\r\n";
  lines(out, w.atomSpecies.size(), 20,
        [&](std::size_t k) { return rightAligned(std::to_string(w.atomSpecies[k]), 3); });
  // The count is of atom numbers, two for each bond.
  out += "$CONNECTIVITY  " + std::to_string(2 * m.bonds.size()) + "\r\n";
  lines(out, m.bonds.size(), 5, [&](std::size_t k) {
    return " " + rightAligned(std::to_string(m.bonds[k].atom1), 7) +
           rightAligned(std::to_string(m.bonds[k].atom2), 7);
  });
  out += "$COORDINATES  " + std::to_string(3 * n) + "\r\n";
  const auto e = [](double v) {
    return rightAligned(model::FormatFloatDot("0.000000E+00", v), 17);
  };
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
    out += e(m.atoms[i].x) + " " + e(m.atoms[i].y) + " " + e(m.atoms[i].z) + "\r\n";
  return out;
}

std::string WriteFerrunelCfgPlainText(const fileio::MoleculeData& m, bool cellCorners) {
  const int n = writtenAtoms(m, cellCorners);
  const WrittenSpecies w = writtenSpecies(m, n);
  std::string out = std::to_string(w.names.size()) + " " + std::to_string(n) + " " +
                    std::to_string(m.bonds.size()) + "\r\n";
  // Sixteen names, 25 indices, eight bonds or eight coordinates a line, in the fixed widths
  // the plain reader cuts by.
  lines(out, w.names.size(), 16, [&](std::size_t k) { return leftAligned(w.names[k], 5); });
  lines(out, w.atomSpecies.size(), 25,
        [&](std::size_t k) { return rightAligned(std::to_string(w.atomSpecies[k]), 3); });
  lines(out, m.bonds.size(), 8, [&](std::size_t k) {
    return rightAligned(std::to_string(m.bonds[k].atom1), 5) +
           rightAligned(std::to_string(m.bonds[k].atom2), 5);
  });
  lines(out, 3 * static_cast<std::size_t>(n), 8, [&](std::size_t k) {
    const fileio::MoleculeAtom& a = m.atoms[k / 3];
    const double v = k % 3 == 0 ? a.x : k % 3 == 1 ? a.y : a.z;
    return rightAligned(model::FormatFloatDot("###0.00000", v), 10);
  });
  return out;
}

void saveFerrunelCfg(const fileio::MoleculeData& m, const std::string& path,
                     const FerrunelCfgLayout& layout) {
  model::WriteFileReplacing(path, layout.plain ? WriteFerrunelCfgPlainText(m, layout.cellCorners)
                                               : WriteFerrunelCfgText(m, layout.cellCorners));
}

}  // namespace ferrunel
