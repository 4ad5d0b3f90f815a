// The reference shieldings of "xj_nmr.ref": the built-in file, its reader and the repair that
// adds one element's built-in lines to a user's file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm::nmr {

// The Reference list holds at most this many entries (the empty choice not counted).
inline constexpr int kMaxNmrReferences = 1000;

struct NmrReference {
  double shield = 0;   // ppm
  std::string method;  // the quoted text of the line, without its quotes
};

// The default file, line by line, each ended by CR LF.
std::string defaultNmrReferenceText();
// Writes the default file (overwriting), through a temporary file renamed over it. Throws
// model::FileError.
void WriteNmrReference(const std::string& path);

// The entries of `element` (compared without regard to case) in the text of a reference file;
// lines beginning with "#" and empty lines are skipped. A shielding that is no number throws
// model::ParseError naming `path` and the line; more than kMaxNmrReferences entries throws it
// too, at the first line past the limit.
std::vector<NmrReference> parseNmrReferences(std::string_view text, const std::string& path,
                                             const std::string& element);
// The same on the file; throws model::FileError when it cannot be read.
std::vector<NmrReference> readNmrReferences(const std::string& path, const std::string& element);

// When the file holds no line of `element`, appends the built-in lines of that element (the
// user's own lines stay); returns how many were added (0 for an element without built-in
// values, or when the file has lines of it). Throws as readNmrReferences and model::FileError
// when writing fails, the file then as it was.
int addBuiltInNmrReferences(const std::string& path, const std::string& element);

}  // namespace qm::nmr
