#include "engines/md/forcefield/residue_types.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engines/md/cell/run_utilities.h"
#include "fileio/text_fields.h"
#include "model/file_error.h"
#include "model/line_ends.h"

namespace forcefield {

namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::optional<ResidueTypes>& cache() {
  static std::optional<ResidueTypes> kept;
  return kept;
}

// Both caches come from one reading of one file, so they are filled together.
const ResidueTypes* residueTypes() {
  if (cache()) return &*cache();
  const std::string path = residueTypesPath();
  if (path.empty())
    throw md::RunError(
        "ERROR: failed to obtain ${GMXDATA}/top/residuetypes.dat. Gromacs may not be properly "
        "installed.");
  try {
    cache() = parseResidueTypes(model::ReadFileBytes(path));
  } catch (const std::exception& e) {
    throw md::RunError(
        "ERROR: failed to load ${GMXDATA}/top/residuetypes.dat. Gromacs may not be properly "
        "installed.\n" +
        std::string(e.what()));
  }
  return &*cache();
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

ResidueTypes parseResidueTypes(std::string_view text) {
  ResidueTypes out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    const std::vector<std::string> f = fileio::splitFields(line);
    // Lines that are not one residue and one type, blank ones among them, are passed over.
    if (f.size() != 2) continue;
    // Nucleic-acid residues go with the amino acids: both are chains pdb2gmx builds.
    if (f[1] == "Protein" || f[1] == "DNA" || f[1] == "RNA")
      out.slAmino.push_back(upper(f[0]));
    else if (f[1] == "Ion")
      out.slIon.push_back(upper(f[0]));
  }
  return out;
}

std::string residueTypesPath() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // GMXDATA, set by GMXRC, names the data folder outright.
  if (const char* data = std::getenv("GMXDATA"); data && *data) {
    const fs::path p = fs::path(data) / "top" / "residuetypes.dat";
    return fs::is_regular_file(p, ec) ? p.string() : std::string();
  }
  const char* pathList = std::getenv("PATH");
  std::string_view list = pathList ? pathList : "";
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view folder = list.substr(0, colon);
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    if (folder.empty()) continue;
    // Else beside the gmx found on PATH: prefix/bin/gmx has its data in prefix/share/gromacs;
    // canonical follows Debian's alternatives link to the real binary.
    const fs::path gmx = fs::path(folder) / "gmx";
    if (!fs::exists(gmx, ec)) continue;
    const fs::path real = fs::canonical(gmx, ec);
    if (ec) continue;
    const fs::path p =
        real.parent_path().parent_path() / "share" / "gromacs" / "top" / "residuetypes.dat";
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

bool IsProteinResidue(const std::string& residue) {
  if (residue.size() < 3) return false;
  const ResidueTypes* types = residueTypes();
  // The first three letters, so a variant name (HISE, CYS2) is found by its base residue.
  return types && contains(types->slAmino, upper(std::string_view(residue).substr(0, 3)));
}

bool IsIonResidue(const std::string& residue) {
  const ResidueTypes* types = residueTypes();
  return types && contains(types->slIon, upper(residue));
}

void resetResidueCaches() {
  cache().reset();
}

}  // namespace forcefield
