#include "engines/md/dpd/dpd_potential.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/parse_error.h"

namespace dpd {

namespace fs = std::filesystem;

namespace {

// A file saved on a decimal-comma desktop may carry "," as the point.
double numberOrMinusOne(std::string_view text) {
  double value = 0;
  return model::TryStrToFloat(model::ToDotDecimal(text), value) ? value : -1.0;
}

bool hasExtension(const fs::path& p, const char* extension) {
  return p.extension() == extension;
}

std::vector<fs::path> filesWith(const std::string& folder, const char* extension) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file(ec) && hasExtension(entry.path(), extension))
      out.push_back(entry.path());
  return out;
}

bool pathExists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

}  // namespace

DPDPotential defaultPotential(const std::vector<std::string>& species) {
  DPDPotential p;
  p.slSpecies = species;
  const std::size_t n = species.size();
  p.Mass.assign(n, 1.0);
  p.Nonbond.assign(n, std::vector<TDPDNonbond>(n, TDPDNonbond{15.0, 1.0}));
  p.Bond = {2.0, 0.0};
  return p;
}

double singlePrecision(double value) {
  return static_cast<double>(static_cast<float>(value));
}

std::string DPDPotentialText(const DPDPotential& p) {
  std::string out;
  auto line = [&](const std::string& s) {
    out += s;
    out += "\r\n";
  };
  const std::size_t n = p.slSpecies.size();
  line("Number of species:");
  line(std::to_string(n));
  line("Species:");
  for (const std::string& s : p.slSpecies) line(s);
  line("Mass:");
  for (std::size_t i = 0; i < n; ++i) {
    // Species indices in the file count from 0.
    line("[" + std::to_string(i) + "]");
    line(model::FloatToStrDot(i < p.Mass.size() ? p.Mass[i] : 0.0));
  }
  line("Bond(R0):");
  line(model::FloatToStrDot(p.Bond.R0));
  line("Bond(K):");
  line(model::FloatToStrDot(p.Bond.K));
  auto pairs = [&](const char* caption, double TDPDNonbond::*value) {
    line(caption);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i; j < n; ++j) {
        line("[" + std::to_string(i) + "," + std::to_string(j) + "]");
        const bool inside = i < p.Nonbond.size() && j < p.Nonbond[i].size();
        line(model::FloatToStrDot(inside ? p.Nonbond[i][j].*value : 0.0));
      }
  };
  pairs("Nonbond(Aij):", &TDPDNonbond::Aij);
  pairs("Nonbond(Rcut):", &TDPDNonbond::Rcut);
  return out;
}

DPDPotential parseDPDPotential(std::string_view text, const std::string& path) {
  const std::vector<std::string_view> lines = model::SplitLineViews(text);
  // The file is read by position, caption lines included: line 1 holds the species count.
  int n = 0;
  // A count that is no number reads as no species at all.
  if (lines.size() > 1 && !model::TryStrToInt(lines[1], n)) n = 0;
  // Index of the last value line (the final Rcut): the species and mass blocks, the two bond
  // values, then two lines ([i,j] and value) per pair i <= j in each of the Aij and Rcut blocks.
  const long species = n;
  const long last =
      species * (species + 1) + 3 * species + 11 + 2 * (species * (species + 1) / 2 - 1);
  if (n < 0 || (n > 0 && static_cast<long>(lines.size()) <= last))
    throw model::ParseError::expected(
        path, static_cast<int>(lines.size()),
        std::to_string(n < 0 ? 0 : last + 1) + " lines for " + std::to_string(n) + " species",
        std::to_string(lines.size()) + " lines");
  DPDPotential p = defaultPotential(std::vector<std::string>(static_cast<std::size_t>(n)));
  const auto at = [&](long index) { return lines[static_cast<std::size_t>(index)]; };
  for (long i = 0; i < species; ++i) {
    // Species names start on line 3, after the count and its caption; each mass follows its "[i]".
    p.slSpecies[static_cast<std::size_t>(i)] = std::string(at(3 + i));
    p.Mass[static_cast<std::size_t>(i)] = numberOrMinusOne(at(species + 5 + 2 * i));
  }
  if (n > 0) {
    p.Bond.R0 = numberOrMinusOne(at(3 * species + 5));
    p.Bond.K = numberOrMinusOne(at(3 * species + 7));
  }
  // r counts the pairs i <= j in the order the writer puts them out.
  long r = 0;
  for (std::size_t i = 0; i < p.slSpecies.size(); ++i)
    for (std::size_t j = i; j < p.slSpecies.size(); ++j, ++r) {
      p.Nonbond[i][j].Aij = numberOrMinusOne(at(3 * species + 10 + 2 * r));
      p.Nonbond[i][j].Rcut =
          numberOrMinusOne(at(species * (species + 1) + 3 * species + 11 + 2 * r));
    }
  return p;
}

std::string DPDPotentialFolder(const std::string& appPath) {
  return appPath + "DPDPotentials";
}

std::vector<std::string> ListDPDPotentialFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // The folder is made on first use.
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec))
    throw std::runtime_error("ERROR: failed to obtain list for dpd pot file");
  for (const fs::path& p : filesWith(folder, ".dpdpot")) names.push_back(p.filename().string());
  return names;
}

