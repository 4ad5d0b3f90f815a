// The main molecule written to and read from the formats' files by the windows, the menus and
// the programs that keep it in the store: each door takes the store's molecule to the value
// writer of its format (fileio/*_format.h), or puts the value reader's molecule in the store.
#pragma once

#include <ostream>
#include <string>

#include "fileio/format_registry.h"
#include "fileio/spin_state.h"

namespace fileio {

// Writes the main molecule (atomically); throws model::FileError when it cannot.
void SaveMol2(const std::string& path);
void savepdb(const std::string& path);
void SaveXYZ(const std::string& path);
// Replace the main molecule with the file's (storeMolecule; the store is unchanged when the
// read throws). A PDB file's residue number, residue name and atom name go to the rows 1 .. 3
// of AtomFlagText, with PdbMode on.
void readMOL2(const std::string& path);
void readpdb(const std::string& path);

// The View > Aromatic Ring > "1-2save(mol)" check: SaveMDLMol writes the aromatic bonds of the
// main molecule as single and double bonds (bond44to21); the molecule keeps its aromatic bonds.
extern bool SaveMolWithKekuleBonds;
// Writes the main molecule, AtomCount atoms, as an MDL mol file (atomically).
void SaveMDLMol(const std::string& path);
// Writes the main molecule as one SD record into an open file.
void WriteSDFRecord(std::ostream& out);
// The same record of `m` (the main molecule as a door took it: in its own frame).
void WriteSDFRecord(std::ostream& out, const MoleculeData& m);

// One frame of the main molecule as shown, with the appended cell-corner atoms and their
// edges (WriteGldFrame of fileio/scene_file.h).
void WriteGldFrame(std::ostream& out, const std::string& title);
// Writes the main molecule as a scene file of one frame (atomically), titled as above; the
// superimposed molecule, when there is one, is added for the write and taken away again.
void SaveMLD(const std::string& path, const std::string& title);

// An engine output's molecule stored with the output's charge and multiplicity (withSpinState,
// storeMolecule). And MolCharge and MolMultiplicity set for an import whose atoms come later (an
// animation whose window reads the frames): a stated multiplicity as stated, an unstated one
// the lowest for the atoms stored now.
void storeOutputMolecule(const MoleculeData& m, const SpinState& spin);
void storeOutputSpinState(const SpinState& spin);

// Gives the rows of Formats() their writers of the main molecule (`write`, which Save As
// calls): the MDL mol and scene rows the ones above, and every row with a writeMolecule and no
// write one that hands it the main molecule. The window's start calls it
// (registry::installOutputCommits).
void installMainMoleculeWrites();

}  // namespace fileio
