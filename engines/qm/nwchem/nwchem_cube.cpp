#include "engines/qm/nwchem/nwchem_cube.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engines/qm/nwchem/nwchem_output.h"
#include "engines/qm/nwchem/nwchem_run.h"
#include "engines/qm/nwchem/nwchem_setup.h"
#include "engines/qm/run_pattern.h"
#include "fileio/atomic_file.h"
#include "fileio/text_fields.h"
#include "model/debug_log.h"
#include "model/element_symbols.h"
#include "model/file_error.h"
#include "model/hooks.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/replacing_file.h"
#include "model/run_time_text.h"
#include "model/store_geometry.h"
#include "platform/batch_name.h"
#include "platform/process.h"

namespace qm::nwchem {

namespace fs = std::filesystem;

namespace {

using platform::batchName;
using platform::BatchQuoting;

// Dummy centres (X, Z) hold no basis functions; "* library" would find none for them.
bool isDummy(const fileio::MoleculeAtom& a) {
  const std::string upper = model::UpperCase(a.symbol);
  return upper == "X" || upper == "Z";
}

// The run's last geometry, which its vectors belong to, and whether its basis was pure.
struct RunFrame {
  std::vector<fileio::MoleculeAtom> atoms;
  bool spherical = false;
};

RunFrame lastFrame(const std::string& path) {
  fileio::LineSource in(path);
  RunFrame frame;
  bool found = false;
  std::string line;
  // An optimisation prints a block per step; the cube is drawn for the last geometry.
  while (in.next(line)) {
    if (const std::optional<double> scale = geometryBlockScale(line)) {
      frame.atoms = readGeometryBlock(in, *scale);
      found = true;
    } else if (line.find("Summary of \"ao basis\"") != std::string::npos) {
      // The vectors hold as many functions as that basis: dplot must build the same one.
      frame.spherical = line.find("(spherical)") != std::string::npos;
    }
  }
  if (!found) in.fail("an \"Output coordinates\" block", "the end of the file");
  return frame;
}

// The element of an atom as the output names it ("Ag", "Ag1", "AG").
int elementOf(const fileio::MoleculeAtom& a) {
  std::string letters;
  for (const char c : a.symbol) {
    if (!std::isalpha(static_cast<unsigned char>(c)) || letters.size() == 2) break;
    letters += c;
  }
  for (std::size_t n = letters.size(); n > 0; --n)
    if (const int e = model::SymbolToAtomicNumber(letters.substr(0, n))) return e;
  return a.element;
}

// The folder of the basis-set library the job's NWChem reads: the one the user has set up,
// else the one beside the program, else Debian's, where NWChem falls back to.
std::string runLibraryFolder(const std::string& nwchemPath) {
  if (const char* env = std::getenv("NWCHEM_BASIS_LIBRARY"); env && *env) return env;
  std::error_code ec;
  const std::string beside = basisLibraryFolder(nwchemPath);
  if (fs::is_directory(beside, ec)) return beside;
  return qm::basisLibraryFolder();
}

void removeQuietly(const fs::path& path) {
  std::error_code ignored;  // absent files are the usual case
  fs::remove(path, ignored);
}

}  // namespace

std::string cubeInput(const std::vector<fileio::MoleculeAtom>& atoms, const CubeSettings& settings,
                      const std::string& basisLabel, const std::string& baseName, bool spherical,
                      const std::string& libraryFolder) {
  std::vector<std::array<double, 3>> positions;
  for (const fileio::MoleculeAtom& a : atoms) positions.push_back({a.x, a.y, a.z});
  // The box comes back in bohr, the unit of the LIMITXYZ lines below.
  const model::GridBox box = model::gridBoxOf(positions, settings.points, settings.margin + 0.5);
  std::vector<std::string> lines = {
      // A fresh START: dplot needs the basis, the geometry and the vectors file, not the run's
      // database.
      "START",
      "",
      spherical ? "BASIS spherical" : "BASIS",
      "  * library " + libraryBasisName(basisLabel),
      "END",
      ""};
  // Each element whose basis stands for the valence electrons only gets its core potential,
  // by the tag the geometry gives it.
  const LibraryCorePotentials cores = libraryCorePotentials(libraryFolder, basisLabel);
  std::vector<std::string> ecp;
  std::vector<std::string> tags;
  for (const fileio::MoleculeAtom& a : atoms) {
    if (isDummy(a) || !cores.coreElectrons.count(elementOf(a))) continue;
    if (std::find(tags.begin(), tags.end(), a.symbol) != tags.end()) continue;
    tags.push_back(a.symbol);
    ecp.push_back("  " + a.symbol + " library " + libraryBasisName(cores.name));
  }
  if (!ecp.empty()) {
    lines.push_back("ECP");
    lines.insert(lines.end(), ecp.begin(), ecp.end());
    lines.insert(lines.end(), {"END", ""});
  }
  lines.insert(lines.end(),
               {// The atoms stay where the output printed them, the frame its vectors belong to:
                // NWChem would otherwise centre and turn them again (a run made with "nocenter" or
                // "noautosym" printed them elsewhere) and draw the orbitals off their atoms.
                "GEOMETRY units angstroms nocenter noautosym noautoz"});
  for (const fileio::MoleculeAtom& a : atoms) {
    if (isDummy(a)) continue;
    std::string line = "  " + fileio::padRight(a.symbol, 2);
    for (const double v : {a.x, a.y, a.z})
      line += " " + fileio::padRight(model::FormatFloatDot("###0.000000000", v), 12);
    lines.push_back(line);
  }
  // GAUSSIAN asks dplot for the Gaussian cube format.
  lines.insert(lines.end(), {"END", "", "DPLOT", "  GAUSSIAN", "  LIMITXYZ units bohr"});
  const struct {
    double minimum;
    int count;
  } axes[] = {{box.x0, box.nx}, {box.y0, box.ny}, {box.z0, box.nz}};
  // DPLOT counts intervals, not points, on each axis.
  for (const auto& axis : axes)
    lines.push_back("  " + model::FloatToStrDot(axis.minimum) + " " +
                    model::FloatToStrDot(axis.minimum + (axis.count - 1) * box.spacing) + " " +
                    std::to_string(axis.count - 1));
  if (settings.kind == "Density") {
    lines.push_back("  SPIN total");
  } else {
    lines.push_back(settings.alpha ? "  SPIN alpha" : "  SPIN beta");
    // One orbital, by its number from 1.
    lines.push_back("  ORBITALS view; 1; " + std::to_string(settings.orbital));
  }
  // A fixed name, which the batch copies out and the grid tool reads.
  lines.insert(lines.end(), {"  OUTPUT quorva_temp.cube", "  VECTORS " + baseName + ".movecs",
                             "END", "TASK dplot"});
  return batchText(lines);
}

std::vector<std::string> cubeBatchLines(const std::string& nwchemPath,
                                        const std::string& baseName) {
  const std::string B = batchName(baseName, BatchQuoting::Quoted);
  const std::string N = batchName(nwchemPath, BatchQuoting::Quoted);
  const std::string L = batchName(basisLibraryFolder(nwchemPath), BatchQuoting::Unquoted);
  // A basis library the user has set up stays, else the one beside the program is used. An
  // empty cube is not copied out, so the check after the run reports the failure.
  // The run works in a folder of its own, which keeps dplot's scratch files out of the output's
  // folder.
  return {"@echo off",
          "echo ********************",
          "echo ** NWChem Start  **",
          "echo ********************",
          "@echo on",
          "rmdir /s /q nwCubeGen_temp",
          "mkdir       nwCubeGen_temp",
          "copy /y nwCubeGen.nw nwCubeGen_temp",
          "copy /y \"" + B + ".movecs\" nwCubeGen_temp",
          "cd          nwCubeGen_temp",
          "if not defined NWCHEM_BASIS_LIBRARY set NWCHEM_BASIS_LIBRARY=" + L,
          "\"" + N + "\" nwCubeGen.nw",
          "FOR %%F IN ( quorva_temp.cube ) DO IF not %%~zF==0 copy /y quorva_temp.cube ..",
          "cd ..",
          "rmdir /s /q nwCubeGen_temp",
          "@echo off",
          "echo ********************",
          "echo **  NWChem END    **",
          "echo ********************"};
}

// A cube needs the run's vectors beside its output and an NWChem to run.
bool NWChemCubeAvailable(const std::string& output, const std::string& moLogFile,
                         const std::string& nwchemPath) {
  const fs::path log = moLogFile;
  std::error_code ec;
  return !moLogFile.empty() &&
         fs::exists(log.parent_path() / (fs::path(output).stem().string() + ".movecs"), ec) &&
         model::FileExists(nwchemPath);
}

CubeJob MakeNWChemCube(const std::string& output, const CubeSettings& settings,
                       const CubeHost& host) {
  const auto status = [&host](const std::string& text) {
    if (host.status) host.status(text);
  };
  status("Start NWChem to make a cube file");
  const std::string base = fs::path(output).stem().string();
  const fs::path folder =
      fs::path(output).parent_path().empty() ? fs::current_path() : fs::path(output).parent_path();
  // The batch lines name the output's base and the NWChem program (the folder they run in only
  // relatively): one they cannot hold stops the job before an earlier cube is removed or a file
  // written.
  try {
    if (base.find('\\') != std::string::npos)
      platform::refuseBatchPath((folder / fs::path(output).filename()).string());
    platform::refuseBatchPath(host.nwchemPath);
  } catch (...) {
    status("");
    throw;
  }
  // A cube left from an earlier run would pass for this one's.
  removeQuietly(folder / "quorva_temp.cube");
  removeQuietly(folder / "for017");
  std::error_code ec;
  std::vector<std::string> lines;
  std::string input;
  try {
    const RunFrame frame = lastFrame(output);
    input = cubeInput(frame.atoms, settings, host.basisLabel, base, frame.spherical,
                      runLibraryFolder(host.nwchemPath));
    lines = cubeBatchLines(host.nwchemPath, base);
  } catch (...) {
    // The status line is cleared before the error goes on.
    status("");
    throw;
  }
  const fs::path deck = folder / "nwCubeGen.nw", batch = folder / "nwCubeGen.bat";
  fileio::writeFileAtomically(deck.string(), input);
  fileio::writeFileAtomically(batch.string(), batchText(lines));
  model::WriteDebugLog("nwCubeGen " + output);
  // A program that cannot be started ends the job with its reason, the status line cleared.
  const auto runInFolder = [&](const std::string& commandLine, int extraMilliseconds) {
    try {
      model::execAndWaitIn(folder.string(), commandLine, 0, extraMilliseconds);
    } catch (const platform::StartError&) {
      status("");
      throw;
    }
  };
  runInFolder("\"" + batch.string() + "\"", 100);
  // With the debug view on, the deck and batch stay for the user to look at.
  if (!host.debugShown) {
    removeQuietly(deck);
    removeQuietly(batch);
  }
  const fs::path cube = folder / "quorva_temp.cube";
  if (!fs::exists(cube)) {
    status("");
    return {false, "nwCubeGen Error!"};
  }
  // The grid tool reads the cube by its bare name.
  runInFolder("\"" + host.appPath + "mirtolk.exe\"", 0);
  // The cube is made even when the kept copy could not be written; that is said beside it.
  std::string keptFailure;
  if (settings.keep) {
    // Named after the output and what it shows, so several kept cubes can sit side by side.
    const std::string copy =
        base + (settings.kind == "Density" ? std::string("_den.cube")
                                           : "_" + std::to_string(settings.orbital) + ".cube");
    try {
      model::CopyFileReplacing(cube, (folder / copy).string());
    } catch (const model::FileError& e) {
      keptFailure = copy + ": " + e.reason();
    }
  }
  status("");
  return {true, keptFailure};
}

}  // namespace qm::nwchem
