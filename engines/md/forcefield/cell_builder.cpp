#include "engines/md/forcefield/cell_builder.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include "engines/md/cell/md_cell.h"
#include "fileio/mol2_format.h"
#include "fileio/text_fields.h"
#include "model/element_table.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/paths.h"

namespace forcefield {

namespace {

constexpr double kAvogadro = 6.0221413e23;

// Digits and symbols dropped, so an atom name such as "Cl12" or a type stem such as "N" of
// "N.am" is left as its element letters.
std::string lettersOnly(const std::string& text) {
  std::string out;
  for (char c : text)
    if (std::isalpha(static_cast<unsigned char>(c))) out += c;
  return out;
}

// The element table's symbol for a text without regard to case; "" when none.
std::string elementSymbol(const std::string& text) {
  if (text.empty()) return {};
  const int index = model::ElementIndexOf(text);
  return index >= 0 ? model::ElementSymbol[index] : std::string();
}

// -1 for a count that is not an integer, so a row left unreadable is told from a count of 0.
int countOrMinus(const std::string& text) {
  return model::StrToIntDef(text, -1);
}

}  // namespace

double numberOrMinus(const std::string& text) {
  // One routine tests and reads, so a text it takes is always read the same way: a test of its
  // own (a Fortran "0.5d0", a decimal comma) would pass texts the reading then throws on.
  double value = 0;
  return model::TryStrToFloat(model::ToDotDecimal(text), value) ? value : -1.0;
}

const std::vector<std::string>& WaterModelStrArray() {
  static const std::vector<std::string> models = {"SPC", "SPC/E", "TIP3P", "TIP4P", "TIP5P"};
  return models;
}

const std::vector<std::string>& BoxTypeStrArray() {
  static const std::vector<std::string> types = {"triclinic", "cubic", "dodecahedron",
                                                 "octahedron"};
  return types;
}

int GetWaterSiteCount(const std::string& model) {
  if (model == "SPC" || model == "SPC/E" || model == "TIP3P") return 3;
  if (model == "TIP4P") return 4;
  if (model == "TIP5P") return 5;
  return 1;
}

TMDMol readMol2Species(const std::string& path) {
  const std::string text = model::ReadFileBytes(path);
  TMDMol mol;
  mol.Filename = path;
  mol.Name = model::ExtractFileName(path);
  std::vector<std::string> symbols;
  bool inAtoms = false, inBonds = false;
  std::vector<std::array<int, 3>> bonds;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (const std::size_t semicolon = line.find(';'); semicolon != std::string::npos)
      line.erase(semicolon);
    // Every other section ends the atoms: Open Babel writes UNITY_ATOM_ATTR (the formal
    // charges) between ATOM and BOND, and an ion's file may have no BOND section at all.
    if (line.find("@<TRIPOS>") != std::string::npos) {
      inAtoms = line.find("@<TRIPOS>ATOM") != std::string::npos;
      inBonds = line.find("@<TRIPOS>BOND") != std::string::npos;
      continue;
    }
    // Blanks, tabs and commas separate the fields.
    const std::vector<std::string> t = fileio::splitFields(line, true);
    if (inBonds && t.size() >= 4) {
      // A BOND line is id, first atom, second atom, type.
      bonds.push_back({countOrMinus(t[1]), countOrMinus(t[2]), fileio::mol2BondType(t[3])});
      continue;
    }
    if (!inAtoms || t.empty()) continue;
    // The SYBYL type names the element; names such as CA1 (an alpha carbon) or HG would read
    // as calcium and mercury.
    std::string symbol;
    if (t.size() >= 6) symbol = elementSymbol(lettersOnly(t[5].substr(0, t[5].find('.'))));
    if (symbol.empty() && t.size() >= 2) symbol = elementSymbol(lettersOnly(t[1]));
    if (!symbol.empty()) {
      symbols.push_back(symbol);
      const double mass = md::TMD::GetAtomMass(symbol);
      if (mass >= 0) mol.dMass += mass;
    }
    // The ninth field of an ATOM line is the partial charge.
    double charge = 0.0;
    if (t.size() < 9 || !model::TryStrToFloat(model::ToDotDecimal(t[8]), charge)) charge = 0.0;
    mol.dCharge.Add(charge);
  }
  // One site per ATOM line, counted by the charges kept for them.
  mol.Nsite = std::to_string(mol.dCharge.GetCount());
  // A bond to an atom the file does not have, or from an atom to itself, is dropped.
  for (const std::array<int, 3>& b : bonds)
    if (b[0] >= 1 && b[1] >= 1 && b[0] <= mol.dCharge.GetCount() &&
        b[1] <= mol.dCharge.GetCount() && b[0] != b[1])
      mol.bonds.push_back(b);
  mol.Composition = model::GetMolFormulaOfList(symbols);
  return mol;
}

