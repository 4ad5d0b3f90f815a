#include "engines/md/gromacs/gromacs_box.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "engines/md/cell/md_cell.h"
#include "fileio/central_io.h"
#include "model/file_error.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"
#include "platform/user_copy.h"

namespace gromacs {

namespace fs = std::filesystem;

namespace {

// A solvent is usable only with its coordinates and both topologies.
bool completeSolvent(const fs::path& folder, const std::string& stem) {
  std::error_code ec;
  // The .itp serves GAFF and the _OPLS.itp OPLS-AA, so either force field finds its topology.
  return fs::exists(folder / (stem + ".itp"), ec) && fs::exists(folder / (stem + "_OPLS.itp"), ec);
}

// The solvents of a folder, by their .gro files.
std::vector<std::string> solventsIn(const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& gro = it->path();
    if (fileio::HasPrimaryExtension("gromacs", gro.extension().string()) &&
        completeSolvent(folder, gro.stem().string()))
      out.push_back(gro.stem().string());
  }
  return out;
}

constexpr double kWaterMass = 18.01528;  // g/mol
constexpr double kAvogadro = 6.0221413e23;

// A length or angle text; -1 when it is no number, which every range test then refuses.
double numberOrMinus(const std::string& text) {
  double value = 0;
  return model::TryStrToFloat(model::Trim(text), value) ? value : -1.0;
}

std::string grouped(double value) {
  return model::FormatFloat("#,###,##0.####", value);
}

std::string label(const std::string& volume, const std::string& density) {
  return "Estimated Volume = " + volume + " [Å^3]    Density = " + density + " [g/cm^3]";
}

std::string shortest(double value) {
  return model::FloatToStr(value);
}

double angleBetween(const md::TVector3& u, const md::TVector3& v) {
  const double dot = u.x * v.x + u.y * v.y + u.z * v.z;
  return std::acos(dot / (u.Norm() * v.Norm())) * 180.0 / std::numbers::pi;
}

fs::path workFolder(const std::string& folder, const std::string& base, int k) {
  return fs::path(folder) / (base + "_gmx_tmp" + (k > 0 ? std::to_string(k) : ""));
}

}  // namespace

double EstimatedVolume(const BoxEstimateInput& in) {
  const double a = numberOrMinus(in.boxA);
  if (in.boxType != "triclinic") {
    if (a < 0) return -1;
    // The form's lengths are nm; the estimate is in Å^3.
    const double edge = 10 * a;
    double factor = -1;
    // For the image distance a: a rhombic dodecahedron is √½ a³ and a truncated octahedron
    // 4/√27 a³, the factors editconf uses.
    if (in.boxType == "cubic") factor = 1;
    if (in.boxType == "dodecahedron") factor = std::sqrt(0.5);
    if (in.boxType == "octahedron") factor = 4 / std::sqrt(27.0);
    return factor * edge * edge * edge;
  }
  const double b = numberOrMinus(in.boxB), c = numberOrMinus(in.boxC);
  const double angles[] = {numberOrMinus(in.anglesBC), numberOrMinus(in.anglesCA),
                           numberOrMinus(in.anglesAB)};
  if (a < 0 || b < 0 || c < 0) return -1;
  for (double angle : angles)
    if (angle < 0 || angle > 180) return -1;
  const double ca = std::cos(angles[0] * std::numbers::pi / 180),
               cb = std::cos(angles[1] * std::numbers::pi / 180),
               cg = std::cos(angles[2] * std::numbers::pi / 180);
  // The triclinic volume abc·√(1 - cos²α - cos²β - cos²γ + 2 cosα cosβ cosγ).
  const double root = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  if (root < 0) return -1;
  return 1000 * a * b * c * std::sqrt(root);
}

