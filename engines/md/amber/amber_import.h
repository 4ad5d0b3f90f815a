// The Amber files the imports read: a coordinate file with its topology as a molecule, and the
// models of a trajectory PDB. Bringing them into the main window is forms/amber_import.h.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "fileio/molecule_data.h"
#include "model/vector3.h"

namespace amber {

// A box's three vectors from its lengths (Å) and angles (degrees), a along x and b in the xy
// plane, as the Amber imports draw it.
std::array<model::TVector3, 3> amberBoxVectors(const model::TVector3& lengths,
                                               const model::TVector3& angles);

// A coordinate file with its topology as a molecule: each atom's element, residue (number
// from 1 and label) and name from the topology, its position from the coordinates, and the
// box as a periodic cell at the origin (the coordinate file's lengths and angles, else the
// topology's right-angled box). Throws the readers' errors (AmberParseError with the summary,
// file and line; model::FileError), or std::runtime_error saying what does not fit (no
// topology, atom counts, no cell, a topology box that is not right-angled).
fileio::MoleculeData amberCrdMolecule(const std::string& crdPath, const std::string& topology);

}  // namespace amber
