#include "tools/polymer/dl_dreiding_lib.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>

#include "tools/polymer/console.h"
#include "tools/polymer/dl_atom.h"
#include "tools/polymer/text_utilities.h"

namespace polymer {
namespace {

// DREIDING names of the type codes −1 … 37 (index = code + 1). An empty name has no
// entries of its own; such codes get parameters only through X entries.
constexpr std::array<const char*, 39> kNames{
    "X",    "H_",  "H___A", "H___b", "C_34", "C_33", "C_32", "C_31", "C_3", "C_22",
    "C_21", "C_2", "C_11",  "C_1",   "C_R2", "C_R1", "C_R",  "N_3",  "N_2", "N_1",
    "N_R",  "N_2", "N_2",   "O_3",   "O_2",  "P_3",  "S_3",  "",     "S_3", "",
    "Na",   "",    "",      "Ca",    "F_",   "Cl",   "Br",   "I_",   "Si3"};

struct Tables {
  bool loaded = false;
  std::vector<DreidingAtom> atoms;
  std::vector<DreidingBond> bonds;
  std::vector<DreidingAngle> angles;
  std::vector<DreidingDihedral> dihedrals;
  std::vector<DreidingImproper> impropers;
};

Tables& tables() {
  static Tables instance;
  return instance;
}

enum class Section { None, Element, Bond, Angle, Torsion, Epsilon, Inversion };

bool has(const std::string& line, const char* phrase) {
  return line.find(phrase) != std::string::npos;
}

class LibraryParser {
 public:
  explicit LibraryParser(Tables& target) : m_tables(target) {
    // Several codes share a name (three "N_2", two "S_3"), so one library line fills all of them.
    for (int code = -1; code <= kLastAtomType; ++code) m_codes[kNames[code + 1]].push_back(code);
  }

  void line(const std::string& text);

 private:
  // A header line switches the section; returns false for a data line.
  bool header(const std::string& text);
  const std::vector<int>& codes(const std::string& name) const {
    static const std::vector<int> none;
    const auto found = m_codes.find(name);
    return found == m_codes.end() ? none : found->second;
  }
  void torsion(const std::vector<std::string>& fields);

