/*
 * Fills a run context from the store and the process globals, leaving it one callback to write
 * back through.
 */
#include "engines/md/cell/forms/run_context_window.h"

#include "model/molecule_store.h"
#include "model/process_globals.h"

namespace md {

RunContext runContextFromWindow() {
  RunContext context;
  context.moleculeChanged = model::Store().MoleculeChanged;
  context.language = model::Language;
  context.userName = model::UserName;
  context.appPath = model::AppPath;
  context.jobManager = model::RunMopacWithJM != 0;
  // Captures nothing, so it outlives this call and looks the store up each time a mark is set.
  context.setMoleculeChanged = [](int mark) { model::Store().MoleculeChanged = mark; };
  return context;
}

}  // namespace md
