// Running MOPAC on an input: in the foreground, waiting in a work folder beside the
// input and copying the results back under the input's base name, or as a batch file handed
// to the job queue.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engines/qm/run_pattern.h"

namespace qm::mopac {

// Told a failure the run goes on past.
using Tell = std::function<void(const std::string& message)>;

// What the windows above give a MOPAC run.
struct MopacRunHost {
  RunHost run;  // superimpose test, save prompt, queue choice, noteWorkFolder
  std::function<void(const std::string& folder)> noteRunEnded;
  std::function<void()> closeKeywordDialog;
  // Opens "MOPAC Setup" (when the keyword text is not a MOPAC one).
  KeywordDialog keywordDialog;
  // Loads the archive (true when it was read) and shows the listing (OpenInEditor).
  std::function<bool(const std::string& path)> readArchive;
  std::function<void(const std::string& path)> openListing;
  // Told, as the run meets them, a file it could not copy, a save that failed ("Failed to
  // Save" and the reason on the next line) and an engine that did not start ("<program>
  // Nothing" when it is not there); the run goes on without them.
  Tell tell;
  // Saves the main molecule as the path (the window's save), throwing the failure's text
  // ("Failed to Save" and the reason on the next line): a batch mode's "-y" before the run, and
  // the molecule edited during it. Unset: nothing is saved.
  std::function<void(const std::string& path)> saveMainMolecule;
};

struct MopacRunResult {
  RunOutcome outcome = RunOutcome::Stopped;
  std::string listing;  // the "<B>.out" beside the input after a direct run, empty without
  // After a direct run that wrote no listing, or no archive and a listing that says MOPAC
  // refused or stopped: why, in MOPAC's words. Empty after a run that ended.
  std::string failure;
  // The file the window makes current after the run: the archive when it was read (or, in a
  // batch mode, is there), else the input as saved under the run's name; empty when the
  // current file stays.
  std::string currentFile;
  // After a direct run: the input's folder, which the window's later commands work in; empty
  // when the run did not get that far.
  std::string workFolder;
  // Why the run stopped before MOPAC ran, or why its job could not be queued, for the window
  // to show; empty when it got that far.
  std::string refusal;
};

// Why the run of a listing that left no archive failed, in MOPAC's words
// (model::mopacListingFailure); empty when the listing shows a run that ended, as FORCE, IRC
// and DRC runs do without an archive, or when the file cannot be read.
std::string mopacListingFault(const std::string& listing);

// The engine argument: the input's name with extension for programs whose name holds "rm1"
// (any case), its base name for MOPAC 7's ("mopac7", "run_mopac7"), else the work folder's
// copy, its base name + ".dat".
std::string mopacArgument(const std::string& executable, const RunNames& names);

// The opening of a MOPAC batch: the banner, then the work folder (a name safe for a batch
// line) made, entered and cleared of an earlier run's scratch files.
std::vector<std::string> mopacBatchHead(const std::string& workFolder);
// The copies of MOPAC's fixed output names (for012, for006, ...) back to `base` plus their
// extensions in the folder above.
std::vector<std::string> mopacCopyBackLines(const std::string& base);

// The queued batch lines; after the copy-back, a run that left no archive prints its listing
// between model::kMopacListingOpening and kMopacListingClosing, from which the job manager
// takes MOPAC's verdict, and one that left no listing an "ERROR:" line. `folderHasRm1` tells
// whether the input's folder holds rm1.rm1; the suite's own rm1_0.rm1 is taken from the program
// folder `appPath` otherwise. Throws platform::UnsafeBatchNameError for a name that cannot stand in
// a batch line, and for a base name holding "*" or "?", which would make "del <B>.*" empty the work
// folder.
std::vector<std::string> mopacBatchLines(const std::string& executable, const RunNames& names,
                                         bool folderHasRm1, const std::string& appPath);

// Runs the executable on the input at `path`, the current file (the Start items and the batch
// modes); another extension becomes ".dat", saved through the save prompt. In batch mode the
// archive is not loaded and the listing not opened, and a keyword text that is no MOPAC head
// is reported rather than sent to the keyword dialog. An input on disk whose charge and
// multiplicity are impossible for its atoms is refused, naming both, before anything runs.
// Messages come back in the result and through the host's tell.
MopacRunResult StartMopac(const std::string& path, const std::string& executable,
                          const MopacRunHost& host);

}  // namespace qm::mopac
