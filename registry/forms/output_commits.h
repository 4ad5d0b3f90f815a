// The commits of the engine outputs' records, for the window: what a results file read by the
// format table puts in the store and which window it opens once its molecule is in place.
#pragma once

namespace registry {

// Installs the commit of every engine output's record (fileio::setOutputCommit), and the writer
// of the rows whose Save As needs the window's own steps on the main molecule (the GROMACS
// structure: its molecules numbered, the cell's frame; the engine inputs: installEngineInputDoors;
// the structure files: fileio::installMainMoleculeWrites).
// The window's start calls it beside registry::installRegistry; a console program that only
// reads records needs neither it nor the store.
void installOutputCommits();

}  // namespace registry
