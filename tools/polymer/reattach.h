// Travenick's absent atoms: carried along with the present atoms they hang from, and let
// back when they clash with nothing.
#pragma once

#include "tools/polymer/dl_system.h"

namespace polymer {

// Moves every atom of `full` rigidly with its anchor, the present atom it hangs from through
// bonds, by the turn the run gave to the anchor's bonds. `run` holds the present atoms of
// `full` in order, after the run. Atoms that hang from no present atom keep their place.
void CarryRemovedAtoms(TDLSystem& full, const TDLSystem& run);

// Clears the mark of the absent neighbours of every present atom whose absent neighbours
// have no present, non-bonded atom closer than `spread` Å; returns how many came back.
// `searchSpread` sizes the neighbour grid (the input file's spread, never below `spread`).
int ReattachAtoms(TDLSystem& full, double spread, double searchSpread);

}  // namespace polymer
