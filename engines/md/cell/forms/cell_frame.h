// The molecule held in the frame its MD cell is stored in, or in its stored orientation, for as
// long as the object lives.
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

// The display coordinates as the molecule's stored orientation with atom 1 at its anchor, the
// frame the topology writers' files are in (not the view's rotation); turned back afterwards.
class StoredFrame {
 public:
  StoredFrame() {
    model::CalcViewAngles();
    model::UnrotateMolecule();
    model::ReanchorMolecule();
  }
  ~StoredFrame() {
    model::ReanchorMolecule();
    model::RotateMoleculeToView(1);
  }
  StoredFrame(const StoredFrame&) = delete;
  StoredFrame& operator=(const StoredFrame&) = delete;
};

}  // namespace md
