#include "model/store_molecules.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

#include "model/debug_log.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"

namespace model {

namespace {

int findRoot(std::vector<int>& parent, int i) {
  // Path halving: each step points a node at its grandparent, so later finds are short.
  while (parent[static_cast<std::size_t>(i)] != i) {
    parent[static_cast<std::size_t>(i)] =
        parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
    i = parent[static_cast<std::size_t>(i)];
  }
  return i;
}

}  // namespace

void SplitIntoMolecules() {
  MoleculeStore& s = Store();
  // Union-find over the bonds, 1-based like the atoms.
  std::vector<int> parent(static_cast<std::size_t>(s.AtomCount) + 1);
  std::iota(parent.begin(), parent.end(), 0);
  for (int k = 1; k <= s.BondCount; ++k) {
    const int a = findRoot(parent, s.BondAtom1[k]), b = findRoot(parent, s.BondAtom2[k]);
    // The lower root wins, so each molecule's root is its lowest atom.
    if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
  }
  std::vector<int> number(static_cast<std::size_t>(s.AtomCount) + 1, 0);
  s.nmols = 0;
  // Molecules are numbered in the order of their lowest atoms.
  for (int i = 1; i <= s.AtomCount; ++i) {
    const int root = findRoot(parent, i);
    if (number[static_cast<std::size_t>(root)] == 0)
      number[static_cast<std::size_t>(root)] = ++s.nmols;
    s.AtomMolecule[i] = number[static_cast<std::size_t>(root)];
  }
}

int CountMolecules() {
  SplitIntoMolecules();
  return Store().nmols;
}

int MarkGroup(int stop, int start) {
  MoleculeStore& s = Store();
  int marked = 0;
  for (int i = 1; i <= s.AtomCount; ++i) {
    // Marked atoms, when there are any, are the group; the flood from `start` is the fallback.
    s.AtomWork[i] = s.AtomMark[i];
    if (s.AtomMark[i] == 1) ++marked;
  }
  if (marked > 0) {
    s.MarkedCount = marked;
    return 1;
  }
  for (int i = 1; i <= s.AtomCount; ++i) s.AtomWork[i] = 0;
  if (start < 1 || start > s.AtomCount) {
    s.MarkedCount = 0;
    return 0;
  }
  s.AtomWork[start] = 1;
  bool added = true;
  // Flood over the bonds until nothing is added; `stop` is never entered, so it cuts the group off
  // there.
  while (added) {
    added = false;
    for (int k = 1; k <= s.BondCount; ++k) {
      // Type 5 is a drawn link, not a bond.
      if (s.BondType[k] == 5) continue;
      const int a = s.BondAtom1[k], b = s.BondAtom2[k];
      if (s.AtomWork[a] == 1 && s.AtomWork[b] == 0 && b != stop) {
        s.AtomWork[b] = 1;
        added = true;
      } else if (s.AtomWork[b] == 1 && s.AtomWork[a] == 0 && a != stop) {
        s.AtomWork[a] = 1;
        added = true;
      }
    }
  }
  s.MarkedCount = 0;
  for (int i = 1; i <= s.AtomCount; ++i) s.MarkedCount += s.AtomWork[i];
  return 0;
}

void MarkAtomsInRect(double x1, double y1, double x2, double y2, const ScreenProjection& project) {
  MoleculeStore& s = Store();
  const double left = std::min(x1, x2), right = std::max(x1, x2);
  const double top = std::min(y1, y2), bottom = std::max(y1, y2);
  int last = s.AtomCount;
  // The dipole arrow's two atoms are no part of the molecule.
  if (s.DipoleArrowShown == 1 && s.dipoleArrowAppended) last -= 2;
  for (int i = 1; i <= last; ++i) {
    // X and Y are the viewer's axis and dummy atoms; they are never marked.
    if (s.AtomSymbol[i] == "X" || s.AtomSymbol[i] == "Y") continue;
    double x = 0, y = 0;
    project(i, x, y);
    // Screen y runs down, so top is the smaller value.
    if (x > left && x < right && y > top && y < bottom) s.AtomMark[i] = 1;
  }
}

namespace {

std::string symbolOfElement(int element) {
  // Element 0, or one the table has no symbol for, counts as X (a dummy) in a formula.
  return element > 0 && element <= kLastElementIndex && !ElementSymbol[element].empty()
             ? ElementSymbol[element]
             : std::string("X");
}

std::string logNumber(double value) {
  // Log numbers always take a point, whatever the locale, so one log reads like another.
  return FloatToStrDot(value);
}

}  // namespace

std::string moleculeFormula(int molecule) {
  const MoleculeStore& s = Store();
  std::map<std::string, int> counts;
  // moleculeAtomCount: cell corners and the dipole arrow belong to no formula.
  for (int i = 1; i <= moleculeAtomCount(); ++i)
    if (s.AtomMolecule[i] == molecule) ++counts[symbolOfElement(s.AtomElement[i])];
  std::string out;
  const auto take = [&](const std::string& symbol) {
    const auto found = counts.find(symbol);
    if (found == counts.end()) return;
    out += symbol + (found->second > 1 ? std::to_string(found->second) : "");
    counts.erase(found);
  };
  // Hill order: C, then H, then the rest alphabetically; without carbon all alphabetically.
  if (counts.count("C")) {
    take("C");
    take("H");
  }
  // std::map keeps the rest sorted by symbol.
  for (const auto& [symbol, count] : counts)
    out += symbol + (count > 1 ? std::to_string(count) : "");
  return out;
}

std::vector<double> SumMoleculeMasses() {
  const MoleculeStore& s = Store();
  std::vector<double> mass(static_cast<std::size_t>(s.nmols) + 1, 0.0);
  for (int i = 1; i <= moleculeAtomCount(); ++i) {
    const int m = s.AtomMolecule[i], e = s.AtomElement[i];
    // An element number outside the table (a damaged read) adds no mass rather than reading
    // past it.
    if (m >= 1 && m <= s.nmols && e >= 0 && e <= kLastElementIndex)
      mass[static_cast<std::size_t>(m)] += ElementMass[e];
  }
  for (int m = 1; m <= s.nmols; ++m)
    WriteDebugLog("molecule " + std::to_string(m) + " mass " +
                  logNumber(mass[static_cast<std::size_t>(m)]));
  return mass;
}

std::vector<int> ClassifyMolecules() {
  const MoleculeStore& s = Store();
  std::vector<int> kind(static_cast<std::size_t>(s.nmols) + 1, 0);
  std::map<std::string, int> kinds;
  for (int m = 1; m <= s.nmols; ++m) {
    const std::string formula = moleculeFormula(m);
    // Molecules with the same formula are one kind; kinds are numbered as first met.
    const auto found = kinds.emplace(formula, static_cast<int>(kinds.size()) + 1).first;
    kind[static_cast<std::size_t>(m)] = found->second;
    WriteDebugLog("molecule " + std::to_string(m) + " kind " + std::to_string(found->second) + " " +
                  formula);
  }
  return kind;
}

std::vector<TVector3> CalcMoleculeCentroids() {
  const MoleculeStore& s = Store();
  std::vector<TVector3> centre(static_cast<std::size_t>(s.nmols) + 1);
  std::vector<int> count(static_cast<std::size_t>(s.nmols) + 1, 0);
  for (int i = 1; i <= moleculeAtomCount(); ++i) {
    const int m = s.AtomMolecule[i];
    if (m < 1 || m > s.nmols) continue;
    centre[static_cast<std::size_t>(m)] += TVector3{s.AtomX[i], s.AtomY[i], s.AtomZ[i]};
    ++count[static_cast<std::size_t>(m)];
  }
  for (int m = 1; m <= s.nmols; ++m) {
    TVector3& c = centre[static_cast<std::size_t>(m)];
    if (count[static_cast<std::size_t>(m)] > 0) c /= count[static_cast<std::size_t>(m)];
    WriteDebugLog("molecule " + std::to_string(m) + " centre " + logNumber(c.x) + " " +
                  logNumber(c.y) + " " + logNumber(c.z));
  }
  return centre;
}

void ListMolecules() {
  const MoleculeStore& s = Store();
  std::vector<int> atoms(static_cast<std::size_t>(s.nmols) + 1, 0);
  std::vector<double> mass(static_cast<std::size_t>(s.nmols) + 1, 0.0);
  std::vector<TVector3> centre(static_cast<std::size_t>(s.nmols) + 1);
  // Counts, masses and centres in one pass over the atoms; only the formula walks them
  // again.
  for (int i = 1; i <= moleculeAtomCount(); ++i) {
    const int m = s.AtomMolecule[i], e = s.AtomElement[i];
    if (m < 1 || m > s.nmols) continue;
    ++atoms[static_cast<std::size_t>(m)];
    if (e >= 0 && e <= kLastElementIndex) mass[static_cast<std::size_t>(m)] += ElementMass[e];
    centre[static_cast<std::size_t>(m)] += TVector3{s.AtomX[i], s.AtomY[i], s.AtomZ[i]};
  }
  for (int m = 1; m <= s.nmols; ++m) {
    const auto k = static_cast<std::size_t>(m);
    const TVector3 c = atoms[k] > 0 ? centre[k] / atoms[k] : TVector3{};
    WriteDebugLog("molecule " + std::to_string(m) + " atoms " + std::to_string(atoms[k]) +
                  " mass " + logNumber(mass[k]) + " " + moleculeFormula(m) + " centre " +
                  logNumber(c.x) + " " + logNumber(c.y) + " " + logNumber(c.z));
  }
}

}  // namespace model
