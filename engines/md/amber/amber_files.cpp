#include "engines/md/amber/amber_files.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "model/element_table.h"
#include "model/field_views.h"
#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/record_from_file.h"

namespace amber {

namespace {

// The original tools mark a number they could not read with this value, so a file holding it
// exactly is as unreadable to them as garbage.
constexpr double kUnreadable = -9876543.21;

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool readReal(std::string_view s, double& v) {
  const std::string_view t = trim(s);
  return !t.empty() && model::TryStrToFloat(t, v) && std::isfinite(v) && v != kUnreadable;
}

int readInt(std::string_view s) {
  int v = -1;
  const std::string_view t = trim(s);
  if (t.empty() || !model::TryStrToInt(t, v)) return -1;
  return v;
}

// The characters from 0-based column begin, at most width of them; empty past the end.
std::string_view field(std::string_view line, std::size_t begin, std::size_t width) {
  if (begin >= line.size()) return {};
  return line.substr(begin, width);
}

std::string shortened(std::string_view s) {
  constexpr std::size_t kShown = 40;
  if (s.size() <= kShown) return "\"" + std::string(s) + "\"";
  return "\"" + std::string(s.substr(0, kShown)) + "...\"";
}

[[noreturn]] void fail(const std::string& path, std::size_t index, const std::string& expected,
                       const std::string& found, const std::string& summary) {
  throw AmberParseError(path, static_cast<int>(index) + 1,
                        "expected " + expected + ", found " + found, summary);
}

// The index of the last line, for a failure found at the end of the file.
std::size_t lastIndex(const std::vector<std::string_view>& lines) {
  return lines.empty() ? 0 : lines.size() - 1;
}

bool readVector(std::string_view line, std::size_t begin, TVector3& v) {
  return readReal(field(line, begin, 12), v.x) && readReal(field(line, begin + 12, 12), v.y) &&
         readReal(field(line, begin + 24, 12), v.z);
}

template <typename Record>
void readRecord(Record& r, void (Record::*parseText)(std::string_view)) {
  if (!model::FileExists(r.sFilename))
    throw std::runtime_error("ERROR: " + r.sFilename + " was not found.");
  (r.*parseText)(model::ReadFileBytes(r.sFilename));
}

}  // namespace

TAmberCrd TAmberCrd::Create(const std::string& _filename) {
  return model::recordFromFile(_filename, &TAmberCrd::ReadCrd);
}

void TAmberCrd::ReadCrd() {
  bLoaded = false;
  readRecord(*this, &TAmberCrd::parse);
}

void TAmberCrd::parse(std::string_view text) {
  bLoaded = false;
  const std::string& path = sFilename;
  const std::vector<std::string_view> lines = model::SplitLineViews(text);
  const std::int64_t count = static_cast<std::int64_t>(lines.size());
  if (count < 2)
    fail(path, lastIndex(lines), "a title and an atom count line", "the end of the file",
         "ERROR: invalid crd format (too short)");
  // A restart's count line goes on with its time; only the first field is the atom count.
  const std::vector<std::string_view> head = model::splitFieldViews(lines[1]);
  const int n = head.empty() ? -1 : readInt(head[0]);
  if (n <= 0)
    fail(path, 1, "a positive atom count", head.empty() ? "an empty line" : shortened(head[0]),
         "ERROR: failed to obtain number of atoms");
  // An inpcrd holds two atoms a line (6F12.7), then the velocities in the same layout, then the
  // box.
  const std::int64_t l = (static_cast<std::int64_t>(n) + 1) / 2;
  // Title and count, then l lines of positions; a box adds one line, velocities l more.
  bool box = count == l + 3 || count == 2 * l + 3;
  bool velocities = count == 2 * l + 2 || count == 2 * l + 3;
  if (!box && !velocities && count != l + 2)
    fail(path, lastIndex(lines),
         std::to_string(l + 2) + ", " + std::to_string(l + 3) + ", " + std::to_string(2 * l + 2) +
             " or " + std::to_string(2 * l + 3) + " lines for " + std::to_string(n) + " atoms",
         std::to_string(count) + " lines", "ERROR: invalid crd format (Nline)");
  if (box && velocities && count == 4) {
    // One or two atoms: a box line and a velocity line cannot be told apart by the count.
    TVector3 lengths, angles;
    const bool sixNumbers = readVector(lines[3], 0, lengths) && readVector(lines[3], 36, angles);
    const auto isAngle = [](double a) { return a > 0 && a < 180; };
    box = sixNumbers && isAngle(angles.x) && isAngle(angles.y) && isAngle(angles.z);
    velocities = !box;
  }
  sComment = std::string(lines[0]);
  Atom.assign(static_cast<std::size_t>(n), TAmbAtom{});
  const auto readBlock = [&](std::size_t first, bool velocity) {
    const std::string kind = velocity ? "vel" : "pos";
    for (std::size_t k = 0; k < Atom.size(); ++k) {
      const std::size_t index = first + k / 2;
      // Each atom takes 36 columns: three fields of twelve.
      const std::size_t column = 36 * (k % 2);
      const std::string_view line = lines[index];
      if (line.size() < column + 36)
        fail(path, index, "at least " + std::to_string(column + 36) + " characters",
             std::to_string(line.size()), "ERROR: invalid crd format (" + kind + " Ncol)");
      TVector3& v = velocity ? Atom[k].Vel : Atom[k].Pos;
      if (!readVector(line, column, v))
        fail(path, index, "three 12-character numbers for atom " + std::to_string(k + 1),
             shortened(line.substr(column, 36)), "ERROR: invalid crd format (" + kind + ")");
    }
  };
  readBlock(2, false);
  if (velocities) readBlock(static_cast<std::size_t>(l + 2), true);
  bHasCellParam = false;
  if (box) {
    // The box is the file's last line, after any velocities.
    const std::size_t index = lines.size() - 1;
    if (!readVector(lines[index], 0, Cell) || !readVector(lines[index], 36, CellAng))
      fail(path, index, "six 12-character box numbers", shortened(lines[index]),
           "ERROR: invalid crd format (cell)");
    bHasCellParam = true;
  }
  bLoaded = true;
}

TAmberPrmtop TAmberPrmtop::Create(const std::string& _filename) {
  return model::recordFromFile(_filename, &TAmberPrmtop::ReadPrmtop);
}

void TAmberPrmtop::ReadPrmtop() {
  bLoaded = false;
  readRecord(*this, &TAmberPrmtop::parse);
}

namespace {

bool isFlagLine(std::string_view line, std::string_view flag) {
  constexpr std::string_view kFlag = "%FLAG ";
  return line.substr(0, kFlag.size()) == kFlag && line.substr(kFlag.size(), flag.size()) == flag;
}

int lastFlagLine(const std::vector<std::string_view>& sl, std::string_view flag) {
  // The last section of a flag counts, should a file repeat one.
  for (std::size_t i = sl.size(); i-- > 0;)
    if (isFlagLine(sl[i], flag)) return static_cast<int>(i);
  return -1;
}

}  // namespace

int TAmberPrmtop::GetLineBegin(const std::vector<std::string_view>& sl, std::string_view flag,
                               int ncol, int ntot) {
  const int index = lastFlagLine(sl, flag);
  if (index < 0 || ncol <= 0) return -1;
  // The section's last value line, after its %FLAG and %FORMAT lines.
  const std::int64_t last = static_cast<std::int64_t>(index) + 2 + (ntot - 1) / ncol;
  if (static_cast<std::int64_t>(sl.size()) <= last) return -1;
  return index;
}

void TAmberPrmtop::parse(std::string_view text) {
  bLoaded = false;
  const std::string& path = sFilename;
  const std::vector<std::string_view> sl = model::SplitLineViews(text);
  const int p = lastFlagLine(sl, "POINTERS");
  if (p < 0)
    fail(path, lastIndex(sl), "a \"%FLAG POINTERS\" line", "none",
         "ERROR: invalid prmtop format (pointer)");
  const std::size_t pointers = static_cast<std::size_t>(p);
  if (sl.size() < pointers + 6)
    fail(path, lastIndex(sl), "three pointer lines", "the end of the file",
         "ERROR: invalid prmtop format (pointer, nline)");
  // The pointers run ten to a line: NATOM opens the first, NRES is the second of the second line
  // and IFBOX the eighth of the third.
  const std::vector<std::string_view> line1 = model::splitFieldViews(sl[pointers + 2]);
  const int natom = line1.empty() ? -1 : readInt(line1[0]);
  if (natom <= 0)
    fail(path, pointers + 2, "a positive NATOM", line1.empty() ? "none" : shortened(line1[0]),
         "ERROR: invalid prmtop format (natom)");
  const std::vector<std::string_view> line2 = model::splitFieldViews(sl[pointers + 3]);
  if (line2.size() < 2)
    fail(path, pointers + 3, "at least 2 pointers", std::to_string(line2.size()),
         "ERROR: invalid prmtop format (ncol, nres)");
  const int nres = readInt(line2[1]);
  if (nres < 0)
    fail(path, pointers + 3, "NRES of 0 or more", shortened(line2[1]),
         "ERROR: invalid prmtop format (nres)");
  const std::vector<std::string_view> line3 = model::splitFieldViews(sl[pointers + 4]);
  if (line3.size() < 8)
    fail(path, pointers + 4, "at least 8 pointers", std::to_string(line3.size()),
         "ERROR: invalid prmtop format (ncol, ibox)");
  const int ibox = readInt(line3[7]);
  if (ibox < -1)
    fail(path, pointers + 4, "IFBOX of -1 or more", shortened(line3[7]),
         "ERROR: invalid prmtop format (ibox)");
  // IFBOX: 0 no box, 1 a rectangular one, 2 a truncated octahedron.
  AmbBoxType = ibox == 1   ? AmbBoxTypeOrthorombic
               : ibox == 2 ? AmbBoxTypeTruncatedOctahedral
                           : AmbBoxTypeNone;

  // The arrays grow only once a section shows the file holds that many values, so a wild
  // count in the pointers cannot ask for more memory than the file could fill.
  const auto section = [&](std::string_view flag, int ncol, int ntot, const std::string& name) {
    const int s = GetLineBegin(sl, flag, ncol, ntot);
    if (s < 0)
      fail(path, lastIndex(sl),
           "a \"%FLAG " + std::string(flag) + "\" section of " + std::to_string(ntot) + " values",
           "none", "ERROR: invalid prmtop format (" + name + ")");
    // Past the %FLAG line and its %FORMAT line.
    return static_cast<std::size_t>(s) + 2;
  };
  const auto cut = [&](std::size_t first, int ncol, int width, std::size_t k,
                       const std::string& name) {
    const std::size_t index = first + k / static_cast<std::size_t>(ncol);
    const std::size_t column =
        static_cast<std::size_t>(width) * (k % static_cast<std::size_t>(ncol));
    const std::string_view line = sl[index];
    if (line.size() < column + static_cast<std::size_t>(width))
      fail(path, index,
           "at least " + std::to_string(column + static_cast<std::size_t>(width)) + " characters",
           std::to_string(line.size()), "ERROR: invalid prmtop format (ncol, " + name + ")");
    return std::make_pair(index, line.substr(column, static_cast<std::size_t>(width)));
  };

  std::size_t first = section("ATOMIC_NUMBER", 10, natom, "atomic_number");
  Atom.assign(static_cast<std::size_t>(natom), TAmbTopAtom{});
  for (std::size_t k = 0; k < Atom.size(); ++k) {
    // Integer sections are 10I8, name sections 20a4.
    const auto [index, value] = cut(first, 10, 8, k, "atomic_num");
    const int z = readInt(value);
    // An extra point has 0 or a negative number; the element table ends at its last index.
    if (z <= 0 || z > model::kLastElementIndex)
      fail(path, index,
           "an atomic number from 1 to " + std::to_string(model::kLastElementIndex) + " for atom " +
               std::to_string(k + 1),
           shortened(value), "ERROR: invalid prmtop format (atomic_number each)");
    Atom[k].AtomicNumber = z;
  }
  first = section("ATOM_NAME", 20, natom, "atom_name");
  for (std::size_t k = 0; k < Atom.size(); ++k)
    Atom[k].AtomName = std::string(trim(cut(first, 20, 4, k, "atom_name").second));
  first = section("RESIDUE_LABEL", 20, nres, "residue_label");
  Res.assign(static_cast<std::size_t>(nres), TAmbTopRes{});
  for (std::size_t k = 0; k < Res.size(); ++k)
    Res[k].ResidueLabel = std::string(trim(cut(first, 20, 4, k, "residue_label").second));
  first = section("RESIDUE_POINTER", 10, nres, "residue_pointer");
  for (std::size_t k = 0; k < Res.size(); ++k) {
    const auto [index, value] = cut(first, 10, 8, k, "residue_pointer");
    const int pointer = readInt(value);
    if (pointer < 1)
      fail(path, index, "a residue's first atom of 1 or more", shortened(value),
           "ERROR: invalid prmtop format (residue_pointer each)");
    Res[k].ResiduePointer = pointer;
  }

  // A prefix match: it finds the "%FLAG BOX_DIMENSIONS" line.
  const int b = lastFlagLine(sl, "BOX_DIMENSION");
  if ((b >= 0) != HasCell())
    fail(path, b >= 0 ? static_cast<std::size_t>(b) : pointers + 4,
         HasCell() ? "a BOX_DIMENSIONS section for IFBOX " + std::to_string(ibox)
                   : "no BOX_DIMENSIONS section for IFBOX " + std::to_string(ibox),
         b >= 0 ? "one" : "none", "ERROR: invalid prmtop format (ibox, boxdim)");
  if (HasCell()) {
    const std::size_t index = static_cast<std::size_t>(b) + 2;
    if (index >= sl.size())
      fail(path, lastIndex(sl), "the box line", "the end of the file",
           "ERROR: invalid prmtop format (boxdim, nline)");
    const std::vector<std::string_view> box = model::splitFieldViews(sl[index]);
    double v[4] = {};
    for (std::size_t i = 0; i < 4; ++i)
      if (i >= box.size() || !readReal(box[i], v[i]))
        fail(path, index, "beta and three box lengths",
             i >= box.size() ? std::to_string(box.size()) + " numbers" : shortened(box[i]),
             "ERROR: invalid prmtop format (boxdim)");
    // The box line is beta (the angle) and the three lengths.
    OldBeta = v[0];
    Cell = {v[1], v[2], v[3]};
  }
  bLoaded = true;
}

TVector3 ReadPrmtopBoxDimensions(const std::string& path,
                                 const std::function<void(const std::string&)>& warnings) {
  const std::string text = model::ReadFileBytes(path);
  const std::vector<std::string_view> sl = model::SplitLineViews(text);
  for (std::size_t i = 0; i < sl.size(); ++i) {
    if (sl[i].find("BOX_DIMENSIONS") == std::string_view::npos) continue;
    // Past the %FORMAT line: beta, then the three lengths.
    if (i + 2 >= sl.size()) return {};
    const std::vector<std::string_view> f = model::splitFieldViews(sl[i + 2]);
    const auto value = [&](std::size_t k) {
      double v = 0;
      return k < f.size() && readReal(f[k], v) ? v : 0.0;
    };
    // beta 90 is a rectangular box.
    if (value(0) != 90 && warnings)
      warnings("WARNING: Only orthogonal simulation box is supported.");
    return {value(1), value(2), value(3)};
  }
  return {};
}

}  // namespace amber
