// The Ferrunel state the main window keeps: what the last Ferrunel reading gave beside its
// molecule (the species, the cell whose corners it appended) and the File menu's choice of
// the plain .cfg layout, with the doors of the main molecule that use them.
#pragma once

#include <array>
#include <string>

#include "engines/md/ferrunel/ferrunel_files.h"

namespace ferrunel {

// The species of the file read (or written) last, entries 1 .. FerrunelSpeciesCount, and its
// cell: three vectors a, b, c (Å) when FerrunelCellCount is 3, none when 0. Above 0, the
// molecule read with it ends in the cell's eight corner atoms.
extern std::array<std::string, 51> FerrunelSpecies;
extern int FerrunelSpeciesCount;
extern std::array<TVector3, 3> FerrunelCell;
extern int FerrunelCellCount;
// The main window's choice to save .cfg files in the plain layout.
extern bool SavePlainCfg;

// The commit of a Ferrunel reading's record, once its molecule is the main molecule.
void storeFerrunelState(const FerrunelFileState& state);
// The cell of the molecule just stored with its corner atoms (a reading, a frame shown).
void storeFerrunelCell(const std::array<TVector3, 3>& cell, int cellCount);
// True while the main molecule is the one stored with a cell: it ends in the corner atoms.
// Any other molecule that replaced it since (another file, a builder, New) has none.
bool mainMoleculeHasFerrunelCorners();
// The species entries from the list, entry 0 left empty.
void setFerrunelSpecies(const std::vector<std::string>& species);

// Save As .cfg of the main molecule: in the layout the File menu chose, without the corner
// atoms of a read cell; the written species become FerrunelSpecies.
void saveMainMoleculeCfg(const std::string& path);

// Installs the commit of the readings' record and the .cfg row's writer of the main molecule.
void installFerrunelDoors();

}  // namespace ferrunel