std::string VolumeDensityText(const BoxEstimateInput& in) {
  // With a distance to the solute the box is sized by editconf, so its volume is not known yet.
  if (in.distance) return label("***", "***");
  const double volume = EstimatedVolume(in);
  if (!(volume > 0)) return label("***", "***");
  double mass = in.soluteMass;
  for (const auto& [name, count] : in.solvents) {
    int n = -1;
    if (!model::TryStrToInt(model::Trim(count), n) || n < 0) return label(grouped(volume), "***");
    const double m =
        name == "WATER"
            ? kWaterMass
            : SolventItpFileMass((fs::path(in.solventFolder) / (name + ".itp")).string());
    mass += n * m;
  }
  // g/mol over Å^3: one molecule weighs M/N_A g and 1 Å^3 is 1e-24 cm^3.
  return label(grouped(volume), grouped(mass / (volume * kAvogadro * 1e-24)));
}

double SolventItpMass(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  bool atoms = false;
  double mass = 0;
  while (std::getline(in, line)) {
    const std::size_t comment = line.find(';');
    if (comment != std::string::npos) line.erase(comment);
    // The masses are all in [ atoms ], which comes before [ bonds ].
    if (line.find("[ bonds ]") != std::string::npos) break;
    if (line.find("[ atoms ]") != std::string::npos) {
      atoms = true;
      continue;
    }
    if (!atoms) continue;
    std::string rest = line, field;
    // The eighth field: nr type resnr residue atom cgnr charge mass.
    for (int i = 0; i < 8; ++i) model::CutToken(rest, field);
    double value = 0;
    if (model::TryStrToFloat(field, value) && value >= 0) mass += value;
  }
  return mass;
}

double SolventItpFileMass(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw model::FileError::fromErrno(path, "open");
  std::ostringstream text;
  text << in.rdbuf();
  return SolventItpMass(text.str());
}

BoxFromCell ImportCellBox(const model::MoleculeCell& cell) {
  BoxFromCell box;
  // The cell is in Å; GROMACS boxes are nm.
  const md::TVector3 a = cell.vectors[0] * 0.1, b = cell.vectors[1] * 0.1,
                     c = cell.vectors[2] * 0.1;
  if (md::TMD::IsCubicCell(cell)) {
    box.boxType = "cubic";
    box.boxA = box.boxB = box.boxC = shortest(a.x);
    return box;
  }
  box.boxType = "triclinic";
  box.boxA = shortest(a.Norm());
  box.boxB = shortest(b.Norm());
  box.boxC = shortest(c.Norm());
  box.anglesBC = shortest(angleBetween(b, c));
  box.anglesCA = shortest(angleBetween(c, a));
  box.anglesAB = shortest(angleBetween(a, b));
  return box;
}

int NewestWorkFolderBackup(const std::string& folder, const std::string& base) {
  std::error_code ec;
  int n = 1;
  // Backups are numbered from 1 without gaps, so the newest has the highest number.
  while (fs::exists(workFolder(folder, base, n), ec)) ++n;
  return n - 1;
}

bool RestoreWorkFolder(const std::string& folder, const std::string& base, int k) {
  const fs::path target = workFolder(folder, base, 0), backup = workFolder(folder, base, k);
  std::error_code ec;
  if (!fs::exists(backup, ec)) return fs::exists(target, ec);
  fs::remove_all(target, ec);
  if (!ec) fs::rename(backup, target, ec);
  return fs::exists(target, ec);
}

std::string SolventLibraryFolder(const std::string& programFolder) {
  return (fs::path(programFolder) / "gmx_solvent").string();
}

std::vector<std::string> LibrarySolvents(const std::string& library) {
  return solventsIn(library);
}

void CollectSolvents(const std::string& programFolder) {
  const fs::path app = programFolder, library = SolventLibraryFolder(programFolder);
  std::error_code ec;
  fs::create_directories(library, ec);
  // A solvent already in the library is kept as it is, edits included; a new one is the
  // user's to edit.
  for (const std::string& stem : solventsIn(app))
    for (const std::string& name : {stem + ".gro", stem + ".itp", stem + "_OPLS.itp"}) {
      if (!fs::exists(app / name, ec)) continue;
      try {
        platform::copyAsUsersOwn(app / name, library / name, platform::ExistingCopy::Keep);
      } catch (const fs::filesystem_error&) {
        // A solvent that could not be copied is missing from the library's list.
      }
    }
}

}  // namespace gromacs
