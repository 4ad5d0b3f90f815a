#include "engines/qm/nwchem/nwchem_geometry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>

#include "engines/qm/nwchem_symmetry.h"
#include "fileio/central_io.h"
#include "fileio/pdb_format.h"
#include "fileio/text_fields.h"
#include "fileio/zmatrix_block.h"
#include "model/element_table.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/run_time_text.h"

namespace qm::nwchem {

namespace {

using fileio::MoleculeAtom;
using fileio::MoleculeData;

// NWChem's conversion, 1 / 1.889725989 (the digits it prints): coordinates in bohr come back as
// NWChem itself reads them.
constexpr double kBohrInAngstrom = 0.529177249;
constexpr double kDegree = std::numbers::pi / 180;

// Where a line stands, for the messages: the deck or a loaded file, and the line.
struct Place {
  const std::string* path;
  int line;
  [[noreturn]] void fail(const std::string& expected, const std::string& found) const {
    throw model::ParseError::expected(*path, line, expected, found);
  }
};

// A number as NWChem's Fortran reads it: "1.5", "-2", "5.920d0", "1.0D-3".
bool realOf(const std::string& text, double& value) {
  std::string t = text;
  for (char& c : t)
    if (c == 'd' || c == 'D') c = 'e';
  return model::IsRealNumber(t) && model::TryStrToFloat(t, value);
}

double real(const Place& at, const std::string& text, const char* what) {
  double value = 0;
  if (!realOf(text, value)) at.fail(what, fileio::quotedText(text));
  return value;
}

std::vector<std::string> fieldsOf(const std::string& line) {
  return fileio::splitFields(withoutComment(line));
}

// The length of one input unit in Å; 0 for a word that names no unit. NWChem takes the
// units by their first letters.
double unitLength(const std::string& word) {
  const std::string w = model::LowerCase(word);
  const auto starts = [&w](const char* full, std::size_t least) {
    const std::string f = full;
    return w.size() >= least && w.size() <= f.size() && f.compare(0, w.size(), w) == 0;
  };
  if (starts("angstroms", 2)) return 1;
  if (w == "au" || w == "a.u." || starts("atomic", 2) || starts("bohrs", 2)) return kBohrInAngstrom;
  if (w == "nm" || starts("nanometers", 4)) return 10;
  if (w == "pm" || starts("picometers", 4)) return 0.01;
  return 0;
}

// The periodic system of a SYSTEM sub-block: its kind and its cell, in input units.
struct PeriodicSystem {
  std::string kind = "molecule";  // crystal, surface, polymer or molecule
  double a = 0, b = 0, c = 0, alpha = 90, beta = 90, gamma = 90;
  bool vectors = false;
  std::array<model::TVector3, 3> lattice{};
};

// The cell vectors (input units): given ones, else NWChem's own from the lengths and angles:
// b along y, a in the xy plane at gamma from it, c at alpha from b and beta from a.
std::array<model::TVector3, 3> cellOf(const PeriodicSystem& s) {
  if (s.vectors) return s.lattice;
  const double ca = std::cos(s.alpha * kDegree), cb = std::cos(s.beta * kDegree);
  const double cg = std::cos(s.gamma * kDegree), sg = std::sin(s.gamma * kDegree);
  const double cx = s.c * (cb - ca * cg) / sg, cy = s.c * ca;
  const double cz = std::sqrt(std::max(0.0, s.c * s.c - cx * cx - cy * cy));
  return {model::TVector3{s.a * sg, s.a * cg, 0}, model::TVector3{0, s.b, 0},
          model::TVector3{cx, cy, cz}};
}

// The SYSTEM sub-block from lines[at] (its SYSTEM line) to its END; `at` is left on the END.
PeriodicSystem readSystem(const std::vector<DeckLine>& lines, std::size_t& at,
                          const std::string& path) {
  PeriodicSystem s;
  const std::vector<std::string> head = fieldsOf(lines[at].text);
  s.kind = head.size() > 1 ? model::LowerCase(head[1]) : "molecule";
  if (s.kind != "crystal" && s.kind != "surface" && s.kind != "polymer" && s.kind != "molecule")
    Place{&path, lines[at].number}.fail("crystal, surface, polymer or molecule after SYSTEM",
                                        fileio::quotedText(head.size() > 1 ? head[1] : ""));
  const std::size_t first = at;
  for (++at; at < lines.size(); ++at) {
    const Place here{&path, lines[at].number};
    const std::vector<std::string> f = fieldsOf(lines[at].text);
    if (f.empty()) continue;
    const std::string k = model::LowerCase(f[0]);
    if (k == "end") return s;
    if (k == "lattice_vectors") {
      for (int row = 0; row < 3; ++row) {
        if (++at >= lines.size()) break;
        const std::vector<std::string> v = fieldsOf(lines[at].text);
        const Place vectorLine{&path, lines[at].number};
        if (v.size() < 3)
          vectorLine.fail("a lattice vector of 3 numbers", fileio::quotedText(lines[at].text));
        s.lattice[static_cast<std::size_t>(row)] = {
            real(vectorLine, v[0], "a lattice vector component"),
            real(vectorLine, v[1], "a lattice vector component"),
            real(vectorLine, v[2], "a lattice vector component")};
      }
      s.vectors = true;
      continue;
    }
    static const std::map<std::string, double PeriodicSystem::*> kLengths = {
        {"lat_a", &PeriodicSystem::a},   {"lat_b", &PeriodicSystem::b},
        {"lat_c", &PeriodicSystem::c},   {"alpha", &PeriodicSystem::alpha},
        {"beta", &PeriodicSystem::beta}, {"gamma", &PeriodicSystem::gamma}};
    // "lat_a 5.9 lat_b 10.2" may stand on one line.
    for (std::size_t i = 0; i + 1 < f.size(); i += 2) {
      const auto it = kLengths.find(model::LowerCase(f[i]));
      if (it == kLengths.end())
        here.fail("a cell length, angle or LATTICE_VECTORS", fileio::quotedText(f[i]));
      s.*(it->second) = real(here, f[i + 1], "a cell length or angle");
    }
    if (f.size() % 2 != 0) here.fail("a value after " + f.back(), "the end of the line");
  }
  Place{&path, lines[first].number}.fail("the END of the SYSTEM block", "the end of the file");
}

// A Z-matrix sub-block from lines[at] (its ZMATRIX line) to its END or ZEND, in input units;
// `at` is left on that line.
std::vector<MoleculeAtom> readZmatrix(const std::vector<DeckLine>& lines, std::size_t& at,
                                      const std::string& path) {
  struct Row {
    std::string tag;
    int refs[3] = {0, 0, 0};
    std::string values[3];
    int fields = 0, flag = 0;
    Place place;
  };
  std::vector<Row> rows;
  std::map<std::string, double> variables;
  const std::size_t first = at;
  bool inVariables = false, closed = false;
  for (++at; at < lines.size(); ++at) {
    const Place here{&path, lines[at].number};
    std::string text = withoutComment(lines[at].text);
    for (char& ch : text)
      if (ch == '=' || ch == ',') ch = ' ';
    const std::vector<std::string> f = fileio::splitFields(text);
    if (f.empty()) continue;
    const std::string k = model::LowerCase(f[0]);
    if (k == "end" || k == "zend") {
      closed = true;
      break;
    }
    if (k == "variables" || k == "constants") {
      inVariables = true;
      continue;
    }
    if (inVariables) {
      if (f.size() < 2) here.fail("a variable name and value", fileio::quotedText(lines[at].text));
      variables[f[0]] = real(here, f[1], "a variable value");
      continue;
    }
    Row row{f[0], {0, 0, 0}, {}, 0, 0, here};
    const std::size_t index = rows.size();
    const std::size_t wanted = index == 0 ? 1 : index == 1 ? 3 : index == 2 ? 5 : 7;
    if (f.size() < wanted)
      here.fail(std::to_string(wanted) + " fields of a Z-matrix line",
                fileio::quotedText(lines[at].text));
    row.fields = static_cast<int>((wanted - 1) / 2);
    for (int j = 0; j < row.fields; ++j) {
      const std::string& ref = f[1 + 2 * static_cast<std::size_t>(j)];
      int atom = 0;
      if (!model::TryStrToInt(ref, atom))
        for (std::size_t r = 0; r < rows.size(); ++r)
          if (model::SameText(rows[r].tag, ref)) atom = static_cast<int>(r) + 1;
      if (atom < 1 || atom > static_cast<int>(index))
        here.fail("an earlier atom as reference", fileio::quotedText(ref));
      row.refs[j] = atom;
      row.values[j] = f[2 + 2 * static_cast<std::size_t>(j)];
    }
    // An eighth field of 1 or -1 makes the third value a second bond angle.
    if (row.fields == 3 && f.size() >= 8) {
      if (!model::TryStrToInt(f[7], row.flag) || row.flag < -1 || row.flag > 1)
        here.fail("a second-angle flag of -1, 0 or 1", fileio::quotedText(f[7]));
    }
    rows.push_back(row);
  }
  if (!closed)
    Place{&path, lines[first].number}.fail("the END of the ZMATRIX block", "the end of the file");
  const auto value = [&](const Row& r, const std::string& text) {
    double v = 0;
    if (realOf(text, v)) return v;
    // "-r1" is the variable r1 negated.
    const bool negated = !text.empty() && text[0] == '-';
    const std::string name = negated || (!text.empty() && text[0] == '+') ? text.substr(1) : text;
    const auto it = variables.find(name);
    if (it == variables.end()) r.place.fail("a defined variable", fileio::quotedText(text));
    return negated ? -it->second : it->second;
  };
  std::vector<fileio::ZmatrixRow> internal;
  std::vector<MoleculeAtom> atoms;
  for (const Row& r : rows) {
    fileio::ZmatrixRow z;
    z.na = r.refs[0];
    z.nb = r.refs[1];
    z.nc = r.refs[2];
    if (r.fields > 0) z.bond = value(r, r.values[0]);
    if (r.fields > 1) z.angle = value(r, r.values[1]);
    if (r.fields > 2) z.dihedral = value(r, r.values[2]);
    z.flag = r.flag;
    internal.push_back(z);
    MoleculeAtom a = nwchemAtomOfTag(r.tag);
    atoms.push_back(a);
  }
  fileio::zmatrixToCartesian(internal, atoms);
  // NWChem builds a Z-matrix with atom 2 along z and atom 3 in the xz plane, and a SYMMETRY
  // group acts in that frame: the same rotation turns this one (atom 2 along x, atom 3 in the xy
  // plane) into it.
  for (MoleculeAtom& a : atoms) {
    const double x = a.x;
    a.x = a.y;
    a.y = a.z;
    a.z = x;
  }
  return atoms;
}

// The atoms of a LOAD line: [format xyz|pdb] [frame n] file [select [not] name|rname|id|resid
// value ...], in Å as the file gives them.
std::vector<MoleculeAtom> readLoad(const std::vector<std::string>& f, const Place& here,
                                   const std::string& deckPath) {
  std::string format, file;
  int frame = 1;
  std::size_t i = 1;
  for (; i < f.size(); ++i) {
    const std::string k = model::LowerCase(f[i]);
    if (k == "format" && i + 1 < f.size()) {
      format = model::LowerCase(f[++i]);
    } else if (k == "frame" && i + 1 < f.size()) {
      if (!model::TryStrToInt(f[++i], frame) || frame < 1)
        here.fail("a frame number from 1", fileio::quotedText(f[i]));
    } else if (k == "select") {
      break;
    } else if (file.empty()) {
      file = f[i];
    } else {
      here.fail("FORMAT, FRAME or SELECT", fileio::quotedText(f[i]));
    }
  }
  if (file.empty()) here.fail("the file to load", "none");
  namespace fs = std::filesystem;
  fs::path resolved = file;
  if (resolved.is_relative()) resolved = fs::path(deckPath).parent_path() / resolved;
  std::error_code error;
  // A folder, a device or a pipe would read as no file or never end.
  if (!fs::is_regular_file(resolved, error))
    here.fail("a file to load",
              fileio::quotedText(file) + (fs::exists(resolved, error)    ? " (not a file)"
                                          : fs::path(file).is_relative() ? " (not beside the deck)"
                                                                         : " (not found)"));
  // Without FORMAT the file's name tells, as the format table has it; XYZ is NWChem's default.
  if (format.empty()) format = fileio::HasFormatExtension("pdb", resolved.string()) ? "pdb" : "xyz";
  const bool known = format == "xyz" || format == "pdb";
  if (!known) here.fail("the format xyz or pdb", fileio::quotedText(format));
  bool negate = false;
  std::vector<std::pair<std::string, std::string>> selections;
  if (i < f.size()) {
    for (++i; i < f.size(); ++i) {
      const std::string k = model::LowerCase(f[i]);
      if (k == "not") {
        negate = true;
        continue;
      }
      if (k != "name" && k != "rname" && k != "id" && k != "resid")
        here.fail("NAME, RNAME, ID or RESID after SELECT", fileio::quotedText(f[i]));
      if (i + 1 >= f.size()) here.fail("a value after " + f[i], "the end of the line");
      selections.emplace_back(k, f[++i]);
    }
  }
  const std::string loaded = resolved.string();
  fileio::LineSource in(loaded);
  struct Loaded {
    MoleculeAtom atom;
    int id = 0, residue = 0;
    std::string name, residueName;
  };
  std::vector<Loaded> atoms;
  std::string line;
  if (format == "xyz") {
    // Frames follow each other, each a count line, a title line and the atoms.
    for (int at = 1; at <= frame; ++at) {
      if (!in.next(line))
        Place{&loaded, in.line()}.fail("frame " + std::to_string(frame), "the end of the file");
      const std::vector<std::string> count = fileio::splitFields(line);
      int n = 0;
      if (count.empty() || !model::TryStrToInt(count[0], n) || n < 0)
        Place{&loaded, in.line()}.fail("an atom count", fileio::quotedText(line));
      (void)in.require("the title line");
      for (int k = 0; k < n; ++k) {
        line = in.require("an atom line");
        const std::vector<std::string> a = fileio::splitFields(line);
        const Place atLine{&loaded, in.line()};
        if (a.size() < 4) atLine.fail("an element and 3 coordinates", fileio::quotedText(line));
        if (at != frame) continue;
        Loaded l;
        l.atom = nwchemAtomOfTag(a[0]);
        l.atom.x = real(atLine, a[1], "an x coordinate");
        l.atom.y = real(atLine, a[2], "a y coordinate");
        l.atom.z = real(atLine, a[3], "a z coordinate");
        l.id = k + 1;
        l.name = a[0];
        atoms.push_back(l);
      }
    }
  } else {
    // The frame's model through the one PDB reader.
    const fileio::MoleculeData pdb = fileio::readPdbFile(model::ReadInput(loaded), frame);
    int id = 0;
    for (const MoleculeAtom& atom : pdb.atoms) {
      Loaded l;
      l.atom = atom;
      l.name = atom.atomName;
      l.residueName = atom.residueName;
      l.residue = model::StrToIntDef(model::Trim(atom.residueNumber), 0);
      l.id = ++id;
      atoms.push_back(l);
    }
  }
  // A range "first:last" or one number.
  const auto inRange = [&](int value, const std::string& text) {
    const std::size_t colon = text.find(':');
    int low = 0, high = 0;
    const bool ok = colon == std::string::npos
                        ? model::TryStrToInt(text, low) && (high = low, true)
                        : model::TryStrToInt(text.substr(0, colon), low) &&
                              model::TryStrToInt(text.substr(colon + 1), high);
    if (!ok) here.fail("a number or a range first:last", fileio::quotedText(text));
    return value >= low && value <= high;
  };
  std::vector<MoleculeAtom> out;
  for (const Loaded& l : atoms) {
    bool taken = true;
    for (const auto& [key, value] : selections) {
      if (key == "name") taken = taken && model::SameText(l.name, value);
      if (key == "rname") taken = taken && model::SameText(l.residueName, value);
      if (key == "id") taken = taken && inRange(l.id, value);
      if (key == "resid") taken = taken && inRange(l.residue, value);
    }
    if (selections.empty() || taken != negate) out.push_back(l.atom);
  }
  if (out.empty()) here.fail("atoms loaded from " + loaded, "none");
  return out;
}

}  // namespace

std::string withoutComment(const std::string& line) {
  const std::size_t hash = line.find('#');
  return hash == std::string::npos ? line : line.substr(0, hash);
}

MoleculeData readNwchemGeometry(const std::vector<DeckLine>& lines, std::size_t& at,
                                const std::string& path) {
  const Place head{&path, lines[at].number};
  // The GEOMETRY line: a name, then its options; only the units and their scale change where
  // the atoms stand.
  const std::vector<std::string> g = fieldsOf(lines[at].text);
  double unit = 1, angstromToAu = 0;
  for (std::size_t i = 1; i < g.size(); ++i) {
    const std::string k = model::LowerCase(g[i]);
    if (k == "units" && i + 1 < g.size()) {
      unit = unitLength(g[++i]);
      if (unit == 0) head.fail("the units angstroms, au, bohr, nm or pm", fileio::quotedText(g[i]));
    } else if ((k == "angstrom_to_au" || k == "ang2au") && i + 1 < g.size()) {
      angstromToAu = real(head, g[++i], "the angstrom to au factor");
      if (angstromToAu <= 0) head.fail("a positive angstrom to au factor", g[i]);
    }
  }
  // Bohr given with the deck's own factor is Å divided by it.
  if (angstromToAu > 0 && unit == kBohrInAngstrom) unit = 1 / angstromToAu;
  std::vector<MoleculeAtom> atoms;
  std::string groupName;
  double tolerance = 1e-2;
  int groupLine = 0;
  PeriodicSystem system;
  bool closed = false;
  for (++at; at < lines.size(); ++at) {
    const Place here{&path, lines[at].number};
    const std::vector<std::string> f = fieldsOf(lines[at].text);
    if (f.empty()) continue;
    const std::string k = model::LowerCase(f[0]);
    if (k == "end") {
      closed = true;
      break;
    }
    if (k == "symmetry") {
      std::size_t i = 1;
      if (i < f.size() && model::LowerCase(f[i]) == "group") ++i;
      if (i >= f.size()) continue;  // NWChem then finds the group itself, as with autosym
      groupName = f[i];
      groupLine = here.line;
      for (++i; i + 1 < f.size(); ++i)
        if (model::LowerCase(f[i]) == "tol") tolerance = real(here, f[i + 1], "a tolerance");
      continue;
    }
    if (k == "system") {
      system = readSystem(lines, at, path);
      continue;
    }
    if (k == "zmatrix" || k == "zmat" || k == "zmt") {
      for (const MoleculeAtom& a : readZmatrix(lines, at, path)) atoms.push_back(a);
      continue;
    }
    if (k == "zcoord") {
      // Internal coordinates for the optimiser: no atoms.
      const std::size_t open = at;
      while (++at < lines.size() &&
             model::LowerCase(model::Trim(withoutComment(lines[at].text))) != "end") {
      }
      if (at >= lines.size())
        Place{&path, lines[open].number}.fail("the END of the ZCOORD block", "the end of the file");
      continue;
    }
    if (k == "load") {
      // A loaded file gives its coordinates in Å whatever the block's units.
      for (MoleculeAtom a : readLoad(f, here, path)) {
        a.x /= unit;
        a.y /= unit;
        a.z /= unit;
        atoms.push_back(a);
      }
      continue;
    }
    // "tag x y z [vx vy vz] [charge q] [mass m] [nucleus model]".
    if (f.size() < 4)
      here.fail("an atom tag and 3 coordinates", fileio::quotedText(lines[at].text));
    MoleculeAtom a = nwchemAtomOfTag(f[0]);
    a.x = real(here, f[1], "an x coordinate");
    a.y = real(here, f[2], "a y coordinate");
    a.z = real(here, f[3], "a z coordinate");
    std::size_t i = 4;
    double velocity = 0;
    // Three more numbers are the atom's velocity.
    if (f.size() >= 7 && realOf(f[4], velocity) && realOf(f[5], velocity) && realOf(f[6], velocity))
      i = 7;
    for (; i < f.size(); ++i) {
      const std::string option = model::LowerCase(f[i]);
      if (option != "charge" && option != "mass" && option != "nuc" && option != "nucl" &&
          option != "nucleus")
        here.fail("CHARGE, MASS or NUCLEUS after the coordinates", fileio::quotedText(f[i]));
      if (i + 1 >= f.size()) here.fail("a value after " + f[i], "the end of the line");
      ++i;
      if (option == "charge" || option == "mass") (void)real(here, f[i], "a number");
    }
    // The velocity and options stay with the atom: a ghost's CHARGE, a MASS or a finite NUCLEUS
    // changes what NWChem runs.
    for (std::size_t t = 4; t < f.size(); ++t) a.lineTail += (t > 4 ? " " : "") + f[t];
    atoms.push_back(a);
  }
  if (!closed) head.fail("the END of the geometry block", "the end of the file");
  if (atoms.empty()) head.fail("the atoms of the geometry block", "none before its END");
  MoleculeData m;
  if (!groupName.empty()) {
    const Place where{&path, groupLine};
    if (system.kind == "molecule") {
      const std::vector<model::TMatrix33> group = qm::nwchemPointGroup(groupName);
      int number = 0;
      if (group.empty() && model::TryStrToInt(groupName, number))
        where.fail("a point group", fileio::quotedText(groupName) + " (a space group's number)");
      if (group.empty()) where.fail("a point group NWChem knows", fileio::quotedText(groupName));
      qm::expandBySymmetry(atoms, group, std::max(tolerance, 1e-6));
    } else {
      // Of the space groups only P1 and P-1 are followed: the atoms and, for P-1, their
      // inversion through the origin, one image of each position in the cell.
      const std::string n = model::LowerCase(groupName);
      if (n != "p1" && n != "1" && n != "p-1" && n != "2")
        where.fail("the space group P1 or P-1", fileio::quotedText(groupName) +
                                                    " (a space group whose atoms this reader "
                                                    "does not expand)");
      if (n == "p-1" || n == "2") {
        std::vector<MoleculeAtom> all;
        const auto apart = [](double d) { return std::abs(d - std::round(d)); };
        for (const MoleculeAtom& a : atoms)
          for (const double sign : {1.0, -1.0}) {
            MoleculeAtom image = a;
            image.x *= sign;
            image.y *= sign;
            image.z *= sign;
            bool there = false;
            for (const MoleculeAtom& b : all)
              there = there || (apart(b.x - image.x) < 1e-4 && apart(b.y - image.y) < 1e-4 &&
                                apart(b.z - image.z) < 1e-4);
            if (!there) all.push_back(image);
          }
        atoms = std::move(all);
      }
    }
  }
  if (system.kind != "molecule") {
    // Fractional coordinates along the periodic axes: all three in a crystal, a and b in a
    // surface, a in a polymer; the others are Cartesian.
    const int periodic = system.kind == "crystal" ? 3 : system.kind == "surface" ? 2 : 1;
    const std::array<model::TVector3, 3> cell = cellOf(system);
    for (MoleculeAtom& a : atoms) {
      // NWChem puts every atom into the cell: fractional coordinates from 0 to 1.
      double fractional[3] = {a.x, a.y, a.z};
      for (int axis = 0; axis < periodic; ++axis) fractional[axis] -= std::floor(fractional[axis]);
      model::TVector3 p;
      for (int axis = 0; axis < 3; ++axis) {
        if (axis < periodic) {
          p.x += fractional[axis] * cell[static_cast<std::size_t>(axis)].x;
          p.y += fractional[axis] * cell[static_cast<std::size_t>(axis)].y;
          p.z += fractional[axis] * cell[static_cast<std::size_t>(axis)].z;
        } else {
          p[axis] += fractional[axis];
        }
      }
      a.x = p.x;
      a.y = p.y;
      a.z = p.z;
    }
    m.cell.set = true;
    for (int axis = 0; axis < 3; ++axis) {
      const model::TVector3& v = cell[static_cast<std::size_t>(axis)];
      m.cell.vectors[static_cast<std::size_t>(axis)] = {v.x * unit, v.y * unit, v.z * unit};
      if (axis >= periodic) m.cell.periodic[static_cast<std::size_t>(axis)] = "f";
    }
  }
  for (MoleculeAtom& a : atoms) {
    a.x *= unit;
    a.y *= unit;
    a.z *= unit;
    m.atoms.push_back(a);
  }
  return m;
}

}  // namespace qm::nwchem