  Tables& m_tables;
  std::map<std::string, std::vector<int>> m_codes;
  Section m_section = Section::None;
  int m_bondOrder = -1;
};

bool LibraryParser::header(const std::string& text) {
  if (has(text, "element")) {
    m_section = Section::Element;
  } else if (has(text, "harmonic bond kcal")) {
    m_section = Section::Bond;
  } else if (has(text, "three-body bond kcal")) {
    m_section = Section::Angle;
  } else if (has(text, "torsion bond kcal dreiding")) {
    // Bond orders as TDLBond codes them: 0 single, 1 double, 4 resonant.
    if (has(text, "single")) m_bondOrder = 0;
    if (has(text, "double")) m_bondOrder = 1;
    if (has(text, "resonant")) m_bondOrder = 4;
    m_section = has(text, "exocyclic") ? Section::None : Section::Torsion;
  } else if (has(text, "epsilon kcal")) {
    m_section = Section::Epsilon;
  } else if (has(text, "lennard epsilon 12 6 kcal x13 geometric all")) {
    // Only the per-type epsilons are read; the pair table under this header is not.
    m_section = Section::None;
  } else if (has(text, "inversion bond kcal only3") ||
             has(text, "inversion squared bond kcal only3")) {
    m_section = Section::Inversion;
  } else if (has(text, "end")) {
    m_section = Section::None;
  } else {
    return false;
  }
  return true;
}

void LibraryParser::torsion(const std::vector<std::string>& fields) {
  const int centre1 = TDLDreidingLib::GetAtomType(fields[1]);
  const int centre2 = TDLDreidingLib::GetAtomType(fields[2]);
  // A wildcard centre has no hybridisation to count its torsions by, so such a line
  // cannot be scaled and is left out like an unknown name.
  if (centre1 < 0 || centre2 < 0) return;
  // DREIDING spreads a barrier over all torsions about the central bond: (bonds at j − 1) × (bonds
  // at k − 1).
  const int torsions = (TDLAtom::GetBondNum(centre1) - 1) * (TDLAtom::GetBondNum(centre2) - 1);
  if (torsions < 1) return;
  // A barrier may be written as the fraction "1/2".
  const double barrier = fields[4] == "1/2" ? 0.5 : StringToDouble(fields[4]);
  const int n = StringToInt(fields[5]);
  const int p = static_cast<int>(std::trunc(StringToDouble(fields[6])));
  // DREIDING's torsion goes as 1 - cos n(phi - phi0); the charmm form 1 + cos(n phi - d) is the
  // same with d = n phi0 + 180, kept here in (-360, 0].
  int d = (std::abs(p * n) + 180) % 360;
  if (d > 0) d -= 360;
  for (int a : codes(fields[0]))
    for (int b : codes(fields[1]))
      for (int c : codes(fields[2]))
        for (int e : codes(fields[3]))
          m_tables.dihedrals.push_back({a, b, c, e, m_bondOrder, barrier / torsions, -n, d, 0.0});
}

void LibraryParser::line(const std::string& text) {
  if (header(text)) return;
  const std::vector<std::string> fields = Split(text, " ");
  switch (m_section) {
    case Section::None:
      break;
    case Section::Element:
      // Of the element section only the mass lines are needed.
      if (fields.size() < 3 || fields[0] != "mass") break;
      // Epsilon and sigma are filled in later, from the epsilon section.
      for (int code : codes(fields[1]))
        m_tables.atoms.push_back({code, StringToDouble(fields[2]), 0.0, 0.0});
      break;
    case Section::Bond:
      if (fields.size() < 4) break;
      // The library gives k in E = ½k(r − r₀)²; LAMMPS's harmonic bond wants K = k/2.
      for (int a : codes(fields[0]))
        for (int b : codes(fields[1]))
          m_tables.bonds.push_back(
              {a, b, StringToDouble(fields[2]) * 0.5, StringToDouble(fields[3])});
      break;
    case Section::Angle:
      if (fields.size() < 5) break;
      // Halved for the same reason as the bond constants.
      for (int end1 : codes(fields[1]))
        for (int centre : codes(fields[0]))
          for (int end2 : codes(fields[2]))
            m_tables.angles.push_back(
                {end1, centre, end2, StringToDouble(fields[3]) * 0.5, StringToDouble(fields[4])});
      break;
    case Section::Torsion:
      if (fields.size() >= 7) torsion(fields);
      break;
    case Section::Inversion: {
      if (fields.size() < 5) break;
      // Halved for the same reason as the bond constants.
      const double k = StringToDouble(fields[4]) * 0.5;
      const double chi0 = fields.size() > 5 ? StringToDouble(fields[5]) : 0.0;
      for (int a : codes(fields[0]))
        for (int b : codes(fields[1]))
          for (int c : codes(fields[2]))
            for (int e : codes(fields[3])) m_tables.impropers.push_back({a, b, c, e, k, chi0});
      break;
    }
    case Section::Epsilon: {
      if (fields.size() < 3) break;
      const double epsilon = StringToDouble(fields[1]);
      // 2^(-1/6): the library gives r₀, the distance of the minimum; LAMMPS's lj/cut wants σ.
      const double sigma = StringToDouble(fields[2]) * 0.8908987181403393;
      // Only types that have a mass line get van der Waals parameters.
      for (int code : codes(fields[0]))
        for (DreidingAtom& atom : m_tables.atoms)
          if (atom.type == code) {
            atom.epsilon = epsilon;
            atom.sigma = sigma;
          }
      break;
    }
  }
}

bool matches(int field, int query) {
  return field == -1 || field == query;
}

std::string name(int type) {
  return TDLDreidingLib::GetAtomStr(type);
}

}  // namespace

void TDLDreidingLib::loadFromStream(std::istream& in) {
  Tables& target = tables();
  // A reload starts from empty tables, so no entry is listed twice.
  target = Tables{};
  LibraryParser parser(target);
  std::string text;
  while (std::getline(in, text)) {
    // Library files edited on Windows keep their CR before the LF.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    parser.line(text);
  }
  target.loaded = true;
}

bool TDLDreidingLib::loadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  loadFromStream(in);
  return true;
}

void TDLDreidingLib::unload() {
  tables() = Tables{};
}

void TDLDreidingLib::Load() {
  if (tables().loaded) return;
  // The working folder first, so a user's own library wins over the one shipped.
  if (loadFromFile("dreiding.lib.txt")) return;
  if (loadFromFile(GetModuleDir() + "dreiding.lib.txt")) return;
  throw FatalError("Failed to open dreiding.lib.txt");
}

std::string TDLDreidingLib::GetAtomStr(int type) {
  if (type < -1 || type > kLastAtomType)
    throw FatalError("Error : Invalid atom type in TDLDreidingLib::GetAtomStr().");
  return kNames[type + 1];
}

