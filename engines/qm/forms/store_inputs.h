// The main molecule's engine inputs: the one place the quantum-chemistry writers are handed
// the store's molecule, the keyword texts and the Z-matrix the store keeps. Every door an input
// leaves by (Save As, Start, the setup windows' Set, the job queue, the Batch Queue and the
// animation window's inputs per record) comes through here; the writers themselves
// (engine_inputs.h) take the molecule and their settings as values.
#pragma once

#include <string>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "fileio/molecule_data.h"

namespace qm {

// The head every input of `engine` is written with, whichever door it leaves by: the keyword
// text when it is that engine's head; else the engine's setup window (hooks().keywordSetup),
// after which the keyword text must be the engine's. In a batch mode Gaussian takes
// GaussianKeywordText and no window is shown. Throws std::runtime_error naming the engine when
// no head is at hand: no setup window, one closed without Set, or a batch mode, which cannot
// ask.
std::string engineHead(const std::string& engine);

// The main molecule's Z-matrix, from the store's own conversion (references a read Z-matrix
// gave are kept, else each atom's nearest earlier ones).
std::vector<ZmatrixRow> storeZmatrix();

// The settings the main window writes `engine`'s input with: engineHead(engine) (the keyword
// text as it stands for "mosf"), TailText, and with `flag` 0 the store's Z-matrix, with 1
// Cartesian atoms. Throws as engineHead.
QmInputSettings storeInputSettings(const std::string& engine, int flag);

// Writes the Gaussian (.gjf, .com), NWChem (.nw) or Q-Chem (.in) input of the main molecule,
// chosen by the registry's format of the extension; flag 1 Cartesian, 0 a Z-matrix (Gaussian
// only). Throws as engineHead and the writers, before anything is written.
void SaveGJF(const std::string& path, int flag);
// The molecule a door writes: the main molecule as shown (model::moleculeFromStore) unless the
// door takes it otherwise (in its own frame, model::moleculeInOwnFrameFromStore).
using MoleculeSource = fileio::MoleculeData (*)();
void SaveGJF(const std::string& path, int flag, MoleculeSource molecule);
// The main molecule's input of one format each, whatever the extension (the registry's rows
// call them).
void saveGaussianInput(const std::string& path, int flag);
void saveNwchemInput(const std::string& path);
void saveQchemInput(const std::string& path);
// Writes a MOPAC input (kind "mop", "dat"), a MOSF input in MOPAC's layout with the keyword
// text as head whatever its engine (kind "mos"), or a GAMESS input (kind "inp", "gms"); flag 1
// Cartesian, 0 Z-matrix. Throws as SaveGJF.
void SaveMOP(const std::string& path, const std::string& kind, int flag);
void SaveMOP(const std::string& path, const std::string& kind, int flag, MoleculeSource molecule);
void saveGamessZmatrixInput(const std::string& path, int flag);
void saveMopacLayoutInput(const std::string& path, bool mosf, int flag);

}  // namespace qm
