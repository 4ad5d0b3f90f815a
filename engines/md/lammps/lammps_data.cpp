#include "engines/md/lammps/lammps_data.h"

#include <cmath>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

#include "engines/md/gromacs/gro_file.h"
#include "model/element_table.h"
#include "model/exact_charges.h"
#include "model/field_views.h"
#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/record_from_file.h"

namespace lammps {

namespace {

struct Line {
  std::string_view raw;
  std::string_view cleaned;  // without the comment, trimmed
};

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<Line> splitLines(std::string_view text) {
  std::vector<Line> lines;
  for (const std::string_view raw : model::SplitLineViews(text))
    lines.push_back({raw, trim(raw.substr(0, raw.find('#')))});
  return lines;
}

// Optional digits, optional blanks, then the words; the words may be joined by any run of
// blanks ("atom types", "atomtypes").
bool isCountLine(std::string_view s, std::string_view first, std::string_view second = {}) {
  std::size_t i = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  while (i < s.size() && isBlank(s[i])) ++i;
  s.remove_prefix(i);
  if (s.substr(0, first.size()) != first) return false;
  s.remove_prefix(first.size());
  if (second.empty()) return s.empty();
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s == second;
}

bool endsWithWords(std::string_view s, std::string_view a, std::string_view b) {
  if (s.size() < b.size() || s.substr(s.size() - b.size()) != b) return false;
  s.remove_suffix(b.size());
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s.size() >= a.size() && s.substr(s.size() - a.size()) == a;
}

// Values that are not numbers read as 0, as the engine's own tools leave them.
int toInt(std::string_view s) {
  int v = 0;
  return model::TryStrToInt(s, v) ? v : 0;
}

double toDouble(std::string_view s) {
  double v = 0;
  if (!model::TryStrToFloat(s, v) || !std::isfinite(v)) return 0;
  return v;
}

class Reader {
 public:
  Reader(std::string_view text, const std::string& path)
      : m_lines(splitLines(text)), m_path(path) {}

  // Index of the first line whose cleaned text matches, or -1.
  template <typename Match>
  int find(Match match) const {
    for (std::size_t i = 0; i < m_lines.size(); ++i)
      if (match(m_lines[i].cleaned)) return static_cast<int>(i);
    return -1;
  }
  template <typename Match>
  int require(Match match, const std::string& what) const {
    const int i = find(match);
    if (i < 0) throw model::ParseError::expected(m_path, lastLine(), what, "the end of the file");
    return i;
  }
  int lastLine() const { return static_cast<int>(m_lines.size()); }
  // The index of line k of a section that starts after the header at index header and one
  // skipped line.
  const Line& sectionLine(int header, long k, long count, const std::string& what) const {
    const long index = header + 2 + k;
    if (index >= static_cast<long>(m_lines.size()))
      throw model::ParseError::expected(
          m_path, lastLine(), std::to_string(count) + " " + what + " lines", std::to_string(k));
    return m_lines[static_cast<std::size_t>(index)];
  }
  const std::vector<Line>& lines() const { return m_lines; }
  const std::string& path() const { return m_path; }

