#include "engines/qm/basis_library_files.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fileio/text_fields.h"

namespace qm {

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

std::string basisLibraryFolder() {
  if (const char* env = std::getenv("NWCHEM_BASIS_LIBRARY"); env && *env) return env;
  return "/usr/share/nwchem/libraries";
}

std::string libraryFileOf(const std::string& label) {
  std::string l = lower(label);
  // A name with a blank is written in double quotes ("LANL2DZ ECP").
  if (l.size() >= 2 && l.front() == '"' && l.back() == '"') l = l.substr(1, l.size() - 2);
  if (l.empty() || l == "others" || l == "semi") return {};
  // The listing readers' labels of the ECP sets name the valence part of NWChem's files.
  if (l == "lanl2dz") return "lanl2dz_ecp";
  // NWChem's own file names of its library's basis sets: "6-311G(2df,2pd)" is 6-311g2df_2pd,
  // "LANL2DZ ECP" lanl2dz_ecp.
  std::string file;
  for (const char c : l) {
    if (c == '*')
      file += 's';
    else if (c == '(' || c == ')')
      continue;
    else if (c == ',' || c == ' ' || c == '/')  // so no name reaches outside the folder
      file += '_';
    else
      file += c;
  }
  return file;
}

bool librarySetIsSpherical(const std::string& folder, const std::string& label) {
  const std::string name = libraryFileOf(label);
  if (name.empty()) return false;
  const std::filesystem::path path = std::filesystem::path(folder) / name;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> f = fileio::splitFields(line);
    if (f.empty() || lower(f[0]) != "basis") continue;
    // The option stands after the quoted tag, which may hold blanks.
    const std::size_t close = line.find('"', line.find('"') + 1);
    const std::string rest =
        lower(close == std::string::npos ? line.substr(line.find(f[0]) + f[0].size())
                                         : line.substr(close + 1));
    const std::vector<std::string> options = fileio::splitFields(rest);
    return std::find(options.begin(), options.end(), "spherical") != options.end();
  }
  return false;
}

}  // namespace qm
