/*
 * Copies vibration data from the global store into the plain structures that the spectrum and
 * scene code takes. Modes, atoms and bonds count from 1 in the store, while the vectors built here
 * start at 0, so mode 1 becomes row 0. Frequencies, intensities and displacements go through
 * bounds-checked reads; coordinates and bonds are indexed directly and rely on the store's counts.
 */
#include "analysis/orbitals/forms/vib_from_store.h"

#include <algorithm>

#include "model/molecule_store.h"

namespace orbitals {

namespace {

// An index outside the array reads as 0, so a kind with fewer values than there are modes still
// fills its column.
double storeAt(const model::StoreArray<double>& a, int i) {
  return i >= 0 && i < a.size() ? a[i] : 0.0;
}

// Only the upper bound of `atom` is checked; the caller counts from 1.
double vectorAt(const model::StoreArray<model::StoreArray<double>>& v, int atom, int mode) {
  return atom < v.size() ? storeAt(v[atom], mode) : 0.0;
}

// A negative count would turn into a huge size in the cast, and `reserve` would throw.
std::size_t atomsOf(const model::MoleculeStore& s) {
  return static_cast<std::size_t>(std::max(s.AtomCount, 0));
}

}  // namespace

// VCD leaves the switch for the final return, so every path returns a reference into the store,
// not a copy.
const model::StoreArray<double>& vibIntensities(VibKind kind) {
  const model::MoleculeStore& s = model::Store();
  switch (kind) {
    case VibKind::IR:
      return s.VibIR;
    case VibKind::Raman:
      return s.VibRaman;
    case VibKind::DepolP:
      return s.VibDepolP;
    case VibKind::DepolU:
      return s.VibDepolU;
    case VibKind::VCD:
      break;
  }
  return s.VibVCD;
}

int vibIntensityCount(VibKind kind) {
  const model::MoleculeStore& s = model::Store();
  switch (kind) {
    case VibKind::IR:
      return s.VibIRCount;
    case VibKind::Raman:
      return s.VibRamanCount;
    case VibKind::DepolP:
      return s.VibDepolPCount;
    case VibKind::DepolU:
      return s.VibDepolUCount;
    case VibKind::VCD:
      break;
  }
  return s.VibVCDCount;
}

// Intensities follow the order of `kinds`: with Raman and VCD present, each row holds IR, Raman,
// VCD.
std::vector<VibModeRow> vibModeRowsFromStore() {
  const model::MoleculeStore& s = model::Store();
  std::vector<VibKind> kinds{VibKind::IR};
  // A column only for the kinds the output carries, so the table has no empty columns.
  for (VibKind kind : {VibKind::Raman, VibKind::DepolP, VibKind::DepolU, VibKind::VCD})
    if (vibIntensityCount(kind) > 0) kinds.push_back(kind);
  std::vector<VibModeRow> rows;
  for (int i = 1; i <= s.VibCount; ++i) {
    VibModeRow row{storeAt(s.VibFreq, i), {}};
    for (VibKind kind : kinds) row.intensities.push_back(storeAt(vibIntensities(kind), i));
    rows.push_back(std::move(row));
  }
  return rows;
}

VibSceneMolecule vibSceneMoleculeFromStore() {
  const model::MoleculeStore& s = model::Store();
  VibSceneMolecule m;
  m.atoms.reserve(atomsOf(s));
  m.equilibrium.reserve(atomsOf(s));
  for (int i = 1; i <= s.AtomCount; ++i) {
    m.atoms.push_back({s.AtomX[i], s.AtomY[i], s.AtomZ[i], s.AtomElement[i]});
    m.equilibrium.push_back({s.AtomCoord[1][i], s.AtomCoord[2][i], s.AtomCoord[3][i]});
  }
  for (int b = 1; b <= s.BondCount; ++b)
    m.bonds.push_back({s.BondAtom1[b], s.BondAtom2[b], int{s.BondType[b]}});
  return m;
}

VibSceneMode vibSceneModeFromStore(int mode) {
  const model::MoleculeStore& s = model::Store();
  VibSceneMode m{mode, storeAt(s.VibFreq, mode), {}};
  m.displacement.reserve(atomsOf(s));
  for (int i = 1; i <= s.AtomCount; ++i)
    m.displacement.push_back(
        {vectorAt(s.VibVecX, i, mode), vectorAt(s.VibVecY, i, mode), vectorAt(s.VibVecZ, i, mode)});
  return m;
}

// `slot` is a reference, so the assignment advances the store itself.
int takeVibSceneSlot() {
  int& slot = model::Store().VibSceneSlot;
  slot = nextVibSceneSlot(slot);
  return slot;
}

}  // namespace orbitals
