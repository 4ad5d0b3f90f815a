// The GAMESS input in Cartesian coordinates, written from the molecule and the head it is
// given; the main molecule's input and its choice of form are the window's
// (engines/qm/gamess/forms/gamess_input_door.h).
#pragma once

#include <string>

#include "fileio/molecule_data.h"

namespace qm::gamess {

// A default head made for a molecule of this charge and multiplicity: its $CONTRL group gets
// ICHARG= and MULT= (replacing the group's, added when not 0 and 1), and SCFTYP=UHF for an
// open shell under SCFTYP=RHF.
std::string gamessDefaultsForMolecule(const std::string& text, int charge, int multiplicity);
// `keywordText` when it is a GAMESS one, else the defaults (LoadGamessDefaults, the user's
// saved ones in userFolder, with its trailing "/") made for a molecule of this title, charge
// and multiplicity. The defaults name an untitled molecule "Quorvalen", and `title` takes that
// name.
std::string chooseGamessKeywords(const std::string& keywordText, std::string& title, int charge,
                                 int multiplicity, const std::string& userFolder);

// Switches a head's COORD=ZMTMPC or COORD=ZMT to COORD=CART, so that it asks for the Cartesian
// atoms written after it.
void askForCartesian(std::string& text);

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
}  // namespace qm::gamess
