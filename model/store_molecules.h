// Molecules (bond-connected parts) and groups of the molecule store.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/vector3.h"

namespace model {

// Numbers the bond-connected molecules into AtomMolecule (from 1, in the order of each
// molecule's lowest atom) and sets nmols.
void SplitIntoMolecules();
// The molecules as SplitIntoMolecules last numbered them (index 1 .. nmols; entry 0 unused),
// each routine also writing one debug-log line per molecule.
// Masses in g/mol: "molecule 1 mass 18.015".
std::vector<double> SumMoleculeMasses();
// Molecules of the same formula share a kind, numbered by first appearance: "molecule 2
// kind 1 H2O".
std::vector<int> ClassifyMolecules();
// Plain averages of the display coordinates (Å): "molecule 1 centre 0.1 0.2 0.3".
std::vector<TVector3> CalcMoleculeCentroids();
// One line per molecule with its atom count, mass, formula and centre: "molecule 1 atoms 3
// mass 18.015 H2O centre 0 0 0".
void ListMolecules();
// The Hill formula of a molecule (C, then H, then the others alphabetically; the others
// alphabetically when there is no carbon).
std::string moleculeFormula(int molecule);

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
