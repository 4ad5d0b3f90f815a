#include "model/store_renumber.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <tuple>
#include <vector>

#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/undo_redo.h"
#include "model/vector3.h"
#include "model/zmatrix.h"

namespace model {

namespace {

TVector3 displayPosition(int i) {
  const MoleculeStore& s = Store();
  return TVector3{s.AtomX[i], s.AtomY[i], s.AtomZ[i]};
}

std::vector<int> identityMap(int n) {
  std::vector<int> map(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) map[static_cast<std::size_t>(i)] = i;
  return map;
}

// Whether every atom still refers only to earlier atoms once atom i has become map[i].
bool referencesStayEarlier(const std::vector<int>& map) {
  const MoleculeStore& s = Store();
  const auto to = [&](int i) { return map[static_cast<std::size_t>(i)]; };
  for (int i = 1; i <= s.AtomCount; ++i) {
    const int now = to(i);
    // Atom 1 needs no reference, atom 2 one, atom 3 two, and every later atom three; each must come
    // before it.
    const int needed = std::min(now - 1, 3);
    const int refs[] = {s.AtomNA[i], s.AtomNB[i], s.AtomNC[i]};
    for (int k = 0; k < needed; ++k)
      if (refs[k] < 1 || refs[k] > s.AtomCount || to(refs[k]) >= now) return false;
  }
  return true;
}

// Bond hops from the start atom over all bonds; -1 where it is not reached.
std::vector<int> bondDistances(int start, int n) {
  const MoleculeStore& s = Store();
  std::vector<std::vector<int>> neighbours(static_cast<std::size_t>(n) + 1);
  for (int k = 1; k <= s.BondCount; ++k) {
    const int a = s.BondAtom1[k], b = s.BondAtom2[k];
    if (a < 1 || b < 1 || a > n || b > n) continue;
    neighbours[static_cast<std::size_t>(a)].push_back(b);
    neighbours[static_cast<std::size_t>(b)].push_back(a);
  }
  std::vector<int> hops(static_cast<std::size_t>(n) + 1, -1);
  std::deque<int> queue{start};
  hops[static_cast<std::size_t>(start)] = 0;
  while (!queue.empty()) {
    const int a = queue.front();
    queue.pop_front();
    for (int b : neighbours[static_cast<std::size_t>(a)]) {
      int& h = hops[static_cast<std::size_t>(b)];
      if (h >= 0) continue;
      h = hops[static_cast<std::size_t>(a)] + 1;
      queue.push_back(b);
    }
  }
  return hops;
}

}  // namespace

int dummyElement() {
  const int i = ElementIndexOf("X");
  return i > 0 ? i : kFirstDummyElement;
}

Exchange ExchangeAtomNumbers(int holdConnectivity, int a, int b) {
  MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  const Exchange refused{false, "Unable to exchange numbers."};
  if (a < 1 || b < 1 || a > n || b > n) return refused;
  if (a == b) return {true, ""};
  std::vector<int> map = identityMap(s.AtomCount);
  std::swap(map[static_cast<std::size_t>(a)], map[static_cast<std::size_t>(b)]);
  if (holdConnectivity == 1 && !referencesStayEarlier(map)) return refused;
  PushUndo(0);
  permuteAtoms(map);
  // Otherwise the references are made anew for the new order.
  if (holdConnectivity != 1) RegenerateZmatrix();
  s.MoleculeChanged = 1;
  return {true, ""};
}

void ReorderAtomsFrom(int start) {
  MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  if (start < 1 || start > n) return;
  const std::vector<int> hops = bondDistances(start, n);
  const TVector3 origin = displayPosition(start);
  std::vector<int> order;
  for (int i = 1; i <= n; ++i) order.push_back(i);
  const auto key = [&](int i) {
    const int h = hops[static_cast<std::size_t>(i)];
    // Atoms not reached (other molecules) go last; equal hops are ordered by distance, then by the
    // old number.
    return std::make_tuple(h < 0 ? std::numeric_limits<int>::max() : h,
                           (displayPosition(i) - origin).Norm(), i);
  };
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return key(x) < key(y); });
  std::vector<int> map = identityMap(s.AtomCount);
  for (std::size_t k = 0; k < order.size(); ++k)
    map[static_cast<std::size_t>(order[k])] = static_cast<int>(k) + 1;
  permuteAtoms(map);
  RegenerateZmatrix();
}

void MoveLastAtomTo(int index, int offset) {
  const MoleculeStore& s = Store();
  const int last = moleculeAtomCount();
  const int target = index + offset;
  if (last < 2 || target < 1 || target >= last) return;
  std::vector<int> map = identityMap(s.AtomCount);
  for (int i = target; i < last; ++i) map[static_cast<std::size_t>(i)] = i + 1;
  map[static_cast<std::size_t>(last)] = target;
  permuteAtoms(map);
}

bool InsertDummyAtom() {
  MoleculeStore& s = Store();
  // CurAtomIndex is the selected list line, counted from 0 as everywhere in the store.
  const int selected = s.CurAtomIndex + 1;
  const int n = moleculeAtomCount();
  if (selected < 1 || selected > n) return false;
  PushUndo(0);

  // At right angles to the first bond (or to the reference atom's direction), so that the
  // dummy can define a linear arrangement's dihedral.
  const TVector3 p = displayPosition(selected);
  std::vector<int> neighbours;
  int partner = FindNeighbours(selected, neighbours) > 0 ? neighbours[1] : 0;
  if (partner == 0 && s.AtomNA[selected] >= 1) partner = s.AtomNA[selected];
  TVector3 axis = partner > 0 ? displayPosition(partner) - p : TVector3{1, 0, 0};
  if (axis.Norm() < 1e-8) axis = TVector3{1, 0, 0};
  TVector3 side = TVector3::OuterProd(axis, TVector3{0, 0, 1});
  if (side.Norm() < 1e-6 * axis.Norm()) side = TVector3::OuterProd(axis, TVector3{0, 1, 0});
  // 1 Å from the atom.
  const TVector3 q = p + side * (1.0 / side.Norm());

  const int appended = addAtom("X", dummyElement(), q.x, q.y, q.z);
  std::vector<int> map = identityMap(s.AtomCount);
  for (int i = selected + 1; i < appended; ++i) map[static_cast<std::size_t>(i)] = i + 1;
  map[static_cast<std::size_t>(appended)] = selected + 1;
  permuteAtoms(map);

  const int x = selected + 1;
  s.AtomNA[x] = selected;
  s.AtomNB[x] = s.AtomNA[selected];
  s.AtomNC[x] = s.AtomNB[selected];
  for (int row = 1; row <= 3; ++row) s.AtomFlagText[row][x] = "1";
  for (int i = x; i <= s.AtomCount; ++i) completeReferences(i);
  // xyzint keeps the references when atom 2's bond reference is 1 and only refreshes the
  // internal coordinates.
  StoreCartesianCopy();
  if (s.AtomCount >= 2) s.AtomNA[2] = 1;
  xyzint();
  s.CurAtomIndex = x - 1;
  s.MoleculeChanged = 1;
  return true;
}

}  // namespace model
