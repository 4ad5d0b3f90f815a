#include "engines/qm/library_core_potentials.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engines/qm/basis_library_files.h"
#include "fileio/text_fields.h"
#include "model/element_symbols.h"

namespace qm {

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The text between the first pair of double quotes of a line, else its second field.
std::string quotedOrSecond(const std::string& line, const std::vector<std::string>& f) {
  const std::size_t open = line.find('"'), close = line.find('"', open + 1);
  if (open != std::string::npos && close != std::string::npos)
    return line.substr(open + 1, close - open - 1);
  return f.size() >= 2 ? f[1] : std::string();
}

// One library file's core potentials: the "X nelec N" lines, the set name of its "ecp" entries
// (ecp "Ag_Def2-ECP") and the file its ASSOCIATED_ECP line names.
struct FileCores {
  std::map<int, int> cores;
  std::string entrySet;
  std::string associated;
};

FileCores readFileCores(const std::filesystem::path& path) {
  FileCores out;
  if (!std::filesystem::is_regular_file(path)) return out;
  fileio::LineSource in(path.string());
  for (std::string line; in.next(line);) {
    // "F nelec  2 # down to carbon": a comment may follow the values.
    const std::vector<std::string> f = fileio::splitFields(line.substr(0, line.find('#')));
    if (f.empty()) continue;
    const std::string key = lower(f[0]);
    if (key == "associated_ecp" && f.size() >= 2) {
      if (out.associated.empty()) out.associated = quotedOrSecond(line, f);
    } else if (key == "ecp" && f.size() >= 2 && out.entrySet.empty()) {
      const std::string tag = quotedOrSecond(line, f);
      const std::size_t underscore = tag.find('_');
      if (underscore != std::string::npos) out.entrySet = tag.substr(underscore + 1);
    } else if (f.size() == 3 && lower(f[1]) == "nelec") {
      const int e = model::SymbolToAtomicNumber(f[0]);
      if (e > 0) out.cores[e] = in.integer(f[2], "a core electron count");
    }
  }
  return out;
}

}  // namespace

LibraryCorePotentials libraryCorePotentials(const std::string& folder, const std::string& label) {
  LibraryCorePotentials out;
  const std::string name = libraryFileOf(label);
  if (name.empty()) return out;
  const std::filesystem::path dir(folder);
  const FileCores own = readFileCores(dir / name);
  out.coreElectrons = own.cores;
  if (!own.cores.empty()) out.name = own.entrySet.empty() ? label : own.entrySet;
  // The valence sets of def2, dhf, cc-pVnZ-PP ... leave their cores to the file they name.
  const std::string associated = libraryFileOf(own.associated);
  if (!associated.empty() && associated != name) {
    const FileCores other = readFileCores(dir / associated);
    for (const auto& [e, n] : other.cores) out.coreElectrons.emplace(e, n);
    if (out.name.empty() && !other.cores.empty())
      out.name = !other.entrySet.empty() && libraryFileOf(other.entrySet) == associated
                     ? other.entrySet
                     : own.associated;
  }
  return out;
}

}  // namespace qm
