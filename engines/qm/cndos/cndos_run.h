// Running CNDO/S ("cndosw.exe" of the program folder) on a .cnd file, waiting in a
// work folder beside it; the listing comes back as "<B>.lst".
#pragma once

#include <functional>
#include <string>

#include "engines/qm/run_pattern.h"

namespace qm::cndos {

struct CndosRunHost {
  RunHost run;  // superimpose test, save prompt, noteWorkFolder
  std::function<void(const std::string& folder)> noteRunEnded;
  // Opens "CNDO/S Setup" when the keyword text is not a CNDO/S one.
  KeywordDialog keywordDialog;
  // Loads the listing, true when it was read; not called in batch mode.
  std::function<bool(const std::string& path)> readListing;
};

struct CndosRunResult {
  RunOutcome outcome = RunOutcome::Stopped;
  std::string listing;  // the ".lst" beside the input, empty when the run gave none
  // The file the window makes current after the run: the listing when it was read, else the
  // input as saved under ".cnd"; empty when the current file stays.
  std::string currentFile;
  // After a direct run: the input's folder, which the window's later commands work in; empty
  // when the run did not get that far.
  std::string workFolder;
  // What the window shows after the run: why it stopped, or why the engine did not run (then
  // the run went on and found no listing). Empty when there is nothing to tell.
  std::string failure;
};

// Runs the engine on the input at `path`, the current file (the menu's "Start CNDO/S" and the
// batch mode "-cndos"); another extension becomes ".cnd", saved through the save prompt. In
// batch mode a keyword text that is no CNDO/S head is reported, not sent to the dialog.
// Messages come back in the result; a file that cannot be copied into the work folder
// throws its std::filesystem error.
CndosRunResult StartCNDOS(const std::string& path, const CndosRunHost& host);

}  // namespace qm::cndos
