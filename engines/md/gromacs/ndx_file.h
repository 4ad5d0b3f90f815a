// The group names of a GROMACS index file (.ndx).
#pragma once

#include <string>
#include <vector>

namespace gromacs {

// The names of the "[ name ]" headers in file order. Throws GromacsParseError naming the line
// for a header without its closing bracket or name, or an entry that is not an atom number
// (or stands before the first header); model::FileError when the file cannot be opened.
std::vector<std::string> readNdxGroups(const std::string& path);

}  // namespace gromacs
