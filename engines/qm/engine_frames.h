// The animation window's frames of engine inputs: MOPAC geometries and GAMESS inputs.
#pragma once

#include <string>

#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"

namespace qm {

// One MOPAC (kind "dat", "mop", "arc") or GAMESS geometry into the main molecule; the kind is
// an extension, GAMESS's when the registry reads it as a GAMESS input ("inp", "gms").
// With first 1 the file pathOrLabel is read whole (an archive's final geometry; a GAMESS
// input's $ groups into KeywordText and its title into MolTitle). Otherwise the geometry is
// read from the window's reader at its position (a MOPAC head of three lines, after the
// "FINAL GEOMETRY OBTAINED" line of an archive or listing, then the atom lines up to a blank
// line) and pathOrLabel goes to the debug log. Throws model::ParseError on a malformed
// geometry, leaving the molecule as it was.
void readMOPFrame(const std::string& kind, const std::string& pathOrLabel, int first);

// The geometry at the reader's position as readMOPFrame reads a frame (a GAMESS input's when
// the registry reads the extension `kind` as one, else a MOPAC head and its atoms up to a blank
// line), with the keywords it gives. Throws model::ParseError on a malformed geometry.
fileio::MoleculeData readInputFrame(const std::string& kind, fileio::LineSource& in,
                                    std::string& keywords);

}  // namespace qm
