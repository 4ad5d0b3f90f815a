// The molecule held in the frame its MD cell is stored in, for as long as the object lives.
#pragma once

#include "model/view_frame.h"

namespace md {

// Positions in the cell's frame for the time of a write or a box change, and back into the
// view afterwards whatever happens.
class CellFrame {
 public:
  CellFrame() {
    model::CalcViewAngles();
    model::UnrotateMolecule();
    model::ShiftToAtom1Anchor(1);
  }
  ~CellFrame() {
    model::ShiftToAtom1Anchor(2);
    model::RotateMoleculeToView(1);
  }
  CellFrame(const CellFrame&) = delete;
  CellFrame& operator=(const CellFrame&) = delete;
};

}  // namespace md
