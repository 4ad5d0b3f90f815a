// The fetch on the channel: the working folder made ready, the remote commands run in the job
// folder, the psftp batch, and the single-file fetch GetRemoteFile.
#pragma once

#include <string>
#include <vector>

#include "remote/job_fetch.h"
#include "remote/remote_channel.h"
#include "remote/remote_commands.h"

namespace remote {

inline constexpr const char* kSftpTimedOutLine =
    "ERROR: sftp operations timed out. Increase the above \"timeout\" parameter, or make sure "
    "your settings are correct.";
inline constexpr const char* kRemoteFileTimedOut = "WARNING: Operation timed out.(GetRemoteFile)";

// Removes the plan's stale files and makes its fresh folders in `workDir` (an existing one is
// kept under a numbered name first). Throws model::FileError.
void PrepareFetch(const FetchPlan& plan, const std::string& workDir);

// Runs `script` with sh in the job folder (the RemoteDir parts after the base folder), waiting
// the call's time-out; nothing is read back.
ChannelRun RunInJobFolder(RemoteChannel& channel, const RemoteCall& call,
                          const std::string& script);

// Writes the batch to quorva_ftp.txt in the working folder and runs psftp on it, waiting
// twenty times the call's time-out.
ChannelRun RunFetchBatch(RemoteChannel& channel, const RemoteCall& call, const FetchPlan& plan);

struct RemoteFile {
  std::vector<std::string> lines;  // empty when the file could not be fetched
  std::vector<std::string> messages;
  bool declined = false;
};
// Fetches one file of the job folder (a name relative to it) through quorvalen_getremotefile.txt
// and returns its lines; both scratch files are removed afterwards.
RemoteFile GetRemoteFile(RemoteChannel& channel, const RemoteCall& call, const std::string& name);

}  // namespace remote