TMDMol soluteSpecies(const fileio::MoleculeData& m) {
  TMDMol mol;
  mol.Name = "[SOLUTE]";
  mol.Nmol = "1";
  mol.Nsite = std::to_string(m.atoms.size());
  std::vector<std::string> symbols;
  // An element outside the table (a dummy) adds no mass.
  for (const fileio::MoleculeAtom& a : m.atoms) {
    symbols.push_back(a.symbol);
    const int e = a.element;
    if (e >= 0 && e <= model::kLastElementIndex) mol.dMass += model::ElementMass[e];
  }
  mol.Composition = model::GetMolFormulaOfList(symbols);
  return mol;
}

TMDMol waterSpecies(const std::string& count) {
  TMDMol mol;
  mol.Name = "WATER";
  mol.Nmol = count;
  mol.Composition = "H2O";
  // Three atoms a molecule in the list; the script takes the chosen model's own site count, with
  // TIP4P's and TIP5P's virtual sites, from GetNsite.
  mol.Nsite = "3";
  // g/mol of H2O; the virtual sites carry no mass.
  mol.dMass = 18.01528;
  mol.bInsertRandom = true;
  return mol;
}

double GetTotalMass(const std::vector<TMDMol>& mols) {
  double total = 0;
  for (const TMDMol& m : mols) {
    const int n = countOrMinus(m.Nmol);
    if (n < 0) break;
    total += n * m.dMass;
  }
  return total;
}

double GetBoxVolume(const CellBuildSettings& s) {
  // The settings hold nm; the volume is in Å^3.
  const double a = numberOrMinus(s.strBoxA) * 10;
  // V = abc sqrt(1 - cos²α - cos²β - cos²γ + 2 cosα cosβ cosγ) for a triclinic box; a
  // negative radicand means the three angles cannot close a cell.
  double volume = 0;
  if (s.strBoxType == "triclinic") {
    const double b = numberOrMinus(s.strBoxB) * 10, c = numberOrMinus(s.strBoxC) * 10;
    const double alpha = numberOrMinus(s.strAnglesBC), beta = numberOrMinus(s.strAnglesCA),
                 gamma = numberOrMinus(s.strAnglesAB);
    if (a < 0 || b < 0 || c < 0 || alpha < 0 || beta < 0 || gamma < 0 || alpha > 180 ||
        beta > 180 || gamma > 180)
      return 0;
    const double deg = std::numbers::pi / 180;
    const double ca = std::cos(alpha * deg), cb = std::cos(beta * deg), cg = std::cos(gamma * deg);
    const double t = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
    if (t < 0) return 0;
    volume = std::sqrt(t) * a * b * c;
  } else {
    if (a < 0) return 0;
    double f = -1;
    // The other types are sized by one edge, as editconf takes them: a rhombic dodecahedron of
    // image distance a holds a³/√2, a truncated octahedron 4a³/(3√3).
    if (s.strBoxType == "cubic")
      f = 1;
    else if (s.strBoxType == "dodecahedron")
      f = std::sqrt(0.5);
    else if (s.strBoxType == "octahedron")
      f = 4 / std::sqrt(27.0);
    volume = f * a * a * a;
  }
  return volume > 0 ? volume : 0;
}

double GetMolarity(const TMDMol& mol, double volume) {
  const int n = countOrMinus(mol.Nmol);
  // Molecules per litre: 1 L is 1e27 Å^3.
  return n > 0 && volume > 0 ? 1e27 / volume * n / kAvogadro : 0;
}

double GetWeightPercent(const TMDMol& mol, double totalMass) {
  return totalMass > 0 ? countOrMinus(mol.Nmol) * mol.dMass / totalMass * 100 : 0;
}

double GetMoleFraction(const TMDMol& mol, const std::vector<TMDMol>& mols) {
  int sum = 0;
  for (const TMDMol& m : mols)
    if (const int n = countOrMinus(m.Nmol); n >= 0) sum += n;
  const int n = countOrMinus(mol.Nmol);
  return sum > 0 && n >= 0 ? static_cast<double>(n) / sum : 0;
}

model::TGroup<double> GetChargeList(const std::vector<TMDMol>& mols,
                                    const CellBuildSettings& settings,
                                    const std::vector<double>& soluteCharges) {
  model::TGroup<double> out;
  for (const TMDMol& m : mols) {
    const int n = model::StrToIntDef(m.Nmol, 0);
    for (int k = 0; k < n; ++k) {
      if (m.Name == "[SOLUTE]") {
        for (const double q : soluteCharges) out.Add(q);
      } else if (m.Name == "WATER") {
        // One place per site of the chosen model, virtual sites included, so the list stays in step
        // with the atoms the script writes.
        for (int j = 0; j < GetWaterSiteCount(settings.strWaterModel); ++j) out.Add(0.0);
      } else {
        for (int j = 0; j < m.dCharge.GetCount(); ++j) out.Add(m.dCharge.Item(j));
      }
    }
  }
  return out;
}

}  // namespace forcefield
