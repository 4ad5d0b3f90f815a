// Molecules (bond-connected parts) and groups of the molecule store.
#pragma once

#include <functional>

namespace model {

// Numbers the bond-connected molecules into AtomMolecule (from 1, in the order of each
// molecule's lowest atom) and sets nmols.
void SplitIntoMolecules();
// The number of bond-connected molecules.
int CountMolecules();
// Copies AtomMark into AtomWork. When an atom is marked, returns 1 (the marks are the group).
// Otherwise marks the start atom and every atom reached from it over bonds (type 5 skipped)
// without passing the stop atom, and returns 0. MarkedCount is the group's size.
int MarkGroup(int stop, int start);

// Where an atom is drawn on the screen (pixels); the main view fills this with its projection.
using ScreenProjection = std::function<void(int atom, double& x, double& y)>;

// AtomMark := 1 for every atom whose projected position lies strictly inside the rectangle of
// the two corners (either order); atoms labelled "X" or "Y" and the two dipole-arrow atoms are
// skipped, and marks already set stay.
void MarkAtomsInRect(double x1, double y1, double x2, double y2, const ScreenProjection& project);

}  // namespace model
