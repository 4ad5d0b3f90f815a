// The one routine through which file names, folders and other outside text enter batch lines.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A name that would change what a batch line does if it were written into it.
class UnsafeBatchNameError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

enum class BatchQuoting {
  Unquoted,  // the line holds the name bare (if exist <W> mkdir <W>)
  Quoted,    // the line holds the name between double quotes ("<F>\<B>.out")
};

// Returns `name` unchanged for writing into a batch line, or throws UnsafeBatchNameError with
// a message naming the name and the character when it holds one that the command language
// acts on: % (variable expansion, even inside quotes), " (ends the quoting), ! $ ` (expansion
// by cmd's delayed expansion or a Unix shell), line ends and other control characters; and,
// where the name stands unquoted, also & | < > ^ ( ) ; , = blanks and tabs. The text is never
// quoted or escaped instead: cmd has no quoting that holds against %.
std::string batchName(std::string_view name, BatchQuoting quoting);

// The refusal of a file to run through a batch file, empty when it may: a path of this system
// (one holding "/") whose folder or file name holds a backslash. The batch language takes every
// backslash for a folder separator, so the lines written for it would name another file. The
// message names the path.
std::string batchPathRefusal(std::string_view path);

// Throws UnsafeBatchNameError with batchPathRefusal's message when `path` may not run through a
// batch file. Every door that writes a batch file calls it on the files and folders the batch
// lines name, before it writes anything.
void refuseBatchPath(std::string_view path);

}  // namespace platform
