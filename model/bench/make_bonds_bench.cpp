// Bond perception on a 100,000-atom water box: prints the time of MakeBonds(0, 1).
#include <chrono>
#include <cmath>
#include <iostream>
#include <random>

#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_bonds.h"

int main() {
  using namespace model;
  nel = 113;
  ElementCovRadius[1] = 0.31;
  ElementCovRadius[8] = 0.66;
  AllocAtomArrays();
  AllocBondArrays();
  // 33,334 waters on a 3.1 Å lattice (liquid density), each turned at random.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
  const int side = 33;
  int waters = 0;
  for (int i = 0; i < side && waters < 33334; ++i)
    for (int j = 0; j < side && waters < 33334; ++j)
      for (int k = 0; k < side + 1 && waters < 33334; ++k, ++waters) {
        const double x = i * 3.1, y = j * 3.1, z = k * 3.1, a = angle(random);
        addAtom("O", 8, x, y, z);
        addAtom("H", 1, x + 0.9572 * std::cos(a), y + 0.9572 * std::sin(a), z);
        addAtom("H", 1, x + 0.9572 * std::cos(a + 1.8242), y + 0.9572 * std::sin(a + 1.8242), z);
      }
  const auto start = std::chrono::steady_clock::now();
  MakeBonds(0, 1);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "MakeBonds(0, 1) on " << Store().AtomCount << " atoms: " << Store().BondCount
            << " bonds in " << seconds * 1000.0 << " ms\n";
  return Store().BondCount == 2 * waters ? 0 : 1;
}
