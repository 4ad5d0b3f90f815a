// The animation window's frames of engine inputs read as values: MOPAC geometries and GAMESS
// inputs (the window's reading into the main molecule: forms/engine_frame_import.h).
#pragma once

#include <string>

#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"

namespace qm {

// Whether the registry reads the extension `kind` as a GAMESS input ("inp", "gms"); any other
// kind of frame is a MOPAC geometry.
bool isGamessInputKind(const std::string& kind);

// The geometry at the reader's position as readMOPFrame reads a frame (a GAMESS input's when
// the registry reads the extension `kind` as one, else a MOPAC head and its atoms up to a blank
// line), with the keywords it gives. Throws model::ParseError on a malformed geometry.
fileio::MoleculeData readInputFrame(const std::string& kind, fileio::LineSource& in,
                                    std::string& keywords);

}  // namespace qm