int TDLDreidingLib::GetAtomType(const std::string& dreidingName) {
  // -2: no such name, since -1 is already the wildcard X.
  if (dreidingName.empty()) return -2;
  for (int code = -1; code <= kLastAtomType; ++code)
    if (dreidingName == kNames[code + 1]) return code;
  return -2;
}

std::string TDLDreidingLib::GetBondStr(int bondType) {
  switch (bondType) {
    case 0:
    case 3:
      return "single";
    case 1:
      return "double";
    case 2:
      return "triple";
    case 4:
      return "resonant";
    default:
      throw FatalError("Error : Invalid bond type in TDLDreidingLib::GetBondStr().");
  }
}

int TDLDreidingLib::FindAtom(int type) {
  Load();
  const auto& list = tables().atoms;
  // First match wins, so the library lists specific lines before their X lines.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (matches(list[i].type, type)) return static_cast<int>(i);
  throw FatalError("Error : atom mass " + name(type) + " not found in dreiding.lib.txt .");
}

int TDLDreidingLib::FindBond(int type1, int type2) {
  Load();
  const auto& list = tables().bonds;
  // Either order of the two atoms matches; the first line that fits wins.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const DreidingBond& b = list[i];
    if ((matches(b.type1, type1) && matches(b.type2, type2)) ||
        (matches(b.type1, type2) && matches(b.type2, type1)))
      return static_cast<int>(i);
  }
  throw FatalError("Error : bond coefficients for " + name(type1) + " " + name(type2) +
                   " not found in dreiding.lib.txt .");
}

int TDLDreidingLib::FindAngle(int end1, int centre, int end2) {
  Load();
  const auto& list = tables().angles;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const DreidingAngle& a = list[i];
    // The centre must match; the ends may come in either order.
    if (!matches(a.centre, centre)) continue;
    if ((matches(a.end1, end1) && matches(a.end2, end2)) ||
        (matches(a.end1, end2) && matches(a.end2, end1)))
      return static_cast<int>(i);
  }
  throw FatalError("Error : angle coefficients for " + name(end1) + " " + name(centre) + " " +
                   name(end2) + " not found in dreiding.lib.txt .");
}

int TDLDreidingLib::FindDihedral(int type1, int type2, int type3, int type4, int bondType) {
  Load();
  const auto& list = tables().dihedrals;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const DreidingDihedral& d = list[i];
    // A torsion entry belongs to one order of the central bond.
    if (d.bondOrder != bondType) continue;
    const bool forward = matches(d.type1, type1) && matches(d.type2, type2) &&
                         matches(d.type3, type3) && matches(d.type4, type4);
    const bool backward = matches(d.type1, type4) && matches(d.type2, type3) &&
                          matches(d.type3, type2) && matches(d.type4, type1);
    if (forward || backward) return static_cast<int>(i);
  }
  // Unlike bonds and angles, no match is not an error here: -1 tells the caller.
  return -1;
}

int TDLDreidingLib::FindImproper(int centre, int type2, int type3, int type4) {
  Load();
  const std::array<std::array<int, 3>, 6> orders{{{type2, type3, type4},
                                                  {type2, type4, type3},
                                                  {type3, type2, type4},
                                                  {type3, type4, type2},
                                                  {type4, type2, type3},
                                                  {type4, type3, type2}}};
  const auto& list = tables().impropers;
  // Any order of the three outer atoms matches around the centre.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const DreidingImproper& entry = list[i];
    if (!matches(entry.type1, centre)) continue;
    for (const auto& order : orders)
      if (matches(entry.type2, order[0]) && matches(entry.type3, order[1]) &&
          matches(entry.type4, order[2]))
        return static_cast<int>(i);
  }
  return -1;
}

const std::vector<DreidingAtom>& TDLDreidingLib::atoms() {
  Load();
  return tables().atoms;
}
const std::vector<DreidingBond>& TDLDreidingLib::bonds() {
  Load();
  return tables().bonds;
}
const std::vector<DreidingAngle>& TDLDreidingLib::angles() {
  Load();
  return tables().angles;
}
const std::vector<DreidingDihedral>& TDLDreidingLib::dihedrals() {
  Load();
  return tables().dihedrals;
}
const std::vector<DreidingImproper>& TDLDreidingLib::impropers() {
  Load();
  return tables().impropers;
}

}  // namespace polymer
