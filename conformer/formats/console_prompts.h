// The yes/no question on standard input and the guard against overwriting output files.
#pragma once

#include <iosfwd>

namespace conformer::formats {

// Reads an answer after a question the caller has printed: "yes", "y", "Y", "YES" are
// yes, "no", "n", "N", "NO" no; anything else asks again on standard output. When the
// input ends before an answer, the answer is no, so an unattended run never waits.
bool askYesNo();
bool askYesNo(std::istream& in, std::ostream& out);

// True when the caller must not write to `path`: it exists and is no regular file, or it
// is a non-empty file and the user does not agree to overwrite it. A missing or empty file
// and an empty path give false without a question. File-system errors other than a
// missing file throw std::filesystem::filesystem_error.
bool refuseOverwrite(const char* path);
bool refuseOverwrite(const char* path, std::istream& in, std::ostream& out);

}  // namespace conformer::formats
