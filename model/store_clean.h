// The structure clean of the molecule store: the whole molecule or the marked group relaxed
// with the program's force field, or else with the small clean force field (bond lengths from
// covalent radii, angles by hybridisation, flat trigonal centres and double bonds, soft
// repulsion).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/callback_list.h"
#include "model/clean_minimizer.h"
#include "model/view_frame.h"

namespace model {

// The energy (kcal/mol) of the atoms' coordinates (x, y, z per atom, Å) with its gradient,
// and, where the force field has it, the same energy alone, which the minimiser's line search
// then uses for its trial points.
struct CleanEnergy {
  CleanEnergy() = default;
  // Implicit: a force field without the energy alone is given as its one function.
  CleanEnergy(EnergyFunction both, EnergyOnlyFunction energyOnly = {})
      : withGradient(std::move(both)), alone(std::move(energyOnly)) {}
  explicit operator bool() const { return static_cast<bool>(withGradient); }
  EnergyFunction withGradient;
  EnergyOnlyFunction alone;
};

// A force field for the clean from a library above the store (the program's MMFF94). It is
// given the store indexes of the atoms that take part, in order, and returns their energy;
// or, when it cannot type them, an empty one with the reason in `why`.
using CleanForceFieldFactory =
    std::function<CleanEnergy(const std::vector<int>& atoms, std::string& why)>;
// Without one (or when it declines a molecule) the clean uses its small force field.
void SetCleanForceField(CleanForceFieldFactory factory);
// Why the last clean used the small force field although a factory was set ("" when it used
// the factory's, or when none is set).
const std::string& CleanFallbackReason();

// Told (iterations done, the most there will be) every 20 minimiser steps, so that a window
// can show the progress of a large clean.
CallbackList<int, int>& cleanProgressHandlers();

// Relaxes every atom of the molecule (appended cell-corner and arrow atoms and dummy atoms
// stay where they are and take no part), then regenerates the Z-matrix and sets
// MoleculeChanged. One undo step. False, with the molecule unchanged, when the minimisation
// fails, UndoError when the undo state cannot be saved; true for a molecule of fewer than two atoms
// (nothing to do).
[[nodiscard]] bool CleanMolecule();
// The menu's Clean: CleanMolecule with the atoms relaxed tilted by 10 degrees about each
// axis and turned back (on copies: the atoms that take no part, the frames and the cell
// corners keep every bit, and a failed clean changes nothing). One undo step holding the
// molecule as it was shown.
[[nodiscard]] bool CleanMoleculeTilted();
// For passes of CleanMolecule (and repairs between them) run on the molecule tilted as the
// menu's Clean tilts it: TiltForClean turns the atoms, the view frame and the cell corners
// by 10 degrees about each axis and returns what they were; UntiltAfterClean turns them back
// and puts back what the passes did not move (PutBackUnmoved).
[[nodiscard]] HeldView TiltForClean();
void UntiltAfterClean(const HeldView& before);
// Cleans the AtomWork group (AtomWork = 1) with the other atoms held in place. With flag 1
// it first asks "Clean Group?" and does nothing unless the answer is Yes. False when nothing
// was cleaned (no group, No, or a failure as for CleanMolecule).
[[nodiscard]] bool CleanGroup(int flag);

}  // namespace model
