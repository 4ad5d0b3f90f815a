// The vibrations of the main molecule as the spectrum's headless code takes them: the IR
// window's side, which reads the store.
#pragma once

#include <vector>

#include "analysis/orbitals/vib_spectrum.h"
#include "model/store_array.h"

namespace orbitals {

// The store's intensity array and its count for a kind.
const model::StoreArray<double>& vibIntensities(VibKind kind);
int vibIntensityCount(VibKind kind);

// The store's modes 1 .. VibCount with the intensities of the kinds it has (IR always).
std::vector<VibModeRow> vibModeRowsFromStore();
// The main molecule (all atoms, the appended ones too) with AtomX/Y/Z shown and AtomCoord as
// the equilibrium, and the store's mode `mode` (1-based).
VibSceneMolecule vibSceneMoleculeFromStore();
VibSceneMode vibSceneModeFromStore(int mode);
// Moves the store's viewer slot on and returns it.
int takeVibSceneSlot();

}  // namespace orbitals
