// Running CNDO/S ("cndosw.exe" of the program folder) on the current .cnd file, waiting in a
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
  std::function<void()> keywordDialog;
  // Loads the listing (readfile); not called in batch mode.
  std::function<void(const std::string& path)> readListing;
};

struct CndosRunResult {
  RunOutcome outcome = RunOutcome::Stopped;
  std::string listing;  // the ".lst" beside the input, empty when the run gave none
};

// Runs the engine on CurrentFile (the menu's "Start CNDO/S" and the batch mode "-cndos"). In
// batch mode a keyword text that is no CNDO/S head is reported, not sent to the dialog.
CndosRunResult StartCNDOS(const CndosRunHost& host);

}  // namespace qm::cndos
