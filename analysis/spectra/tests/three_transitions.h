// Three UV transitions in the excitation store, for the spectrum windows' tests.
#pragma once

#include "model/molecule_store.h"

namespace spectra::testing {

// 180, 204 and 255 nm with oscillator strengths 1.2, 0.1 and 0.02.
inline void fillThreeTransitions() {
  model::MoleculeStore& s = model::Store();
  s.ExcCount = 3;
  const double lambda[3] = {180, 204, 255}, strength[3] = {1.2, 0.1, 0.02};
  for (int k = 1; k <= 3; ++k) {
    s.ExcTransition[k] = lambda[k - 1];
    s.ExcStrength[k] = strength[k - 1];
  }
}

}  // namespace spectra::testing