 private:
  std::vector<Line> m_lines;
  std::string m_path;
};

// The count that opens header line `index`; a count that is no number, or one past the
// 32-bit range, is refused rather than read as 0.
int firstCount(const Reader& r, int index) {
  const auto f = model::splitFieldViews(r.lines()[static_cast<std::size_t>(index)].cleaned);
  int v = 0;
  if (f.empty() || !model::TryStrToInt(f[0], v))
    throw model::ParseError::expected(r.path(), index + 1, "a count",
                                      f.empty() ? "none" : "\"" + std::string(f[0]) + "\"");
  return v;
}

// The style LAMMPS's write_data names in its "Atoms # style" comment, when it is one whose
// layout we know; it decides before the field count does, since an integer charge would
// otherwise read as a molecule number.
std::string declaredStyle(std::string_view raw) {
  const std::size_t hash = raw.find('#');
  if (hash == std::string_view::npos) return "";
  const std::string_view style = trim(raw.substr(hash + 1));
  for (const char* known : {"atomic", "charge", "bond", "full"})
    if (style == known) return known;
  if (style == "molecular") return "bond";
  return "";
}

std::string styleOfFields(const std::vector<std::string_view>& f, const std::string& declared) {
  const std::size_t n = f.size();
  // Any style may add three image flags (ix iy iz) after the coordinates.
  auto fits = [&](std::size_t base) { return n == base || n == base + 3; };
  if (!declared.empty()) {
    if ((declared == "atomic" && fits(5)) ||
        ((declared == "charge" || declared == "bond") && fits(6)) ||
        (declared == "full" && fits(7)))
      return declared;
  }
  if (fits(5)) return "atomic";
  // Six fields are bond (an integer molecule number) or charge (a real charge).
  if (fits(6)) return f[2].find('.') == std::string_view::npos ? "bond" : "charge";
  if (fits(7)) return "full";
  return "";
}

}  // namespace

int elementOfTypeMass(double mass, int type) {
  const int last = std::min(103, model::kLastElementIndex);
  for (int e = 1; e <= last; ++e)
    // 0.1 amu tells the elements apart while allowing rounded masses.
    if (std::fabs(model::ElementMass[e] - mass) <= 0.1) return e;
  // Past every element, so unmatched types (coarse-grained beads) stay distinct.
  return 200 + type;
}

TLammpsData TLammpsData::parse(std::string_view text, const std::string& path) {
  const Reader r(text, path);
  const auto& lines = r.lines();
  TLammpsData data;
  data.sFilename = path;

  const int atomsLine = r.require([](auto s) { return isCountLine(s, "atoms"); }, "\"N atoms\"");
  const int natom = firstCount(r, atomsLine);
  const int bondsLine = r.find([](auto s) { return isCountLine(s, "bonds"); });
  const int nbond = bondsLine < 0 ? 0 : firstCount(r, bondsLine);
  const int typesLine =
      r.require([](auto s) { return isCountLine(s, "atom", "types"); }, "\"N atom types\"");
  const int ntype = firstCount(r, typesLine);
  if (natom < 0 || nbond < 0 || ntype < 0)
    throw model::ParseError::expected(path,
                                      (natom < 0   ? atomsLine
                                       : nbond < 0 ? bondsLine
                                                   : typesLine) +
                                          1,
                                      "a count of zero or more", "a negative count");
  // A structure of no atoms would read as success with nothing in it.
  if (natom == 0)
    throw model::ParseError::expected(path, atomsLine + 1, "at least one atom", "0 atoms");
  // Each type has its line under Masses: a count the file cannot hold is refused before the
  // type table is sized by it.
  if (ntype > r.lastLine())
    throw model::ParseError::expected(path, typesLine + 1,
                                      "no more atom types than the file has lines",
                                      std::to_string(ntype) + " atom types");

  const int boxLine =
      r.require([](auto s) { return endsWithWords(s, "xlo", "xhi"); }, "\"xlo xhi\"");
  if (boxLine + 2 >= r.lastLine())
    throw model::ParseError::expected(path, r.lastLine(), "\"ylo yhi\" and \"zlo zhi\"",
                                      "the end of the file");
  double lo[3], hi[3];
  for (int k = 0; k < 3; ++k) {
    const auto f = model::splitFieldViews(lines[static_cast<std::size_t>(boxLine + k)].cleaned);
    if (f.size() < 2)
      throw model::ParseError::expected(path, boxLine + k + 1, "two box bounds",
                                        std::to_string(f.size()) + " fields");
    lo[k] = toDouble(f[0]);
    hi[k] = toDouble(f[1]);
  }

  // A triclinic box adds its tilt factors on a line of their own after the bounds: the
  // second edge leans by xy, the third by xz and yz.
  double xy = 0, xz = 0, yz = 0;
  if (const int tiltLine = r.find([](auto s) { return endsWithWords(s, "xz", "yz"); });
      tiltLine >= 0) {
    const auto f = model::splitFieldViews(lines[static_cast<std::size_t>(tiltLine)].cleaned);
    if (f.size() < 6 || f[f.size() - 3] != "xy")
      throw model::ParseError::expected(
          path, tiltLine + 1, "three tilt factors and \"xy xz yz\"",
          std::string(lines[static_cast<std::size_t>(tiltLine)].cleaned));
    xy = toDouble(f[0]);
    xz = toDouble(f[1]);
    yz = toDouble(f[2]);
  }

  const int massesLine = r.require([](auto s) { return s == "Masses"; }, "\"Masses\"");
  std::vector<int> elementOfType(static_cast<std::size_t>(ntype) + 1, 0);
  // A Masses line is "type mass"; the element is taken from the mass.
  for (int t = 1; t <= ntype; ++t) {
    const auto f =
        model::splitFieldViews(r.sectionLine(massesLine, t - 1, ntype, "Masses").cleaned);
    elementOfType[static_cast<std::size_t>(t)] =
        elementOfTypeMass(f.size() < 2 ? 0.0 : toDouble(f[1]), t);
  }

  const int atomSection = r.require([](auto s) { return s == "Atoms"; }, "\"Atoms\"");
  const std::string declared = declaredStyle(lines[static_cast<std::size_t>(atomSection)].raw);
  // A count past the end of the file is refused before anything is sized by it.
  if (natom > r.lastLine())
    throw model::ParseError::expected(path, atomsLine + 1, "no more atoms than the file has lines",
                                      std::to_string(natom) + " atoms");
  data.Atom.resize(static_cast<std::size_t>(natom));
  std::vector<std::string_view> ids(static_cast<std::size_t>(natom));
  for (int i = 0; i < natom; ++i) {
    const long index = atomSection + 2 + i;
    const Line& line = r.sectionLine(atomSection, i, natom, "Atoms");
    const auto f = model::splitFieldViews(line.cleaned);
    if (!f.empty()) ids[static_cast<std::size_t>(i)] = f[0];
    const std::string style = styleOfFields(f, declared);
    if (style.empty()) continue;
    data.sAtomStyle = style;
    // The layouts: atomic "id type x y z", charge "id type q x y z", bond "id mol type x y z",
    // full "id mol type q x y z".
    const bool molecular = style == "bond" || style == "full";
    const std::size_t typeField = molecular ? 2 : 1;
    const std::size_t first = style == "atomic" ? 2 : style == "full" ? 4 : 3;
    const int type = toInt(f[typeField]);
    if (type < 1 || type > ntype)
      throw model::ParseError::expected(path, static_cast<int>(index) + 1,
                                        "an atom type from 1 to " + std::to_string(ntype),
                                        std::string(f[typeField]));
    TLammpsAtom& a = data.Atom[static_cast<std::size_t>(i)];
    a.iType = elementOfType[static_cast<std::size_t>(type)];
    if (style == "charge" || style == "full") a.dCharge = toDouble(f[style == "full" ? 3 : 2]);
    // Relative to the box's low corner, since the cell starts at the origin.
    a.vPos = {toDouble(f[first]) - lo[0], toDouble(f[first + 1]) - lo[1],
              toDouble(f[first + 2]) - lo[2]};
  }

  if (nbond > 0) {
    if (nbond > r.lastLine())
      throw model::ParseError::expected(path, bondsLine + 1,
                                        "no more bonds than the file has lines",
                                        std::to_string(nbond) + " bonds");
    const int bondSection = r.require([](auto s) { return s == "Bonds"; }, "\"Bonds\"");
    // Bonds name atoms by id, which need not follow the line order.
    std::unordered_map<std::string_view, int> indexOfId;
    for (int i = 0; i < natom; ++i) indexOfId[ids[static_cast<std::size_t>(i)]] = i;
    data.Bond.assign(static_cast<std::size_t>(nbond) * 2, 0);
    for (int k = 0; k < nbond; ++k) {
      const auto f = model::splitFieldViews(r.sectionLine(bondSection, k, nbond, "Bonds").cleaned);
      for (int end = 0; end < 2; ++end) {
        if (f.size() < static_cast<std::size_t>(3 + end)) continue;
        const std::string_view id = f[static_cast<std::size_t>(2 + end)];
        const auto it = indexOfId.find(id);
        // LAMMPS itself refuses a bond to an atom it does not have; here it would join atom 1.
        if (it == indexOfId.end())
          throw model::ParseError::expected(path, bondSection + 3 + k,
                                            "an atom id of the Atoms section",
                                            "\"" + std::string(id) + "\"");
        data.Bond[static_cast<std::size_t>(2 * k + end)] = it->second;
      }
    }
  }

  // LAMMPS's cell vectors: a = (lx, 0, 0), b = (xy, ly, 0), c = (xz, yz, lz).
  data.Cell = {TVector3{hi[0] - lo[0], 0, 0}, TVector3{xy, hi[1] - lo[1], 0},
               TVector3{xz, yz, hi[2] - lo[2]}};
  data.bLoaded = true;
  return data;
}

TLammpsData TLammpsData::Create(const std::string& _filename) {
  return model::recordFromFile(_filename, &TLammpsData::Read);
}

void TLammpsData::Read() {
  bLoaded = false;
  try {
    *this = parse(model::ReadFileBytes(sFilename), sFilename);
  } catch (const model::ParseError& e) {
    throw std::runtime_error("ERROR: failed to load " + sFilename + "\r\n" + e.what());
  } catch (const model::FileError& e) {
    throw std::runtime_error("ERROR: failed to load " + sFilename + "\r\n" + e.what());
  }
}

void TLammpsData::DivideMol() {
  // Both ends' groups are joined, so no later bond can split atoms an earlier one connected.
  std::vector<int> parent(Atom.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&](int i) {
    while (parent[static_cast<std::size_t>(i)] != i) {
      int& p = parent[static_cast<std::size_t>(i)];
      p = parent[static_cast<std::size_t>(p)];
      i = p;
    }
    return i;
  };
  const int n = GetNatom();
  for (int k = 0; k < GetNbond(); ++k) {
    const int a = Bond[static_cast<std::size_t>(2 * k)];
    const int b = Bond[static_cast<std::size_t>(2 * k + 1)];
    if (a < 0 || b < 0 || a >= n || b >= n) continue;
    const int ra = root(a), rb = root(b);
    // The lower index becomes the root, so a molecule's root is its first atom.
    if (ra != rb) parent[static_cast<std::size_t>(std::max(ra, rb))] = std::min(ra, rb);
  }
  std::unordered_map<int, int> numberOfRoot;
  for (int i = 0; i < n; ++i) {
    const auto [it, added] = numberOfRoot.emplace(root(i), static_cast<int>(numberOfRoot.size()));
    Atom[static_cast<std::size_t>(i)].iMol = it->second;
  }
}

gromacs::Outcome TLammpsData::SaveGro(const std::string& _filename) {
  DivideMol();
  gromacs::TGro gro = gromacs::TGro::Create(false);
  for (const TLammpsAtom& a : Atom) {
    gromacs::TGroAtom g;
    g.Pos = a.vPos;
    g.ResidueName = "UNK";
    g.ResidueNum = std::to_string(a.iMol + 1);
    g.AtomName = a.iType >= 0 && a.iType <= model::kLastElementIndex ? model::ElementSymbol[a.iType]
                                                                     : std::string("X");
    gro.GroAtom.push_back(g);
  }
  gro.Cell = Cell;
  return gro.Save(_filename);
}

std::string lammpsDataText(const LammpsDataInput& in) {
  const char* crlf = "\r\n";
  std::string out;
  auto line = [&](const std::string& s) {
    out += s;
    out += crlf;
  };
  const int ntype = static_cast<int>(in.typeLabels.size());
  line("");
  line(model::FormatDot("%10d atoms    ", {in.atoms.size()}));
  if (in.withBonds) line(model::FormatDot("%10d bonds    ", {in.bonds.size()}));
  line("");
  line(model::FormatDot("%10d atom types    ", {ntype}));
  // The bead chains have one bond type.
  if (in.withBonds) line("         1 bond types    ");
  line("");
  // Fifteen decimals keep the coordinates as they were through a round trip.
  line(model::FormatDot("%25.15f %25.15f xlo xhi", {in.lo.x, in.hi.x}));
  line(model::FormatDot("%25.15f %25.15f ylo yhi", {in.lo.y, in.hi.y}));
  line(model::FormatDot("%25.15f %25.15f zlo zhi", {in.lo.z, in.hi.z}));
  if (in.tilt) line(model::FormatDot("%25.15f %25.15f %25.15f xy xz yz", {in.xy, in.xz, in.yz}));
  line("");
  line("Masses");
  line("");
  for (int t = 0; t < ntype; ++t)
    line(model::FormatDot("%5d %25.15f # %-5s", {t + 1, in.typeMasses[static_cast<std::size_t>(t)],
                                                 in.typeLabels[static_cast<std::size_t>(t)]}));
  line("");
  if (in.withBonds) {
    // PairIJ Coeffs gives every pair i <= j its own line, as a DPD system needs.
    line("PairIJ Coeffs");
    line("");
    std::size_t pair = 0;
    for (int i = 1; i <= ntype; ++i)
      for (int j = i; j <= ntype; ++j, ++pair)
        line(model::FormatDot(
            "%5d %5d %s",
            {i, j, pair < in.pairCoeffs.size() ? in.pairCoeffs[pair] : std::string()}));
    line("");
    line("Bond Coeffs");
    line("");
    line(model::FormatDot("%5d %s", {1, in.bondCoeff}));
    line("");
  }
  line("Atoms");
  line("");
  // Fifteen decimals, rounded so that each molecule's charges sum to its whole charge exactly.
  std::vector<std::string> chargeTexts;
  if (in.atomStyle == "charge") {
    std::vector<double> values;
    values.reserve(in.atoms.size());
    for (const auto& a : in.atoms) values.push_back(a.charge);
    chargeTexts = model::exactChargeTexts(values, in.bonds, 15);
  }
  long serial = 0;
  for (const auto& a : in.atoms) {
    ++serial;
    if (in.atomStyle == "atomic")
      line(model::FormatDot("%8d %5d %25.15f %25.15f %25.15f",
                            {serial, a.type, a.pos.x, a.pos.y, a.pos.z}));
    else if (in.atomStyle == "charge")
      line(model::FormatDot("%8d %5d %25s %25.15f %25.15f %25.15f",
                            {serial, a.type, chargeTexts[static_cast<std::size_t>(serial - 1)],
                             a.pos.x, a.pos.y, a.pos.z}));
    else if (in.atomStyle == "bond")
      line(model::FormatDot("%8d %8d %5d %25.15f %25.15f %25.15f",
                            {serial, a.molecule, a.type, a.pos.x, a.pos.y, a.pos.z}));
  }
  line("");
  if (in.withBonds) {
    line("Bonds");
    line("");
    long k = 0;
    for (const auto& [a, b] : in.bonds) line(model::FormatDot("%8d %8d %8d %8d", {++k, 1, a, b}));
    line("");
  }
  return out;
}

}  // namespace lammps
