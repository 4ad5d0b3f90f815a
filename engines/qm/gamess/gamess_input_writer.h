// The GAMESS input in Cartesian coordinates, and the choice between it and the Z-matrix form
// that .inp and .gms files are saved in.
#pragma once

#include <string>

namespace qm::gamess {

// The keyword text the editor was last opened on; batch runs write their inputs with it.
extern std::string GamessKeywords;
// The main window's "All Atoms": dummy atoms are written too.
extern bool WriteAllAtoms;

// KeywordText when it is a GAMESS one, else the defaults (LoadGamessDefaults), into
// GamessKeywords; returns it.
std::string chooseGamessKeywords();

// Writes the main molecule with Cartesian atom lines under the keyword text's head (which,
// with the file, is switched to COORD=CART), " $END" and TailText. A keyword text of another
// engine goes through the keyword dialog hook first (in batch mode the defaults are taken).
// Throws std::runtime_error when no GAMESS head is at hand, model::FileError when the file
// cannot be written.
void WriteGamessInput(const std::string& path);

// An .inp or .gms file as "Save As xyz" asks: WriteGamessInput when it is checked, else the
// Z-matrix form for COORD=ZMTMPC (SaveMOP).
void saveGamessFile(const std::string& path);

}  // namespace qm::gamess
