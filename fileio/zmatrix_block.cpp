#include "fileio/zmatrix_block.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>

#include "model/element_table.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/run_time_text.h"

namespace fileio {

namespace {

// Blanks, tabs, commas and "=" all separate the fields of geometry and variable lines, except
// within the parameters of a Gaussian atom label ("C(Iso=13)", "O(Fragment=1,Spin=2)").
std::vector<std::string> tokens(const std::string& line) {
  std::string t = line;
  int depth = 0;
  for (char& c : t) {
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    if (c == '\t' || (depth == 0 && (c == ',' || c == '='))) c = ' ';
  }
  return splitFields(t);
}

bool isEndLine(const std::string& line) {
  const std::string t = model::LowerCase(model::Trim(line));
  return t == "$end" || t == "end" || t == "zend";
}

bool isSectionLine(const std::string& line) {
  std::string t = model::LowerCase(model::Trim(line));
  if (!t.empty() && t.back() == ':') t.pop_back();
  return t == "variables" || t == "constants";
}

bool isNumber(const std::string& text) {
  return model::IsRealNumber(text);
}

struct PendingValue {
  std::string text;
  int line = 0;
};

struct PendingRow {
  std::string symbol;
  int refs[3] = {0, 0, 0};
  PendingValue values[3];
  int fields = 0;  // 0: first atom, 1: bond, 2: angle, 3: dihedral
  int flag = 0;    // the second-angle flag, as ZmatrixRow has it
  int line = 0;
};

int elementOfLabel(const std::string& label) {
  int number = 0;
  if (model::TryStrToInt(label, number)) {
    if (number == -1) return 111;  // Gaussian's dummy atom
    if (number == -2) return 109;  // and its ghost atom
    // 0 for an element outside the table; the atom then keeps its label as its symbol.
    return number > 0 && number < model::nel ? number : 0;
  }
  // Gaussian labels add a number or a fragment ("C1", "C(Fragment=1)").
  std::string symbol = label.substr(0, label.find('('));
  return elementOfSymbol(symbol);
}

// The atom at `bond` from b, at `angle` to c and at the second angle (the row's dihedral field)
// to d, both about b; on the side of the plane b, c, d that the flag names.
void placeBySecondAngle(const ZmatrixRow& r, const MoleculeAtom& b, const MoleculeAtom& c,
                        const MoleculeAtom& d, MoleculeAtom& a) {
  constexpr double kDegree = std::numbers::pi / 180.0;
  const auto unit = [](double x, double y, double z) {
    const double l = std::sqrt(x * x + y * y + z * z);
    return std::array<double, 3>{x / l, y / l, z / l};
  };
  const std::array<double, 3> e1 = unit(c.x - b.x, c.y - b.y, c.z - b.z);
  const std::array<double, 3> e2 = unit(d.x - b.x, d.y - b.y, d.z - b.z);
  const double g = e1[0] * e2[0] + e1[1] * e2[1] + e1[2] * e2[2];
  const double ca = std::cos(r.angle * kDegree), cb = std::cos(r.dihedral * kDegree);
  // u = p e1 + q e2 + s n: its cosines with e1 and e2 are the two angles', n is normal to both.
  const double det = 1 - g * g;
  const double p = det > 1e-12 ? (ca - g * cb) / det : ca,
               q = det > 1e-12 ? (cb - g * ca) / det : 0;
  const double s2 = 1 - (p * p + q * q + 2 * p * q * g);
  const double s = (r.flag > 0 ? 1 : -1) * std::sqrt(std::max(0.0, s2));
  std::array<double, 3> n = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
  const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (double& v : n) v = ln > 1e-12 ? v / ln : 0;
  a.x = b.x + r.bond * (p * e1[0] + q * e2[0] + s * n[0]);
  a.y = b.y + r.bond * (p * e1[1] + q * e2[1] + s * n[1]);
  a.z = b.z + r.bond * (p * e1[2] + q * e2[2] + s * n[2]);
}

}  // namespace

void zmatrixToCartesian(const std::vector<ZmatrixRow>& rows, std::vector<MoleculeAtom>& atoms) {
  constexpr double kDegree = std::numbers::pi / 180.0;
  for (std::size_t i = 0; i < rows.size() && i < atoms.size(); ++i) {
    const ZmatrixRow& r = rows[i];
    MoleculeAtom& a = atoms[i];
    if (i == 0) {
      a.x = a.y = a.z = 0;
      continue;
    }
    // References are atom numbers counted from 1. Atom 2 lies along x from its reference.
    const MoleculeAtom& b = atoms[static_cast<std::size_t>(r.na - 1)];
    if (i == 1) {
      a.x = b.x + r.bond;
      a.y = b.y;
      a.z = b.z;
      continue;
    }
    const MoleculeAtom& c = atoms[static_cast<std::size_t>(r.nb - 1)];
    if (i >= 3 && r.nc > 0 && r.flag != 0) {
      placeBySecondAngle(r, b, c, atoms[static_cast<std::size_t>(r.nc - 1)], a);
      continue;
    }
    // The third reference of atom 3 is not given: any point off the b-c line fixes the plane.
    double dx, dy, dz;
    if (i == 2 || r.nc == 0) {
      dx = c.x + 0.0;
      dy = c.y + 1.0;
      dz = c.z;
      if (std::abs(b.x - c.x) < 1e-12 && std::abs(b.z - c.z) < 1e-12) dx += 1.0;
    } else {
      const MoleculeAtom& d = atoms[static_cast<std::size_t>(r.nc - 1)];
      dx = d.x;
      dy = d.y;
      dz = d.z;
    }
    // Natural extension reference frame: bc along the bond, n normal to the plane b, c, d.
    double bcx = b.x - c.x, bcy = b.y - c.y, bcz = b.z - c.z;
    const double lbc = std::sqrt(bcx * bcx + bcy * bcy + bcz * bcz);
    bcx /= lbc;
    bcy /= lbc;
    bcz /= lbc;
    const double cdx = c.x - dx, cdy = c.y - dy, cdz = c.z - dz;
    double nx = cdy * bcz - cdz * bcy, ny = cdz * bcx - cdx * bcz, nz = cdx * bcy - cdy * bcx;
    double ln = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (ln < 1e-12) {
      // Collinear references: any normal will do.
      nx = -bcy;
      ny = bcx;
      nz = 0;
      ln = std::sqrt(nx * nx + ny * ny);
      if (ln < 1e-12) {
        nx = 0;
        ny = -bcz;
        nz = bcy;
        ln = std::sqrt(ny * ny + nz * nz);
      }
    }
    nx /= ln;
    ny /= ln;
    nz /= ln;
    const double mx = ny * bcz - nz * bcy, my = nz * bcx - nx * bcz, mz = nx * bcy - ny * bcx;
    const double theta = r.angle * kDegree;
    const double phi = (i == 2 || r.nc == 0 ? 0.0 : r.dihedral) * kDegree;
    const double d2x = -r.bond * std::cos(theta);
    const double d2y = r.bond * std::sin(theta) * std::cos(phi);
    const double d2z = r.bond * std::sin(theta) * std::sin(phi);
    a.x = b.x + d2x * bcx + d2y * mx + d2z * nx;
    a.y = b.y + d2x * bcy + d2y * my + d2z * ny;
    a.z = b.z + d2x * bcz + d2y * mz + d2z * nz;
  }
}

void readzmt(LineSource& in, MoleculeData& m, int mode, ZmatrixStop* stop) {
  std::vector<PendingRow> rows;
  std::vector<MoleculeAtom> cartesian;
  bool isZmatrix = false, needsVariables = false;
  std::map<std::string, double> variables;
  std::string line;
  bool more = in.next(line);
  // The atoms.
  for (; more; more = in.next(line)) {
    if (model::Trim(line).empty() || isEndLine(line) || isSectionLine(line)) break;
    const std::vector<std::string> f = tokens(line);
    // A line of separators only ("=", ",,") has no fields although it is not blank.
    if (f.empty()) in.fail("an atom line", quotedText(line));
    PendingRow row;
    row.symbol = f[0];
    row.line = in.line();
    // "label x y z", or "label n x y z" with Gaussian's freeze flag before the coordinates.
    const bool cartesianLine = (f.size() == 4 && isNumber(f[1]) && isNumber(f[2]) &&
                                isNumber(f[3]) && !(rows.size() >= 2 && model::IsInteger(f[1]))) ||
                               (f.size() == 5 && model::IsInteger(f[1]) && isNumber(f[2]) &&
                                isNumber(f[3]) && isNumber(f[4]));
    if (cartesianLine && !isZmatrix) {
      const std::size_t k = f.size() == 5 ? 2 : 1;
      MoleculeAtom a;
      a.element = elementOfLabel(f[0]);
      a.symbol = a.element > 0 ? model::ElementSymbol[a.element] : f[0];
      a.x = in.real(f[k], "an x coordinate");
      a.y = in.real(f[k + 1], "a y coordinate");
      a.z = in.real(f[k + 2], "a z coordinate");
      cartesian.push_back(a);
      continue;
    }
    // Cartesian and Z-matrix lines cannot be mixed in one geometry.
    if (!cartesian.empty()) in.fail("a Cartesian atom line", quotedText(line));
    isZmatrix = true;
    const std::size_t index = rows.size();
    // Atom 1 has its label only, atom 2 a bond as well, atom 3 an angle too, and from atom 4 on a
    // dihedral: 1, 3, 5 and 7 fields.
    const std::size_t wanted = index == 0 ? 1 : index == 1 ? 3 : index == 2 ? 5 : 7;
    if (f.size() < wanted)
      in.fail(std::to_string(wanted) + " fields of a Z-matrix line", quotedText(line));
    row.fields = static_cast<int>((wanted - 1) / 2);
    for (int k = 0; k < row.fields; ++k) {
      const std::string& ref = f[1 + 2 * static_cast<std::size_t>(k)];
      int refAtom = 0;
      if (!model::TryStrToInt(ref, refAtom)) {
        // A reference by label ("C1") names the earlier atom of that label.
        for (std::size_t j = 0; j < rows.size(); ++j)
          if (rows[j].symbol == ref) refAtom = static_cast<int>(j) + 1;
      }
      if (refAtom < 1 || refAtom > static_cast<int>(index))
        in.fail("an earlier atom as reference", quotedText(ref));
      row.refs[k] = refAtom;
      row.values[k] = PendingValue{f[2 + 2 * static_cast<std::size_t>(k)], in.line()};
      if (!isNumber(row.values[k].text)) needsVariables = true;
    }
    // An eighth field of 1 or -1 makes the third value a second bond angle (Gaussian and NWChem
    // alike); 0 keeps it a dihedral.
    if (row.fields == 3 && f.size() >= 8 && model::IsInteger(f[7])) {
      row.flag = model::StrToInt(f[7]);
      if (row.flag < -1 || row.flag > 1)
        in.fail("a second-angle flag of -1, 0 or 1", quotedText(f[7]));
    }
    rows.push_back(row);
  }
  // The variables, after a blank line or a section line.
  const bool sectionFollows = more && isSectionLine(line);
  // A Z-matrix of numbers only needs no variables, and the blank line then ends the geometry.
  if (more && !isEndLine(line) && (needsVariables || sectionFollows)) {
    for (more = in.next(line); more; more = in.next(line)) {
      if (isSectionLine(line)) continue;
      if (model::Trim(line).empty() || isEndLine(line)) break;
      const std::vector<std::string> f = tokens(line);
      if (f.size() < 2) in.fail("a variable name and value", quotedText(line));
      variables[f[0]] = in.real(f[1], "a variable value");
    }
  }
  if (stop != nullptr)
    *stop = !more                 ? ZmatrixStop::EndOfFile
            : isEndLine(line)     ? ZmatrixStop::EndLine
            : isSectionLine(line) ? ZmatrixStop::SectionLine
                                  : ZmatrixStop::BlankLine;
  // Any other mode only reads past the block.
  if (mode != 1) return;
  if (!isZmatrix) {
    for (MoleculeAtom& a : cartesian) m.atoms.push_back(a);
    return;
  }
  const auto value = [&](const PendingValue& v) {
    if (isNumber(v.text)) return model::StrToFloatDot(v.text);
    std::string name = v.text;
    double sign = 1;
    // "-R1" is the variable R1 negated, as Gaussian allows.
    if (!name.empty() && (name[0] == '-' || name[0] == '+')) {
      if (name[0] == '-') sign = -1;
      name.erase(0, 1);
    }
    const auto it = variables.find(name);
    if (it == variables.end())
      throw model::ParseError::expected(in.path(), v.line, "a defined variable",
                                        quotedText(v.text));
    return sign * it->second;
  };
  std::vector<ZmatrixRow> internal;
  std::vector<MoleculeAtom> atoms;
  for (const PendingRow& r : rows) {
    ZmatrixRow z;
    z.na = r.refs[0];
    z.nb = r.refs[1];
    z.nc = r.refs[2];
    if (r.fields > 0) z.bond = value(r.values[0]);
    if (r.fields > 1) z.angle = value(r.values[1]);
    if (r.fields > 2) z.dihedral = value(r.values[2]);
    z.flag = r.flag;
    internal.push_back(z);
    MoleculeAtom a;
    a.element = elementOfLabel(r.symbol);
    a.symbol = a.element > 0 ? model::ElementSymbol[a.element] : r.symbol;
    atoms.push_back(a);
  }
  zmatrixToCartesian(internal, atoms);
  for (MoleculeAtom& a : atoms) m.atoms.push_back(a);
}

}  // namespace fileio
