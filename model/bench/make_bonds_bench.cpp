// Bond perception on water boxes of 25,000 to 400,000 atoms: prints the time of
// MakeBonds(0, 1) per size (best of three), per atom, and the growth exponent between sizes.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <random>

#include "fileio/forms/process_tables.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_bonds.h"

namespace {

// `waters` molecules on a 3.1 Å lattice (liquid density), each turned at random.
void fillWaterBox(int waters) {
  using namespace model;
  ResetStore();
  AllocAtomArrays();
  AllocBondArrays();
  std::mt19937 random(11);
  std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
  const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(waters))));
  int placed = 0;
  for (int i = 0; i < side && placed < waters; ++i)
    for (int j = 0; j < side && placed < waters; ++j)
      for (int k = 0; k < side && placed < waters; ++k, ++placed) {
        const double x = i * 3.1, y = j * 3.1, z = k * 3.1, a = angle(random);
        addAtom("O", 8, x, y, z);
        // The TIP3P geometry: O–H 0.9572 Å, H–O–H 104.52° (1.8242 rad).
        addAtom("H", 1, x + 0.9572 * std::cos(a), y + 0.9572 * std::sin(a), z);
        addAtom("H", 1, x + 0.9572 * std::cos(a + 1.8242), y + 0.9572 * std::sin(a + 1.8242), z);
      }
}

}  // namespace

int main() {
  using namespace model;
  // No element table is read: its size and the two radii the bonds need are enough.
  ElementEntries.count = 113;
  ElementEntries.covRadius[1] = 0.31;
  ElementEntries.covRadius[8] = 0.66;
  double previousAtoms = 0.0, previousSeconds = 0.0, firstAtoms = 0.0, firstSeconds = 0.0;
  int failures = 0;
  std::cout << "atoms  bonds  ms  ns/atom  exponent\n";
  for (const int waters : {8334, 16667, 33334, 66667, 133334}) {
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
      fillWaterBox(waters);
      const auto start = std::chrono::steady_clock::now();
      MakeBonds(0, 1);
      best = std::min(
          best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      // Exactly the two O–H bonds per water: at 3.1 Å spacing no pair between molecules, and no H–H
      // pair within one, comes inside 1.15 times the summed radii.
      if (Store().BondCount != 2 * waters) ++failures;
    }
    const double atoms = Store().AtomCount;
    std::cout << Store().AtomCount << "  " << Store().BondCount << "  " << best * 1e3 << "  "
              << best / atoms * 1e9;
    if (previousAtoms > 0.0)
      std::cout << "  " << std::log(best / previousSeconds) / std::log(atoms / previousAtoms);
    std::cout << "\n";
    if (firstAtoms == 0.0) {
      firstAtoms = atoms;
      firstSeconds = best;
    }
    previousAtoms = atoms;
    previousSeconds = best;
  }
  std::cout << "growth exponent over the whole range: "
            << std::log(previousSeconds / firstSeconds) / std::log(previousAtoms / firstAtoms)
            << "\n";
  return failures == 0 ? 0 : 1;
}
