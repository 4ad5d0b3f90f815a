// One job's upload: the clean-up of the job folder, the psftp batch quorva_ftp.txt, and the
// check that every uploaded file arrived.
#pragma once

#include <string>
#include <vector>

#include "remote/job_scripts.h"
#include "remote/remote_channel.h"
#include "remote/remote_commands.h"

namespace remote {

// Made in a job folder when this program creates it; only such a folder is ever cleaned.
inline constexpr const char* kJobFolderMarker = ".quorvalen_job";
inline constexpr const char* kSftpTimeOutError =
    "ERROR: sftp operations timed out. Increase the above \"timeout\" parameter, or make sure "
    "your settings are correct.";

// The job folder below the base folder (parts 2 onwards), each part quoted for sh and
// joined by "/"; empty when the RemoteDir names no folder below the base.
std::string QuotedJobFolder(const std::vector<std::string>& parts);

// The clean-up before an upload: in a job folder that holds the marker, the remains of a
// previous run (names quoted, globs outside the quotes); a job folder that does not exist is
// made with the marker; an existing one without it is left alone. Empty when the RemoteDir
// names no job folder below the base (nothing is cleaned there). An empty base name leaves
// out the base name's patterns. Throws RefusedValue for a base name or folder part the shell
// cannot take.
std::string CleanUpCommand(const std::vector<std::string>& parts, const std::string& base,
                           bool deleteChk);

// The lines of quorva_ftp.txt, "quit" excluded, and the names that must arrive.
struct UploadBatch {
  std::vector<std::string> lines;
  std::vector<std::string> uploaded;

  // "put" of a local file (relative to the work folder, or a full path) as `remoteName`.
  void put(const std::string& local, const std::string& remoteName);
  void chmod(const std::string& remoteName);
  // psftp lines made elsewhere (the free-energy dialogs' staging), taken as they stand; the
  // files their "put" lines send (followed through "mkdir" and "cd", under the name an "mv"
  // gives them, unless an "rm" removes them) must arrive too, under their paths in the job
  // folder.
  void staged(const std::vector<std::string>& psftpLines);
  std::string text() const;  // CR LF lines with "quit" last
};
// "mkdir" and "cd" for every RemoteDir part, "." included.
UploadBatch BatchHead(const std::vector<std::string>& parts);

// The local files an upload adds beside the input and the script, as the front ends found
// them (each a path, or a name in the work folder).
struct UploadFiles {
  bool conflexIni = false;                // {base}.ini exists
  std::vector<std::string> fchFiles;      // {base}.fch and {base}.fchk that exist ("fchk")
  std::string dataFile;                   // LAMMPS
  std::string potentialFile;              // LAMMPS with units "metal"
  std::vector<std::string> pseudoFiles;   // Quantum ESPRESSO
  std::string inputPath;                  // Quantum ESPRESSO: the saved input
  std::string archivePath;                // Quantum ESPRESSO "Continue": the zipped output folder
  std::vector<std::string> solventFiles;  // GROMACS solvents inserted as molecules
  // ERmod and BAR: the free-energy dialog's upload lines (BAR: job 0 only) and the staging
  // note quorvalen_dirname.txt in the staging folder.
  std::vector<std::string> stagingLines;
  std::string stagingNote;
};

// The whole batch of one upload: the folder lines, the input (its LF copy {name}_unix as
// {in}), the kind's files and the script with its chmod.
UploadBatch JobUploadBatch(const JobSpec& job, const JobScript& script,
                           const std::vector<std::string>& parts, const UploadFiles& files);

// Writes the upload's local copies into the work folder: the input (work folder + name) as
// quorva_send.txt with every "$1" replaced by the base name and its LF copy {name}_unix, the
// CONFLEX {base}.ini's LF copy, and the script with CR LF line ends and its LF ".unix" copy
// (the GROMACS front end writes its script itself: it gets the copy only). Throws
// model::FileError when a file cannot be read or written.
void WriteUploadCopies(const std::string& workDir, const JobSpec& job, const JobScript& script,
                       const UploadFiles& files);

// The names of `uploaded` that the listing (one name a line, or a path below the job folder
// as find prints it, "./" first) does not hold.
std::vector<std::string> MissingUploads(const std::vector<std::string>& listing,
                                        const std::vector<std::string>& uploaded);

struct UploadOutcome {
  bool succeeded = false;
  std::vector<std::string> lines;  // for the terminal (errors included)
  bool declined = false;           // a new host key was not accepted
};

// Runs the clean-up (when there is one), writes the batch to quorva_ftp.txt in the work
// folder and runs it, then lists the job folder: success only when every uploaded name is
// there. psftp's -be goes on after a failed "put", so its own result cannot say so.
UploadOutcome RunUpload(RemoteChannel& channel, const RemoteCall& call, const std::string& cleanUp,
                        const UploadBatch& batch);

}  // namespace remote
