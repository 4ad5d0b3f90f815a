// What a command that only reads the molecule must leave as it found it, to the bit: every
// atom's coordinates, the view angles, atom 1's anchor, the view and plot frames and the cell
// corners drawn with the molecule.
#pragma once

#include <vector>

#include "model/molecule_store.h"
#include "model/store_cell.h"

namespace model::testing {

inline std::vector<double> ShownState() {
  const MoleculeStore& s = Store();
  std::vector<double> v;
  for (int i = 1; i <= s.AtomCount; ++i) v.insert(v.end(), {s.AtomX[i], s.AtomY[i], s.AtomZ[i]});
  v.insert(v.end(), {s.ViewAngleX, s.ViewAngleY, s.ViewAngleZ, s.Atom1AnchorX, s.Atom1AnchorY,
                     s.Atom1AnchorZ});
  for (int i = 0; i < 4; ++i) {
    v.insert(v.end(), {s.ViewFrameX[i], s.ViewFrameY[i], s.ViewFrameZ[i]});
    v.insert(v.end(), {s.PlotFrameX[i], s.PlotFrameY[i], s.PlotFrameZ[i]});
  }
  for (const auto& plane : CellCorner)
    for (const auto& row : plane)
      for (const TVector3& p : row) v.insert(v.end(), {p.x, p.y, p.z});
  return v;
}

}  // namespace model::testing
