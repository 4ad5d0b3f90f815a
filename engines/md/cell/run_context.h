// What an MD run's start takes from the window where the user started it, as a value: the
// main molecule and its changed mark, the window's save of it, the messages' language, the job
// queue's user, the program folder and the configured programs. The window builds it
// (md::runContextFromWindow); a test or a console program fills its own.
#pragma once

#include <functional>
#include <string>

#include "fileio/molecule_data.h"
#include "model/program_paths.h"

namespace md {

struct RunContext {
  // The main molecule as the run starts.
  fileio::MoleculeData molecule;
  // The main molecule's changed mark as the run starts: above 0 when changed since it was
  // last saved (1 for an edit).
  int moleculeChanged = 0;
  // "JP" for the Japanese wording of the messages that have two.
  std::string language;
  // The job queue's user text.
  std::string userName;
  // The program folder, with its trailing "/".
  std::string appPath;
  // The job queue's folder (the user's folder), with its trailing "/".
  std::string queueFolder;
  // The job manager's one switch (the main window's "Run with JM"), whatever engine it runs.
  bool jobManager = false;
  // The configured programs (Amber's folder, LAMMPS, mpiexec, the editor, the Cygwin folder).
  model::ProgramPaths programPaths;
  // The main window's superimpose view is on: no run may start while it is.
  bool superimposed = false;
  // Puts the main molecule's changed mark back to `mark`. A run's copy of the molecule is
  // written through the central writer, which marks the molecule saved, though the user's own
  // file still lacks the changes. Empty: the mark stays as the writer left it.
  std::function<void(int mark)> setMoleculeChanged;
  // Saves the main molecule as the path through the central writer (which picks the format by
  // the extension), throwing the failure's box text. Empty: a run that must save first fails.
  std::function<void(const std::string& path)> saveMainMolecule;

  bool japanese() const { return language == "JP"; }
  void restoreChanged(int mark) const {
    if (setMoleculeChanged) setMoleculeChanged(mark);
  }
};

}  // namespace md
