// The animation window's frames of engine inputs into the main molecule: MOPAC geometries and
// GAMESS inputs (read as values by engine_frames.h).
#pragma once

#include <string>

namespace qm {

// One MOPAC (kind "dat", "mop", "arc") or GAMESS geometry into the main molecule; the kind is
// an extension, GAMESS's when the registry reads it as a GAMESS input ("inp", "gms").
// With first 1 the file pathOrLabel is read whole (an archive's final geometry; a GAMESS
// input's $ groups into KeywordText and its title into MolTitle). Otherwise the geometry is
// read from the window's reader at its position (a MOPAC head of three lines, after the
// "FINAL GEOMETRY OBTAINED" line of an archive or listing, then the atom lines up to a blank
// line), AnimFrameCount set to the reader's line after it, and pathOrLabel goes to the debug
// log. Throws model::ParseError on a malformed geometry, leaving the molecule as it was.
void readMOPFrame(const std::string& kind, const std::string& pathOrLabel, int first);

}  // namespace qm
