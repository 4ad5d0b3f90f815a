// An NWChem input deck (.nw) opened as the current file: the deck into the keyword text with an
// empty geometry block, the geometry into the molecule.
#pragma once

#include <string>

#include "fileio/format_registry.h"
#include "model/read_input.h"

namespace qm::nwchem {

// The deck read whole, as NWChem reads it (nwchem_geometry.h): the molecule is the geometry its
// first task runs on, with that task's charge and multiplicity; the keyword text is the deck with
// that block's atoms left out (its GEOMETRY and END lines, its SYMMETRY line and a crystal's
// SYSTEM line stay), with no text after the molecule. Throws model::FileError, and
// model::ParseError (file and line) for a deck without a geometry block, a malformed geometry or
// a block without its END.
fileio::FormatReadResult nwchemInputResult(const model::ReadInput& input);

}  // namespace qm::nwchem
