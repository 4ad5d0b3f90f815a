// A molecule on show with every per-atom field of the store set to a value no door writes, and
// the check of what of it a door that replaces the molecule left behind: a door that sets the
// count in place and fills only some arrays leaves that value at the atoms it did not fill.
// The arrays are the store's own list (model::forEachAtomArray), so a new one is covered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/molecule_store.h"

namespace model::testing {

namespace stale {

inline double value(const double*) {
  return 7777.25;
}
inline int value(const int*) {
  return 7777;
}
inline std::uint8_t value(const std::uint8_t*) {
  return 77;
}
inline ShortText value(const ShortText*) {
  return "stale";
}
inline PdbAtomTag value(const PdbAtomTag*) {
  return {"Q", "q", "Z", 2, "0.12", "99.99", "STAL"};
}

}  // namespace stale

// Every per-atom array's slots first .. last at the stale values (room made first): what atoms
// deleted, or a molecule before, leave past the count.
inline void markSlotsStale(int first, int last) {
  MoleculeStore& s = Store();
  EnsureAtomCapacity(last);
  forEachAtomArray(s, [first, last](auto& a) {
    for (int i = first; i <= last; ++i) a[i] = stale::value(&a[i]);
  });
}

// `atoms` atoms (more than the doors under test store), bonded in a chain, every per-atom array
// at the stale values, every charge set covering them, PDB mode on and a title.
inline void showStaleMolecule(int atoms) {
  MoleculeStore& s = Store();
  ResetStore();
  EnsureAtomCapacity(atoms);
  EnsureBondCapacity(atoms);
  for (int i = 1; i <= atoms; ++i) (void)addAtom("C", 6, i, 0, 0);
  markSlotsStale(1, atoms);
  for (int i = 1; i < atoms; ++i) (void)addBond(i, i + 1, 1);
  for (int* count : {&s.MullikenCount, &s.EspCount, &s.LowdinCount, &s.UserChargeCount,
                     &s.SpinCount, &s.ZmatTextValueCount})
    *count = atoms;
  s.PdbMode = true;
  s.MolTitle = "stale title";
}

// Each field of the molecule before that the store still holds within 1 .. AtomCount ("array
// 7 (in forEachAtomArray's order), atom 3"), each bond naming an atom past the count, each
// charge set covering more atoms than there are; empty when none is left. (The title is the
// door's to decide: a listing names none and keeps the one shown.)
inline std::vector<std::string> staleFields() {
  MoleculeStore& s = Store();
  std::vector<std::string> left;
  int array = 0;
  forEachAtomArray(s, [&](auto& a) {
    ++array;
    for (int i = 1; i <= s.AtomCount && i < static_cast<int>(a.size()); ++i)
      if (a[i] == stale::value(&a[i]))
        left.push_back("array " + std::to_string(array) + " (in forEachAtomArray's order), atom " +
                       std::to_string(i));
  });
  for (int b = 1; b <= s.BondCount; ++b)
    if (s.BondAtom1[b] > s.AtomCount || s.BondAtom2[b] > s.AtomCount)
      left.push_back("bond " + std::to_string(b) + " past the atoms");
  for (const int count :
       {s.MullikenCount, s.EspCount, s.LowdinCount, s.UserChargeCount, s.SpinCount})
    if (count > s.AtomCount) left.push_back("a charge set of " + std::to_string(count) + " atoms");
  return left;
}

}  // namespace model::testing
