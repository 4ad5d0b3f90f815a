#include "engines/md/gromacs/ndx_file.h"

#include <filesystem>
#include <stdexcept>

#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/gromacs_error.h"
#include "model/file_error.h"
#include "model/file_reader.h"
#include "model/number_text.h"
#include "model/run_time_text.h"

namespace gromacs {

std::vector<std::string> readNdxGroups(const std::string& path) {
  model::TFileReader reader(path);
  const std::string summary = "ERROR: " + path + " is invalid.";
  std::vector<std::string> groups;
  std::string line;
  while (reader.line_input(line)) {
    const std::string text = model::Trim(line);
    if (text.empty()) continue;
    if (text.front() == '[') {
      const std::string name =
          text.back() == ']' ? model::Trim(text.substr(1, text.size() - 2)) : std::string();
      if (name.empty())
        throw GromacsParseError(path, reader.lineNumber(),
                                "expected a group header \"[ name ]\", found \"" + text + "\"",
                                summary);
      groups.push_back(name);
      continue;
    }
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find_first_of(" \t", start);
      const std::string item = text.substr(start, end == std::string::npos ? end : end - start);
      int atom = 0;
      // Numbers before any header, or an item that is no positive atom number, make the file
      // invalid.
      if (!item.empty() && (groups.empty() || !model::TryStrToInt(item, atom) || atom < 1))
        throw GromacsParseError(path, reader.lineNumber(),
                                groups.empty() ? "expected a group header, found \"" + text + "\""
                                               : "expected an atom number, found \"" + item + "\"",
                                summary);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return groups;
}

std::vector<std::string> TGromacs::FindGroups(const std::string& ndx) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(ndx, ec)) throw std::runtime_error(ndx + " not found.");
  // The group listing of the old analysis tools is gone from current GROMACS; the index file
  // itself names its groups, in the order the tools number them.
  const std::vector<std::string> names = readNdxGroups(ndx);
  std::vector<std::string> entries;
  // Numbered from 0, as the GROMACS tools number the groups.
  for (std::size_t k = 0; k < names.size(); ++k)
    entries.push_back(std::to_string(k) + " : " + names[k]);
  return entries;
}

}  // namespace gromacs
