// The main molecule's GAMESS input: the store's molecule under the keyword text's head, the
// setup window asked for one when the keyword text is another engine's, and in a batch run the
// defaults, which name an untitled molecule in the store. The writer of values beneath it is
// writeGamessInput (engines/qm/gamess/gamess_input_writer.h).
#pragma once

#include <string>

namespace qm::gamess {

// The keyword text the editor was last opened on; batch runs write their inputs with it.
extern std::string GamessKeywords;
// The main window's "All Atoms": dummy atoms are written too.
extern bool WriteAllAtoms;

// chooseGamessKeywords for the main window's keyword text, into GamessKeywords.
void chooseGamessKeywords(std::string& title, int charge, int multiplicity,
                          const std::string& userFolder);

// Writes the main molecule with Cartesian atom lines under the keyword text's head (which,
// with the file, is switched to COORD=CART), " $END" and TailText. A keyword text of another
// engine goes through engineHead("gamess") first (in batch mode the defaults are taken).
// Throws std::runtime_error when no GAMESS head is at hand or its ICHARG= and MULT= are
// impossible for the molecule (before anything is asked or written), model::FileError when
// the file cannot be written.
void WriteGamessInput(const std::string& path);

// An .inp or .gms file as "Save As xyz" asks: WriteGamessInput when it is checked, else the
// Z-matrix form for COORD=ZMTMPC (SaveMOP).
void saveGamessFile(const std::string& path);

}  // namespace qm::gamess
