// Small molecules for the editing tests, built from a Z-matrix into a fresh store.
#pragma once

#include <string>
#include <vector>

#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_geometry.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace edit::testing {

struct ZmatAtom {
  const char* symbol;
  double length, angle, dihedral;
  int na, nb, nc;
};

// Hydrogen peroxide-like chain: four atoms with a dihedral of 120 degrees.
inline const std::vector<ZmatAtom> kChain = {
    {"O", 0, 0, 0, 0, 0, 0},
    {"O", 1.45, 0, 0, 1, 0, 0},
    {"H", 0.97, 100, 0, 2, 1, 0},
    {"H", 0.97, 100, 120, 1, 2, 3},
};

// The atoms into the store with coordinates from their Z-matrix, flags "1", the view frame
// reset and the molecule recorded by CenterMolecule.
inline void buildMolecule(const std::vector<ZmatAtom>& atoms) {
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::Store().UndoEnabled = true;
  model::MoleculeStore& s = model::Store();
  for (const ZmatAtom& a : atoms) {
    const int i = model::addAtom(a.symbol, 0, 0, 0, 0);
    s.AtomGeo[1][i] = a.length;
    s.AtomGeo[2][i] = a.angle;
    s.AtomGeo[3][i] = a.dihedral;
    s.AtomNA[i] = a.na;
    s.AtomNB[i] = a.nb;
    s.AtomNC[i] = a.nc;
    for (int k = 1; k <= 3; ++k) s.AtomFlagText[k][i] = "1";
  }
  model::gmetry();
  model::LoadCartesianCopy();
  model::ResetViewFrame();
  model::CenterMolecule(0);
}

inline double distance(int a, int b) {
  return model::Distance3D(1, a, b);
}

}  // namespace edit::testing
