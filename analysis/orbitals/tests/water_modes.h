// Water's three normal modes in the vibration store, for the spectrum tests.
#pragma once

#include "model/molecule_store.h"

namespace orbitals::testing {

// Modes at 1612.9, 3700 and 3800 1/cm with IR 70, 2.5, 20, Raman 10 m and VCD 1.5 (mode 2:
// -3), the Raman and VCD counts as asked; mode m moves atom i by (m, i, 0.5) / 10.
inline void fillWaterModes(bool raman, bool vcd) {
  model::MoleculeStore& s = model::Store();
  model::EnsureAtomCapacity(3);
  s.AtomCount = 3;
  const double y[3] = {0, 0.76, -0.76}, z[3] = {0.12, -0.47, -0.47};
  const int elements[3] = {8, 1, 1};
  for (int i = 1; i <= 3; ++i) {
    s.AtomX[i] = 0;
    s.AtomY[i] = y[i - 1];
    s.AtomZ[i] = z[i - 1];
    s.AtomElement[i] = elements[i - 1];
  }
  model::EnsureVibrationCapacity(3);
  s.VibCount = s.VibIRCount = 3;
  const double freq[3] = {1612.9, 3700, 3800}, intensity[3] = {70, 2.5, 20};
  for (int m = 1; m <= 3; ++m) {
    s.VibFreq[m] = freq[m - 1];
    s.VibIR[m] = intensity[m - 1];
    s.VibRaman[m] = 10.0 * m;
    s.VibVCD[m] = m == 2 ? -3 : 1.5;
    for (int i = 1; i <= 3; ++i) {
      s.VibVecX[i][m] = m / 10.0;
      s.VibVecY[i][m] = i / 10.0;
      s.VibVecZ[i][m] = 0.05;
    }
  }
  s.VibRamanCount = raman ? 3 : 0;
  s.VibVCDCount = vcd ? 3 : 0;
}

}  // namespace orbitals::testing
