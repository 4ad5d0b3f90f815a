// The polymer benchmarks' box: polyethylene chains on a square grid, for the benchmark and the
// processes it runs to measure one write or read alone.
#pragma once

#include <algorithm>

#include "tools/polymer/dl_system.h"

namespace bench {

// Polyethylene chains of `carbons` CH2 units (CH3 at the ends) on a square grid of chains.
inline polymer::TDLSystem polyethyleneBox(int atomCount) {
  constexpr int kCarbons = 300;
  // Two hydrogens on each carbon and one more at each end: 3 x carbons + 2 atoms a chain.
  const int chains = std::max(1, atomCount / (3 * kCarbons + 2));
  polymer::TDLSystem system;
  int side = 1;
  while (side * side < chains) ++side;
  for (int chain = 0; chain < chains; ++chain) {
    const double y0 = 5.0 * (chain % side);
    const double z0 = 5.0 * (chain / side);
    const int first = static_cast<int>(system.atoms.size());
    for (int c = 0; c < kCarbons; ++c) {
      polymer::TDLAtom carbon;
      carbon.type = 7;
      carbon.residue = "POLYMER";
      carbon.charge = -0.12;
      // 1.26 Å along the chain with a 0.45 Å zig-zag either side gives C-C bonds of 1.55 Å, about
      // polyethylene's trans backbone. Chains stand 5 Å apart.
      carbon.pos = {1.26 * c, y0 + (c % 2 ? 0.45 : -0.45), z0};
      system.atoms.push_back(carbon);
    }
    for (int c = 0; c < kCarbons; ++c) {
      const int carbon = first + c;
      if (c > 0) system.bonds.push_back({carbon - 1, carbon, 0});
      const int hydrogens = (c == 0 || c == kCarbons - 1) ? 3 : 2;
      for (int h = 0; h < hydrogens; ++h) {
        polymer::TDLAtom hydrogen;
        hydrogen.type = 0;
        hydrogen.charge = 0.06;
        hydrogen.residue = "POLYMER";
        hydrogen.pos = system.atoms[carbon].pos;
        hydrogen.pos.z += h == 0 ? 0.9 : h == 1 ? -0.9 : 0.0;
        hydrogen.pos.y += h == 2 ? 0.9 : 0.0;
        system.bonds.push_back({carbon, static_cast<int>(system.atoms.size()), 0});
        system.atoms.push_back(hydrogen);
      }
    }
  }
  system.boundary = {2, 2, 2};
  system.SetCell({1.26 * kCarbons + 2, 0, 0}, {0, 5.0 * side, 0}, {0, 0, 5.0 * side});
  return system;
}

}  // namespace bench
