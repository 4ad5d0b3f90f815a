// Fetching a finished remote job's results: the fetch name, the import list of each program
// kind, the psftp batch and remote commands of a fetch, and what happens to the fetched files
// in the working folder afterwards.
#pragma once

#include <string>
#include <vector>

#include "remote/remote_job.h"
#include "remote/zip_archive.h"

namespace remote {

// The program kinds the fetch tells apart are the remote jobs (RemoteJobOf through the engine
// table's remote kinds); unlike the scripts, the fetch takes gmsrun's results as GAMESS's, so
// FetchKindOf gives Gamess for gmsrun, and Gmsrun, passed in, fetches as Gamess does.
using FetchKind = RemoteJob;
FetchKind FetchKindOf(const std::string& programBase);

// The import list (impBox) of a kind: entry 0 is always empty; `selected` is -1 for none.
struct ImportList {
  bool visible = true;
  std::vector<std::string> entries;
  int selected = -1;
};
ImportList ImportListFor(FetchKind kind);

// The fetch name after normalisation: {g}, its base {b} and extension {e}.
struct FetchName {
  std::string field;  // what the fetch-name field shows afterwards
  std::string g, b, e;
  // The name as typed had no extension at all ("*" counts as one) and is the current base
  // name: the site client copies the standard set.
  bool standardSet = false;
};
// An empty typed name becomes `currentBase`; an extension "" or "*" is dropped from the field;
// for the Gaussian, GAMESS, CONFLEX, NWChem and other kinds "log" (not GAMESS, CONFLEX,
// NWChem) or "out" is dropped as well.
FetchName NormaliseFetchName(const std::string& typed, const std::string& currentBase,
                             FetchKind kind);

// What a fetch is made of.
struct FetchInputs {
  FetchKind kind = FetchKind::Other;
  FetchName name;
  std::string currentBase;             // {B}
  std::vector<std::string> remoteDir;  // the RemoteDir parts (SplitRemoteDir)
  bool fchk = false;
  // Quantum ESPRESSO: the output folder read from the input file (TQE.GetOutdirFromFile) and
  // the working folder it is taken relative to.
  std::string qeOutdir;
  std::string workFolder;
  // What its result archive may unpack to.
  UnzipLimits archiveLimits;
  // ERmod and BAR: the free-energy dialog's fetch lines (GetSftpGetCommand).
  std::vector<std::string> stagingLines;
};

struct FetchPlan {
  // Scripts run on the server before the batch, each in the job folder (sh reads them).
  std::vector<std::string> remoteCommands;
  // The batch lines, "quit" included; the job folder's "mkdir"/"cd" lines first.
  std::vector<std::string> batch;
  // Local folders to make (after keeping an existing one under a numbered name) before the
  // batch runs: GROMACS's {b}_gmx_tmp, relative to the working folder.
  std::vector<std::string> freshFolders;
  // Local files removed before the batch, relative to the working folder, so that what is
  // found afterwards came with this fetch.
  std::vector<std::string> staleFiles;
};

// The whole fetch of a job of the inputs' kind: the scripts run on the server, the psftp
// batch and the local folders and files to prepare. Throws RefusedValue for a name psftp or
// the shell cannot take, and for a Quantum ESPRESSO output folder that is not a plain relative
// name.
FetchPlan PlanFetch(const FetchInputs& inputs);

// The file-name part of the output folder (the name the server zips), refused (RefusedValue)
// unless the folder lies directly in the working folder (a relative "out", "./out/" or that
// folder's absolute path) and its name is plain: letters, digits and . _ + - only.
std::string QeOutdirName(const std::string& outdir, const std::string& workFolder);

// The psftp batch of GetRemoteFile (without "quit": psftp ends at the end of its batch).
std::vector<std::string> RemoteFileBatch(const std::vector<std::string>& remoteDir,
                                         const std::string& name);
inline constexpr const char* kRemoteFileBatch = "quorvalen_getremotefile.txt";
inline constexpr const char* kRemoteFileCopy = "quorvalen_getremotefile_remotefile.txt";

// What the dialog does after the batch ran, in this order.
struct AfterFetch {
  std::vector<std::string> messages;     // shown one after another
  std::vector<std::string> editorFiles;  // opened in the text editor
  int selectImport = -1;                 // import list entry to select, -1: leave
  bool runImport = false;                // then ImportResult
  std::string readStructure;             // COSMO: the geometry that becomes the current file
  bool prompt = true;                    // a new terminal prompt at the end
  std::vector<std::string> kept;         // what was kept under a numbered name first
};

// Step four on the working folder `folder` ({F}): copies with CR LF under the fetch name,
// unpacking of the QE archive (an existing output folder is first kept under the numbered
// name), the COSMO geometry. Throws model::FileError for a file that cannot be written and
// ZipError for a refused archive.
AfterFetch FinishFetch(const FetchInputs& inputs, const std::string& folder);

// Keeps an existing folder under its name followed by the first free number
// (TMD.GetSuffixBackupWorkDir): returns the kept name, empty when there was no folder.
// Throws model::FileError naming the folder.
std::string KeepFolder(const std::string& folder);
// Keeps an existing folder under its name followed by the first free number
// (TMD.GetSuffixBackupWorkDir) and makes it anew, empty. Returns the kept name, empty when
// there was none. Throws model::FileError naming the folder.
std::string KeepAndMakeFolder(const std::string& folder);

// The site client's status file (quorva_st.wkf): the local name of the copied file when the
// first line's second token is "(copy", empty otherwise, and empty for a name that is not a
// plain file name of the working folder (it holds "/", "\", or is "." or "..").
std::string ReadStCopiedFile(const std::vector<std::string>& statusLines);

}  // namespace remote
