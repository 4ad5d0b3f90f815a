// How often the main molecule was replaced as a whole (a read, New, a builder's or an engine's
// result), so that the window can tell whether the molecule on show has had its finish.
#pragma once

namespace model {

// Counts every ResetStore and NoteMoleculeReplaced since the program started.
long long MoleculeReplacements();
// For a source that replaces the molecule in place, without ResetStore (New's methane).
void NoteMoleculeReplaced();

}  // namespace model
