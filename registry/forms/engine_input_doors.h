// The main molecule's engine inputs as the format table's rows write them: each row's Save As
// takes the store's molecule, the keyword texts and the store's Z-matrix (and may ask the
// engine's setup window for a head), which the window's side does.
#pragma once

namespace registry {

// Gives every engine input row of fileio::Formats() (MOPAC, its archive, MOSF, GAMESS, CNDO/S,
// Gaussian, NWChem, Q-Chem) its writer of the main molecule. Until it is called those rows
// have none, and a save of one is refused as a type without a writer. installOutputCommits
// calls it.
void installEngineInputDoors();

}  // namespace registry
