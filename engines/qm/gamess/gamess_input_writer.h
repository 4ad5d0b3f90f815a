// The GAMESS input in Cartesian coordinates, and the choice between it and the Z-matrix form
// that .inp and .gms files are saved in.
#pragma once

#include <string>

#include "fileio/molecule_data.h"

namespace qm::gamess {

// The keyword text the editor was last opened on; batch runs write their inputs with it.
extern std::string GamessKeywords;
// The main window's "All Atoms": dummy atoms are written too.
extern bool WriteAllAtoms;

// A default head made for a molecule of this charge and multiplicity: its $CONTRL group gets
// ICHARG= and MULT= (replacing the group's, added when not 0 and 1), and SCFTYP=UHF for an
// open shell under SCFTYP=RHF.
std::string gamessDefaultsForMolecule(const std::string& text, int charge, int multiplicity);
// KeywordText when it is a GAMESS one, else the defaults (LoadGamessDefaults, the user's saved
// ones in userFolder, with its trailing "/") made for a molecule of this title, charge and
// multiplicity, into GamessKeywords; returns it. The defaults name an untitled molecule
// "Quorvalen", and `title` takes that name.
std::string chooseGamessKeywords(std::string& title, int charge, int multiplicity,
                                 const std::string& userFolder);

// What a Cartesian GAMESS input is written with besides the molecule: the head, the text
// written after " $END", and whether dummy atoms are written too.
struct GamessInputSettings {
  std::string head;
  std::string tail;
  bool allAtoms = false;
};
// Writes `m` with Cartesian atom lines (in the unit $CONTRL names; a $FMOXYZ head gets the
// fragment form) under the head switched to COORD=CART, " $END" and the tail. Throws
// std::runtime_error when the head's ICHARG= and MULT= are impossible for the molecule, before
// anything is written; model::FileError when the file cannot be written.
void writeGamessInput(const fileio::MoleculeData& m, const GamessInputSettings& s,
                      const std::string& path);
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
