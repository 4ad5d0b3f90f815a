#include "model/store_molecules.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "model/molecule_store.h"

namespace model {

namespace {

int findRoot(std::vector<int>& parent, int i) {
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
  std::vector<int> parent(static_cast<std::size_t>(s.AtomCount) + 1);
  std::iota(parent.begin(), parent.end(), 0);
  for (int k = 1; k <= s.BondCount; ++k) {
    const int a = findRoot(parent, s.BondAtom1[k]), b = findRoot(parent, s.BondAtom2[k]);
    // The lower root wins, so each molecule's root is its lowest atom.
    if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
  }
  std::vector<int> number(static_cast<std::size_t>(s.AtomCount) + 1, 0);
  s.nmols = 0;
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
  while (added) {
    added = false;
    for (int k = 1; k <= s.BondCount; ++k) {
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
  if (s.DipoleArrowShown == 1 && s.dipoleArrowAppended) last -= 2;
  for (int i = 1; i <= last; ++i) {
    if (s.AtomSymbol[i] == "X" || s.AtomSymbol[i] == "Y") continue;
    double x = 0, y = 0;
    project(i, x, y);
    if (x > left && x < right && y > top && y < bottom) s.AtomMark[i] = 1;
  }
}

}  // namespace model
