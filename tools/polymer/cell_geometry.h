// Cell geometry of Travenick: image shifts, wrapping, minimum-image distances, fitting atoms
// into a cell along fixed axes, bonded neighbours and the cell-list search.
#pragma once

#include <array>
#include <set>
#include <vector>

#include "tools/polymer/console.h"
#include "tools/polymer/dl_system.h"

namespace polymer {

std::array<int, 3> CellShiftOf(const TDLSystem& system, const TDLVector& point);
// The point moved by whole cell vectors to fractional coordinates in [0, 1) on every axis.
TDLVector WrapIntoCell(const TDLVector& point, const TDLSystem& system);
// Shortest distance over the images along periodic axes (Å).
double PeriodicDistance(const TDLVector& p, const TDLSystem& system, const TDLVector& q);
// Sets origin and cell, then centres (or squeezes) the atoms into the cell along fixed axes.
void FitIntoCell(const std::array<TDLVector, 3>& cell, TDLSystem& system, const TDLVector& origin);
std::vector<std::set<int32_t>> BuildBondNeighbours(const TDLSystem& system);

// Wrapped positions and, per atom, the atoms of its and the 26 surrounding grid cells (cells
// at least `spread` Å wide, about one per atom at most).
struct NearbyAtoms {
  std::vector<TDLVector> wrapped;
  std::vector<std::vector<int32_t>> candidates;
};
NearbyAtoms ListNearbyAtoms(const TDLSystem& system, double spread);

// Prints the shortest non-bonded and the shortest and longest bonded distance of the
// candidate pairs.
void ReportDistances(const TDLSystem& system, double spread, const Console& console);

// The shortest distance (Å) between two atoms neither bonded nor bonded to one same atom
// (the pairs a force field's non-bonded terms act on), of the candidate pairs; a huge number
// when there is none.
double ShortestContact(const TDLSystem& system, double spread);

}  // namespace polymer
