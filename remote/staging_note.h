// The staging note of a remote ERmod or BAR job (quorvalen_dirname.txt): the upload leaves
// the local staging folder's path in the job folder, and the fetch reads it back to decide
// where the results go.
#pragma once

#include <string>
#include <vector>

namespace remote {

inline constexpr const char* kStagingNoteName = "quorvalen_dirname.txt";

struct StagingNote {
  std::string folder;  // accepted: the staging folder, as the note names it
  std::string error;   // refused: the message, naming the folder
};

// The note's first line is accepted only when it names an existing folder below
// `stagingRoot` (the program folder; the name as written has no "..", and with links resolved
// it is still below; not itself a link) that holds barinfo.txt or parameters_fe, as the
// free-energy dialogs' preparation leaves it. A folder that does not exist gives
// "ERROR: Destination directory <folder> does not exists."; any other refusal an ERROR
// naming the folder. An empty note gives an error as well.
StagingNote CheckStagingNote(const std::vector<std::string>& lines, const std::string& stagingRoot);

}  // namespace remote
