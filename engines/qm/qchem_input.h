// The Q-Chem input (.in): keyword groups, title, charge and multiplicity, the geometry and the
// text after it. Q-Chem inputs are only read here; SaveGJF writes them.
#pragma once

#include <string>

#include "fileio/format_registry.h"
#include "fileio/molecule_data.h"
#include "model/read_input.h"

namespace qm {

struct QChemInput {
  // Every line up to the "$molecule" line (CR LF after each) and the charge line without one.
  std::string keywords;
  std::string tail;  // the lines after the geometry's "$end", joined with CR LF
  // The "$comment" title's first word (empty without one), charge, multiplicity.
  fileio::MoleculeData molecule;
  bool titleRead = false;
};

// Throws model::FileError, and model::ParseError (file and line) for a file without a
// "$molecule" line, a charge or multiplicity that is no integer, or a malformed geometry.
QChemInput readQChemInputFile(const model::ReadInput& input);
// The input read whole, with the keywords and the tail as its keyword texts. Without a "$comment"
// title the molecule keeps the one shown.
fileio::FormatReadResult qchemInputResult(const model::ReadInput& input);

}  // namespace qm
