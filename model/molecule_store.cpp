#include "model/molecule_store.h"

#include <algorithm>
#include <cassert>

#include "model/molecule_arrival.h"
#include "model/store_bonds.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace model {

namespace {

// Enough for most molecules, so a small read never reallocates.
constexpr int kInitialCapacity = 1000;
constexpr int kVibrationStep = 50;
// From this many bonds a whole-molecule bond search keeps room for its bonds only.
constexpr int kExactRoomBonds = 100000;

void resizeAtomArrays(int capacity) {
  MoleculeStore& s = Store();
  // Arrays are 1-based: slot 0 is spare, so capacity + 1.
  forEachAtomArray(s, [&](auto& a) { a.resize(capacity + 1); });
  // An atom's row of mode displacements is made only once there are modes: a million atoms
  // without vibrations would otherwise hold three million one-entry rows.
  const int modes = s.VibCapacity > 0 ? s.VibCapacity + 1 : 0;
  for (auto* v : {&s.VibVecX, &s.VibVecY, &s.VibVecZ}) {
    v->resize(capacity + 1);
    for (int i = 0; i <= capacity; ++i) (*v)[i].resize(modes);
  }
  s.AtomCapacity = capacity;
}

void resizeBondArrays(int capacity) {
  MoleculeStore& s = Store();
  s.BondAtom1.resize(capacity + 1);
  s.BondAtom2.resize(capacity + 1);
  s.BondType.resize(capacity + 1);
  s.BondCapacity = capacity;
}

// A store without frame points would give NaN view angles (and NaN coordinates in the
// information line) until the first Back to Default.
void resetFrames(StoreData& s) {
  ResetFramePoints(s.ViewFrameX, s.ViewFrameY, s.ViewFrameZ);
  ResetFramePoints(s.PlotFrameX, s.PlotFrameY, s.PlotFrameZ);
}

int grownCapacity(int n, int capacity) {
  // Grow once 70 % full, by a fifth (or to n when that is more): few reallocations on a long read.
  if (n * 10 <= capacity * 7) return capacity;
  return std::max(n, capacity * 12 / 10);
}

}  // namespace

MoleculeStore& Store() {
  static MoleculeStore store;
  static bool framed = false;
  // Frame points set on first use, since the store is a function-local static.
  if (!framed) {
    framed = true;
    resetFrames(store);
  }
  return store;
}

namespace {
long long g_replacements = 0;
long long g_shownArrival = 0;
}  // namespace

long long MoleculeReplacements() {
  return g_replacements;
}

void NoteMoleculeReplaced() {
  g_shownArrival = ++g_replacements;
}

long long ShownMoleculeArrival() {
  return g_shownArrival;
}

void SetShownMoleculeArrival(long long arrival) {
  g_shownArrival = arrival;
}

void ResetStore() {
  NoteMoleculeReplaced();
  StoreData& s = Store();
  s = StoreData{};
  // A fresh StoreData has no frame points either.
  resetFrames(s);
}

void AllocAtomArrays() {
  resizeAtomArrays(std::max(Store().AtomCapacity, kInitialCapacity));
}

void AllocBondArrays() {
  resizeBondArrays(std::max(Store().BondCapacity, kInitialCapacity));
}

void EnsureAtomCapacity(int n) {
  MoleculeStore& s = Store();
  // The arrays stay empty until something first asks for room, and are then made once at
  // the size asked for: a file read sizes them before its first atom, and each string and
  // vibration row is made once rather than made and moved again.
  if (s.AtomX.size() == 0) {
    const int initial = std::max(s.AtomCapacity, kInitialCapacity);
    resizeAtomArrays(grownCapacity(n, initial));
    return;
  }
  const int capacity = grownCapacity(n, s.AtomCapacity);
  if (capacity != s.AtomCapacity) resizeAtomArrays(capacity);
}

void EnsureBondCapacity(int n) {
  MoleculeStore& s = Store();
  if (s.BondAtom1.size() == 0) {
    resizeBondArrays(grownCapacity(n, std::max(s.BondCapacity, kInitialCapacity)));
    return;
  }
  const int capacity = grownCapacity(n, s.BondCapacity);
  if (capacity != s.BondCapacity) resizeBondArrays(capacity);
}

void fitBondCapacity() {
  MoleculeStore& s = Store();
  if (s.BondCount < kExactRoomBonds || s.BondCount >= s.BondCapacity) return;
  // One array at a time, so only one is held twice while it moves.
  s.BondAtom1.fit(s.BondCount + 1);
  s.BondAtom2.fit(s.BondCount + 1);
  s.BondType.fit(s.BondCount + 1);
  s.BondCapacity = s.BondCount;
}

void EnsureVibrationCapacity(int n) {
  MoleculeStore& s = Store();
  bool grown = false;
  while (n > s.VibCapacity) {
    s.VibCapacity += kVibrationStep;
    grown = true;
  }
  // The size check catches arrays never made at the current capacity.
  if (!grown && s.VibFreq.size() > s.VibCapacity) return;
  for (auto* a : {&s.VibFreq, &s.VibIR, &s.VibRaman, &s.VibDepolP, &s.VibDepolU, &s.VibVCD})
    a->resize(s.VibCapacity + 1);
  for (auto* v : {&s.VibVecX, &s.VibVecY, &s.VibVecZ})
    // Only the atom rows that exist; resizeAtomArrays makes new ones at the mode capacity.
    for (int i = 0; i < v->size(); ++i) (*v)[i].resize(s.VibCapacity + 1);
}

