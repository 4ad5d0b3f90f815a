// Line readers over raw input: joined continuation lines and the block-wise reader.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace conformer::formats {

// Reads a logical line (ended by LF, CR LF or CR): while the last character other than
// blank or tab is `continuation`, it and what follows are dropped and the next line is
// joined on directly. A last line without an end counts; false when nothing was read or
// the stream was not good.
bool readContinuedLine(std::string& line, std::istream& in, char continuation);

// Reads one line ended by LF, CR LF or CR; a last line without an end counts when it is
// not empty. The stream is left directly after the line end.
bool readLineBlockwise(std::string& line, std::istream& in);

// For content detection: whether `accept` takes one of the first `maxLines` lines from the
// very start of the stream, given in capitals. The read position and a clear state are
// restored; a failed stream gives false.
bool anyLeadingLineUpper(std::istream& in, int maxLines,
                         const std::function<bool(const std::string&)>& accept);

}  // namespace conformer::formats
