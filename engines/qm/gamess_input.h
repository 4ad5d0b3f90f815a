// The GAMESS input reader and the head its writers share; the Z-matrix writer is SaveMOP
// with the kind "inp".
#pragma once

#include <string>
#include <vector>

#include "fileio/format_registry.h"
#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"
#include "model/read_input.h"

namespace qm {

// A GAMESS input: the molecule of its $DATA group (title, symmetry C1, Cartesian atom lines
// "name charge x y z", or MOPAC-style internal coordinates under COORD=ZMTMPC; in bohr when
// $CONTRL has UNITS=BOHR). The groups before the molecule and the $DATA, title and point-group
// lines go to `keywords`, the lines after its $END to `tail` (CR LF after each line); the
// charge and multiplicity are the head's ICHARG= and MULT= (see gamessSpinState). Throws
// model::ParseError for a missing or malformed $DATA group, for another symmetry than C1
// (whose inputs list only the unique atoms) and for Gaussian-style COORD=ZMT.
fileio::MoleculeData readGamessInputFile(const std::string& path, std::string& keywords);
// The same from the current line of `in` to the end of the file.
fileio::MoleculeData readGamessInput(fileio::LineSource& in, std::string& keywords);
fileio::MoleculeData readGamessInput(fileio::LineSource& in, std::string& keywords,
                                     std::string& tail);
// The head of a GAMESS input from the keyword text's lines: up to and including " $DATA",
// its title and point-group lines (a blank line after a point group other than C1), or up to
// " $FMOXYZ" for a fragment input (`fragment` set). A head with neither gets " $DATA", the
// title and "C1". At most 800 lines are taken. CR LF after each line.
std::string gamessInputHead(const std::vector<std::string>& lines, const std::string& title,
                            bool& fragment);
// The charge (ICHARG=, 0 without) and multiplicity (MULT=, 1 without) of a GAMESS head;
// false for a fragment input, whose charges are per fragment (ICHARG(1)=).
bool gamessSpinState(const std::string& head, int& charge, int& multiplicity);
// Throws std::runtime_error naming both when the head's charge and multiplicity are
// impossible for the electrons of `m`.
void requirePossibleGamessSpinState(const std::string& head, const fileio::MoleculeData& m);
// An atom line of " $FMOXYZ": number, symbol, x, y, z; CR LF at its end.
std::string gamessFragmentAtomLine(int number, const std::string& symbol, double x, double y,
                                   double z);
// 1/bohr in Å when the keyword text asks for UNITS=BOHR, else 1: what coordinates in Å are
// multiplied by for the $DATA group.
double gamessLengthScale(const std::string& keywordText);
// The input read whole; its keyword texts are the keyword part, the lines after the molecule
// and "Save As xyz" unless the input is in internal coordinates.
fileio::FormatReadResult gamessInputResult(const model::ReadInput& input);

}  // namespace qm