void ClearCharges() {
  MoleculeStore& s = Store();
  // Counts only: the values stay, but GetAtomCharge reads none past a count of zero.
  s.MullikenCount = s.SpinCount = s.EspCount = s.LowdinCount = s.UserChargeCount = 0;
}

double GetAtomCharge(int i) {
  const MoleculeStore& s = Store();
  // Preference order: user charges, then Löwdin, ESP and Mulliken.
  if (i >= 1 && i <= s.UserChargeCount) return s.UserCharge[i];
  if (i >= 1 && i <= s.LowdinCount) return s.LowdinCharge[i];
  if (i >= 1 && i <= s.EspCount) return s.EspCharge[i];
  if (i >= 1 && i <= s.MullikenCount) return s.MullikenCharge[i];
  return 0.0;
}

void compactAtoms(const std::vector<int>& map) {
  MoleculeStore& s = Store();
  // An owed Z-matrix is the atoms' in their old order.
  settleZmatrix();
  const int n = s.AtomCount;
  int kept = 0;
  for (int i = 1; i <= n; ++i) {
    // map[i] is the new index of atom i, 0 to drop it; kept atoms only move down, so copying in
    // order is safe.
    const int to = i < static_cast<int>(map.size()) ? map[static_cast<std::size_t>(i)] : 0;
    if (to == 0) continue;
    ++kept;
    if (to == i) continue;
    forEachAtomArray(s, [&](auto& a) { a[to] = a[i]; });
    for (auto* v : {&s.VibVecX, &s.VibVecY, &s.VibVecZ}) (*v)[to] = (*v)[i];
  }
  // The bonds take the same map while n is still the old atom count.
  RemapBonds(map, n);
  s.AtomCount = kept;
}

void permuteAtoms(const std::vector<int>& map) {
  MoleculeStore& s = Store();
  settleZmatrix();
  const int n = s.AtomCount;
  assert(static_cast<int>(map.size()) > n);
  const auto to = [&](int i) { return map[static_cast<std::size_t>(i)]; };
  const auto permute = [&](auto& a) {
    // A copy first: a permutation can move an atom onto one not yet moved.
    const auto copy = a;
    for (int i = 1; i <= n; ++i) a[to(i)] = copy[i];
  };
  forEachAtomArray(s, permute);
  for (auto* v : {&s.VibVecX, &s.VibVecY, &s.VibVecZ}) permute(*v);
  // Z-matrix references name atoms by number, so they follow the move; 0 (no reference) and
  // out-of-range values are left as they are.
  for (auto* refs : {&s.AtomNA, &s.AtomNB, &s.AtomNC})
    for (int i = 1; i <= n; ++i) {
      int& r = (*refs)[i];
      if (r >= 1 && r <= n) r = to(r);
    }
  RemapBonds(map, n);
}

int moleculeAtomCount() {
  const MoleculeStore& s = Store();
  int n = s.AtomCount;
  // The cell's eight corner atoms and the dipole arrow's two sit after the molecule's own atoms.
  if (s.TranslationVectorCount > 0) n -= 8;
  if (s.DipoleArrowShown == 1 && s.dipoleArrowAppended) n -= 2;
  return std::max(n, 0);
}

void clearAtomSlot(int i) {
  MoleculeStore& s = Store();
  forEachAtomArray(s, [i](auto& a) { a[i] = {}; });
  for (auto* v : {&s.VibVecX, &s.VibVecY, &s.VibVecZ})
    if (i < v->size())
      for (int mode = 0; mode < (*v)[i].size(); ++mode) (*v)[i][mode] = 0;
}

int addAtom(const std::string& symbol, int element, double x, double y, double z) {
  MoleculeStore& s = Store();
  EnsureAtomCapacity(s.AtomCount + 1);
  const int i = ++s.AtomCount;
  // A slot freed by a deletion may still hold the charges, tags and flags of the atom that was
  // there.
  clearAtomSlot(i);
  s.AtomSymbol[i] = symbol;
  s.AtomElement[i] = element;
  // All three coordinate sets start equal; later steps move them apart.
  s.AtomX[i] = s.AtomDrawX[i] = s.AtomCoord[1][i] = x;
  s.AtomY[i] = s.AtomDrawY[i] = s.AtomCoord[2][i] = y;
  s.AtomZ[i] = s.AtomDrawZ[i] = s.AtomCoord[3][i] = z;
  return i;
}

int addBond(int atom1, int atom2, int type) {
  MoleculeStore& s = Store();
  EnsureBondCapacity(s.BondCount + 1);
  const int b = ++s.BondCount;
  s.BondAtom1[b] = atom1;
  s.BondAtom2[b] = atom2;
  s.BondType[b] = static_cast<std::int8_t>(type);
  return b;
}

}  // namespace model
