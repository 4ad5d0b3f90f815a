// The structure clean on a long alkane drawn flat: prints the time of CleanMolecule and the
// C-C bond lengths it leaves.
#include <chrono>
#include <cmath>
#include <iostream>

#include "fileio/forms/process_tables.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_clean.h"
#include "model/store_geometry.h"
#include "model/store_hydrogens.h"

int main() {
  using namespace model;
  ElementEntries.count = 113;
  ElementEntries.covRadius[1] = 0.31;
  ElementEntries.covRadius[6] = 0.76;
  ElementEntries.mass[1] = 1.008;
  ElementEntries.mass[6] = 12.011;
  Store().UndoEnabled = false;
  AllocAtomArrays();
  AllocBondArrays();
  // C1000H2002 as a flat zigzag of 1.4 Å bonds, completed with its hydrogens.
  const int carbons = 1000;
  for (int i = 0; i < carbons; ++i) addAtom("C", 6, 1.2 * i, (i % 2) * 0.72, 0);
  for (int i = 1; i < carbons; ++i) addBond(i, i + 1, 1);
  if (AddHydrogensAll() != 2 * carbons + 2) return 1;
  const auto start = std::chrono::steady_clock::now();
  const bool cleaned = CleanMolecule();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double shortest = 1e9, longest = 0;
  for (int i = 1; i < carbons; ++i) {
    const double d = Distance3D(1, i, i + 1);
    shortest = std::fmin(shortest, d);
    longest = std::fmax(longest, d);
  }
  std::cout << "CleanMolecule on " << Store().AtomCount << " atoms: " << seconds * 1000.0
            << " ms, C-C from " << shortest << " to " << longest << " Å\n";
  return cleaned && std::fabs(shortest - 1.52) < 0.05 && std::fabs(longest - 1.52) < 0.05 ? 0 : 1;
}
