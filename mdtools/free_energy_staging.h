// The local staging folder of a free-energy job sent to a remote host, and the psftp batch
// lines that carry its files (ERmod and BAR alike).
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace mdtools {

// A job folder name that would put the staging folder outside the program folder.
class StagingNameError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The user's folder `userFolder` (with its trailing "/") + dirname. The name must stay below
// that folder: an empty name, an absolute one ("/x", "\x", "C:…") or one with a ".." part
// throws StagingNameError with "ERROR: Invalid job folder name: <dirname>".
std::string stagingFolder(const std::string& dirname, const std::string& userFolder);

// A psftp batch line: the command and each path in psftp's double quotes ("put", {a, b}
// gives: put "a" "b"). Throws remote::RefusedValue for a path holding a line end.
std::string psftpLine(const std::string& command, std::initializer_list<std::string> paths);

// The psftp lines that put `local` as the remote file `remote` so that it appears whole, for a
// file a remote job waits for: psftp makes a file before it writes it, and the job would start
// on a part. It goes up under remotePartName(remote) in the same folder, then takes its name.
// A file of that name from an earlier job in the folder would keep it (a rename does not
// replace) and start the job early: the lines of psftpClearLines go first in the batch.
std::vector<std::string> psftpPutWhole(const std::string& local, const std::string& remote);
// The lines that remove each of `remotes` (psftp -be goes on where one is not there).
std::vector<std::string> psftpClearLines(const std::vector<std::string>& remotes);
std::string remotePartName(const std::string& remote);

}  // namespace mdtools