bool CanCreatePotential(const std::string& folder, const std::string& name) {
  const fs::path base = fs::path(folder) / (name + ".dpdpot");
  // A staged copy (.tmp) holds the name too, unless the deletion of that name is staged.
  return (!pathExists(base) && !pathExists(base.string() + ".tmp")) ||
         pathExists(base.string() + ".del");
}

std::string ProposeNewPotentialName(const std::string& folder) {
  for (int i = 0;; ++i) {
    const std::string name = i == 0 ? "new" : "new" + std::to_string(i);
    if (CanCreatePotential(folder, name)) return name;
  }
}

bool HasStagedChanges(const std::string& folder) {
  return !filesWith(folder, ".tmp").empty() || !filesWith(folder, ".del").empty();
}

void DiscardStaged(const std::string& folder) {
  std::error_code ec;
  bool failed = false;
  for (const char* extension : {".tmp", ".del"})
    for (const fs::path& p : filesWith(folder, extension))
      if (!fs::remove(p, ec) && ec) failed = true;
  if (failed) throw std::runtime_error("ERROR: failed to clear tmp files in DPDPotentials");
}

StagedCommit CommitStaged(const std::string& folder,
                          const std::function<void(const std::string&)>& warnings) {
  std::error_code ec;
  bool ok = true;
  for (const fs::path& mark : filesWith(folder, ".del")) {
    fs::path target = mark;
    target.replace_extension();
    fs::path staged = mark;
    staged.replace_extension(".tmp");
    // The staged copy goes too: a file both edited and deleted stays deleted.
    for (const fs::path& p : {mark, staged, target})
      if (!fs::remove(p, ec) && ec) ok = false;
  }
  for (const fs::path& staged : filesWith(folder, ".tmp")) {
    fs::path target = staged;
    target.replace_extension();
    fs::path backup = staged;
    backup.replace_extension(".bak");
    auto rename = [&](const fs::path& from, const fs::path& to) {
      fs::rename(from, to, ec);
      if (!ec) return true;
      if (warnings)
        warnings("ERROR: failed to rename " + from.filename().string() + " to " +
                 to.filename().string());
      ok = false;
      return false;
    };
    // The old file is kept as .bak until the new one is in place.
    if (pathExists(target) && !rename(target, backup)) continue;
    if (!rename(staged, target)) {
      // The old file comes back rather than being lost with the failed rename.
      if (pathExists(backup)) (void)rename(backup, target);
      continue;
    }
    if (pathExists(backup) && !fs::remove(backup, ec) && ec) ok = false;
  }
  if (!ok) return {"ERROR: failed to reflect changes."};
  return {};
}

void DPDPotentialHolder::LoadPotFile(const std::string& folder, const std::string& fname,
                                     const std::function<void(const std::string&)>& warnings) {
  const std::string path = folder + "/" + fname;
  // The same path again keeps what is in memory, the editor's edits among it.
  if (path == strPotFileCurrent) return;
  strPotFileCurrent = path;
  try {
    potential = parseDPDPotential(model::ReadFileBytes(path), path);
  } catch (const model::FileError&) {
    if (warnings) warnings("ERROR: failed to read " + path);
  } catch (const model::ParseError& e) {
    if (warnings) warnings("ERROR: failed to read " + path + "\r\n" + e.what());
  }
}

int DPDPotentialHolder::speciesIndex(
    const std::string& atype, const std::function<void(const std::string&)>& warnings) const {
  const auto& s = potential.slSpecies;
  // From the end, so the last of two species of one name wins.
  for (std::size_t k = s.size(); k-- > 0;)
    if (s[k] == atype) return static_cast<int>(k);
  if (warnings) warnings("ERROR: failed to find atom type " + atype + " in " + strPotFileCurrent);
  return 0;
}

double DPDPotentialHolder::GetMass(const std::string& atype,
                                   const std::function<void(const std::string&)>& warnings) const {
  const int i = speciesIndex(atype, warnings);
  return static_cast<std::size_t>(i) < potential.Mass.size()
             ? potential.Mass[static_cast<std::size_t>(i)]
             : 0.0;
}

std::string DPDPotentialHolder::GetPairCoeff(
    const std::string& atypei, const std::string& atypej,
    const std::function<void(const std::string&)>& warnings) const {
  const int a = speciesIndex(atypei, warnings), b = speciesIndex(atypej, warnings);
  // Only the upper triangle is filled, so the pair is looked up with i <= j.
  const auto i = static_cast<std::size_t>(std::min(a, b));
  const auto j = static_cast<std::size_t>(std::max(a, b));
  TDPDNonbond pair;
  if (i < potential.Nonbond.size() && j < potential.Nonbond[i].size())
    pair = potential.Nonbond[i][j];
  // LAMMPS pair_style dpd takes A, gamma and the cutoff; gamma is the same for every pair.
  return model::FormatDot("%25.15f %25.15f %25.15f", {pair.Aij, 6.7345, pair.Rcut});
}

std::string DPDPotentialHolder::GetBondCoeff() const {
  // LAMMPS bond_style harmonic wants K before r0, the reverse of the file's order.
  return model::FormatDot("%25.15f %25.15f", {potential.Bond.K, potential.Bond.R0});
}

}  // namespace dpd
