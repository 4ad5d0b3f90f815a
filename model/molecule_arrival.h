// How often the main molecule was replaced as a whole (a read, New, a builder's or an engine's
// result), so that the window can tell whether the molecule on show has had its finish.
#pragma once

namespace model {

// Counts every ResetStore and NoteMoleculeReplaced since the program started.
long long MoleculeReplacements();
// For a source that replaces the molecule in place, without ResetStore (New's methane).
void NoteMoleculeReplaced();
// The replacement the molecule on show arrived with: MoleculeReplacements() since it came, or,
// once Undo or Redo put back a state, the one of the molecule that state was taken of. What a
// reading kept beside its molecule (the corner atoms it appended) is known to belong to the
// molecule on show by this, which an undo across the reading takes back.
long long ShownMoleculeArrival();
// Put back with an undo state.
void SetShownMoleculeArrival(long long arrival);

}  // namespace model
