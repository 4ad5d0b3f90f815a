// Writing a whole file so that a crash or a full disk never leaves a half-written target.
#pragma once

#include <string>

namespace fileio {

// Writes `content` into a temporary file beside `path`, flushes it to disk and renames it over
// `path`. On failure the target is left as it was, the temporary file is removed and
// model::FileError (path and system reason) is thrown.
void writeFileAtomically(const std::string& path, const std::string& content);

}  // namespace fileio
