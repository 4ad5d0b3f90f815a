// The engine inputs of the format table written from values: the molecule and the settings
// the caller built, with no store, keyword text or window. A console program or a test writes
// an engine input with them; the rows' Save As writes the same bytes from the main molecule.
#pragma once

#include <functional>
#include <string>

#include "engines/qm/engine_inputs.h"
#include "fileio/molecule_data.h"

namespace registry {

// What an engine input is written with besides its path.
struct EngineInput {
  fileio::MoleculeData molecule;
  // The head, the tail, and Cartesian atoms or the Z-matrix (for the formats that have one).
  qm::QmInputSettings settings;
  // GAMESS's Cartesian form: dummy atoms are written too.
  bool allAtoms = false;
};

using EngineInputWriter = std::function<void(const EngineInput& input, const std::string& path)>;

// The writer of the format table's row `formatId`; nullptr for a row that is no engine input,
// and for the pw.x input, whose writer still takes its species from the main molecule. Each
// throws as the engine's writer does (an impossible charge and multiplicity, a Z-matrix
// without a row per atom) before anything is written, and model::FileError.
const EngineInputWriter* engineInputWriter(const std::string& formatId);

}  // namespace registry
