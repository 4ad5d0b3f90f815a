// Rutile, the crystal the views' tests and benchmark draw.
#pragma once

#include "crystal/crystal_model.h"

namespace crystal::views::testing {

// Rutile, TiO2 in P 42/mnm: a = 4.594, c = 2.959 Å, Ti at 0 0 0 and O at x x 0 (x = 0.305).
inline void makeRutile(crystal::TCrystalModel& m, int repeats) {
  model::TCrystal& c = m.m_Crystal;
  c.SetConstants(4.594, 4.594, 2.959, 90, 90, 90);
  c.m_iCS = 4;
  c.m_iSG = 136;
  c.m_FracAsym.DeleteAll();
  c.m_FracAsym.Add(model::TAtom::Create(22, 0, 0, 0));
  c.m_FracAsym.Add(model::TAtom::Create(8, 0.305, 0.305, 0));
  c.m_nA = c.m_nB = c.m_nC = repeats;
  m.RebuildAtomsBonds();
}

}  // namespace crystal::views::testing
