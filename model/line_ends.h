// Line-end conversions of text files: batch files want CR LF, bash scripts LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/replacing_file.h"  // WriteFileReplacing, RemoveStaleTemporaryFiles
#include "model/stream_lines.h"    // SplitLineViews

namespace model {

// Each rewrites the source's lines (a line ends at CR LF, LF or CR) into target with the
// given line end after every line. The target is written beside itself and renamed into
// place, so a failure leaves an existing target as it was; source and target may be the
// same file. Throws FileError when the source cannot be read or the target not written.
void CopyFileCrlf(const std::string& source, const std::string& target);
void CopyFileLf(const std::string& source, const std::string& target);
// Byte copy that puts a CR before every LF not already preceded by one.
void CopyFileAddCR(const std::string& source, const std::string& target);
// Byte copy that leaves out every CR.
void CopyFileDropCR(const std::string& source, const std::string& target);
// In place to LF line ends, unless the file's first line end already is a lone LF (a file
// without line ends is left alone).
void ConvertFileToLf(const std::string& path);
// In place to CR LF line ends, unless the first line end already is CR LF.
void ConvertFileToCrlf(const std::string& path);

// The file's first line end: 1310 for CR LF, 13 for a lone CR, 10 for LF or no line end.
// Throws FileError when the file cannot be read.
int GetLineEndKind(const std::string& path);

// Saves the lines with LF line ends: the list goes to path + ".dos" (CR LF), is rewritten
// into path with LF and the ".dos" file is deleted. A step that fails throws FileError
// std::runtime_error "ERROR: failed to save ", "ERROR: failed to convert " or "ERROR: failed
// to delete " with the file names. The existing file is replaced only once the new text is
// complete.
void WriteStringListLf(const std::vector<std::string>& lines, const std::string& path);

// The whole file; throws FileError.
std::string ReadFileBytes(const std::string& path);

}  // namespace model
