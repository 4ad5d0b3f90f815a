// A box of water molecules in the store, with their bonds: the large structure the file
// benchmarks write and read.
#pragma once

#include "model/molecule_store.h"

namespace bench {

// `molecules` waters on a 3.1 Å grid, 33 to a row and 33 rows to a layer.
inline void storeWaterBox(int molecules) {
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  const int side = 33;
  for (int i = 0; i < molecules; ++i) {
    const double x = 3.1 * (i % side), y = 3.1 * (i / side % side), z = 3.1 * (i / side / side);
    const int o = model::addAtom("O", 8, x, y, z);
    model::addAtom("H", 1, x + 0.9572, y, z);
    model::addAtom("H", 1, x - 0.24, y + 0.9266, z);
    model::addBond(o, o + 1, 1);
    model::addBond(o, o + 2, 1);
  }
}

}  // namespace bench
