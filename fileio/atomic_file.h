// Writing a whole file so that a crash or a full disk never leaves a half-written target.
#pragma once

#include <string>

namespace fileio {

// Writes `content` into a temporary file beside `path`, flushes it to disk and renames it over
// `path`. On failure the target is left as it was, the temporary file is removed and
// model::FileError (path and system reason) is thrown. A `mode` of -1 keeps the rights of the
// file replaced (those of an ordinary file for a new one); any other gives exactly those rights.
void writeFileAtomically(const std::string& path, const std::string& content, int mode = -1);

}  // namespace fileio
