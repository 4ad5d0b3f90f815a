#include "tools/polymer/travenick.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/descriptor.h"
#include "platform/spawn.h"
#include "tools/polymer/cell_geometry.h"
#include "tools/polymer/input_settings.h"
#include "tools/polymer/lammps_run.h"
#include "tools/polymer/reattach.h"
#include "tools/polymer/ring_spearing.h"
#include "tools/polymer/text_utilities.h"

namespace polymer {
namespace {

constexpr const char* kDataFile = "reposition.data";
constexpr const char* kRunInput = "reposition.in";
constexpr const char* kDumpFile = "reposition.dump";
constexpr const char* kTemplate = "reposition_template.in";

TDLSystem presentAtoms(const TDLSystem& full) {
  TDLSystem run = full;
  run.RemoveFlaggedAtoms();
  return run;
}

// One LAMMPS run on `system` in the run box; false when LAMMPS failed or left no dump.
bool runLammps(TDLSystem& system, const TDLVector& runOrigin,
               const std::array<TDLVector, 3>& runBox, const std::string& command,
               const Console& console, bool& written) {
  system.origin = runOrigin;
  system.SetCell(runBox[0], runBox[1], runBox[2]);
  written = system.WriteLammpsData(kDataFile, false, false, true, console);
  if (!written) return false;
  // An old dump would otherwise pass for this run's result.
  std::remove(kDumpFile);
  const bool ran = runWithInput(command, kRunInput);
  if (!ran || !std::filesystem::exists(kDumpFile)) {
    console.message("Error : Failed to execute LAMPPS.");
    return false;
  }
  console.progress("");
  return ReadDump(kDumpFile, system, console);
}

// Every atom must hang from the backbone through bonds, or the loop could never carry it.
bool connectedToBackbone(const TDLSystem& full, const Console& console) {
  std::vector<bool> reached(full.atoms.size(), false);
  const auto neighbours = BuildBondNeighbours(full);
  std::vector<int32_t> stack(full.backbone.begin(), full.backbone.end());
  for (int32_t atom : stack) reached[atom] = true;
  while (!stack.empty()) {
    const int32_t atom = stack.back();
    stack.pop_back();
    for (int32_t next : neighbours[atom])
      if (!reached[next]) reached[next] = true, stack.push_back(next);
  }
  for (std::size_t i = 0; i < reached.size(); ++i)
    if (!reached[i]) {
      console.message("Error : Atom " + std::to_string(i + 1) +
                      " is bonded to no backbone atom, through any path.");
      return false;
    }
  return true;
}

std::string unconvergedName(const std::string& target) {
  const std::filesystem::path path(target);
  return (path.parent_path() / (path.stem().string() + ".unconverged" + path.extension().string()))
      .string();
}

}  // namespace

bool runWithInput(const std::string& command, const std::string& inputFile) {
  // The run input goes to LAMMPS on its standard input, as "lmp < in" would.
  const platform::Descriptor input{::open(inputFile.c_str(), O_RDONLY | O_CLOEXEC)};
  if (input.fd < 0) return false;
  try {
    // lammpscmd is the user's own command line with its arguments, so a shell runs it; in a
    // group of its own, so that ending Travenick on a signal ends LAMMPS (and its mpirun) too.
    const pid_t child = platform::spawnResolvedInGroup(
        platform::ProcessSpec("/bin/sh", {"-c", command}), {input.fd, -1, -1});
    return platform::waitForExit(child) == 0;
  } catch (const platform::StartError&) {
    return false;
  }
}

int runTravenick(const std::vector<std::string>& args, const Console& console) {
  try {
    InputSettings settings;
    if (const int code = readToolInput(args, "Travenick", settings, console); code != 0)
      return code;
    TDLSystem full;
    if (!full.ReadMol2(settings.mixFile, console)) {
      console.message("Error : Failed to Read Molecule File " + settings.mixFile + ".");
      return 1;
    }
    if (full.backbone.empty()) {
      console.message("Error : " + settings.mixFile + " has no XJ_BACKBONE record.");
      return 1;
    }
    if (!connectedToBackbone(full, console)) return 1;
    if (trimBlanks(settings.lammpsCmd).empty()) {
      console.message("Error : No LAMMPS command given (lammpscmd).");
      return 1;
    }
    const TDLVector origin = full.origin;
    const std::array<TDLVector, 3> cell{full.cell[0], full.cell[1], full.cell[2]};
    TDLVector runOrigin = origin;
    std::array<TDLVector, 3> runBox = cell;
    // A fixed axis (boundary 1) gets twice the room, centred on the cell, so atoms can move out and
    // back.
    for (int k = 0; k < 3; ++k)
      if (full.boundary[k] == 1) {
        runOrigin = runOrigin - 0.5 * cell[k];
        runBox[k] = 2.0 * cell[k];
      }
    // The loop starts from the backbone alone and brings the other atoms back a few at a time.
    for (TDLAtom& atom : full.atoms) atom.removed = true;
    for (int32_t atom : full.backbone) full.atoms[atom].removed = false;
    TDLSystem run = presentAtoms(full);

    double spread = settings.spread;
    bool converged = false;
    for (int i = 0; i < settings.ntry && !converged; ++i) {
      console.progress("Iteration " + std::to_string(i));
      console.progress("");
      if (!WriteRunInput(kDataFile, run, kRunInput, kTemplate, settings, console)) return 1;
      bool written = false;
      if (!runLammps(run, runOrigin, runBox, settings.lammpsCmd, console, written)) return 1;
      // Along fixed axes the run box is wider than the cell; the atoms are fitted back into it
      // before the checks.
      FitIntoCell(cell, run, origin);
      console.progress("Check distance after MD");
      ReportDistances(run, settings.spread, console);
      console.progress("");
      // The absent atoms follow the present ones they hang from, as those moved in the run.
      CarryRemovedAtoms(full, run);
      FitIntoCell(cell, full, origin);
      const int back = ReattachAtoms(full, spread, std::max(settings.spread, spread));
      console.progress("");
      console.progress(FormatString("Reattached atoms ( spread = %g ): %d", spread, back));
      run = presentAtoms(full);
      FitIntoCell(cell, run, origin);
      const std::size_t total = full.atoms.size();
      const std::size_t present = run.atoms.size();
      console.progress("Total Atom     : " + std::to_string(total));
      console.progress("Unremoved Atom : " + std::to_string(present));
      if (total == present) {
        full = run;
        converged = true;
        break;
      }
      // Fewer than one in twenty of the missing atoms came back: tighten the spread and try again.
      if (0.05 * static_cast<double>(total - present) > back) {
        spread *= 0.9;
        console.progress(FormatString("Reattach spread changed to %g", spread));
      }
      console.progress("");
    }
    if (!converged) {
      console.message("Error : Not converged in " + std::to_string(settings.ntry) +
                      " th iteration.");
      // Not converged: the final run takes every atom, wherever it stands.
      for (TDLAtom& atom : full.atoms) atom.removed = false;
    }
    if (!WriteRunInput(kDataFile, full, kRunInput, kTemplate, settings, console)) return 1;
    bool written = false;
    if (!runLammps(full, runOrigin, runBox, settings.lammpsCmd, console, written)) return 1;
    FitIntoCell(cell, full, origin);
    ReportDistances(full, settings.spread, console);
    (void)DetectSpearing(full, console);
    // The spread is the builder's contact distance: a cell with two non-bonded atoms (past
    // 1-3) nearer than it is no result, whatever the loop reported.
    const double shortest = ShortestContact(full, settings.spread);
    if (converged && shortest < settings.spread) {
      console.message(FormatString(
          "Error : Two non-bonded atoms are %g Å apart, nearer than the spread of %g Å.", shortest,
          settings.spread));
      converged = false;
    }
    // quorvalen takes the existence of repositionfile as success, so an unconverged cell
    // goes beside it under another name: kept for the user, but not mistaken for a result.
    const std::string target =
        converged ? settings.repositionFile : unconvergedName(settings.repositionFile);
    if (!full.WriteMol2(target, console)) {
      console.message("Error : Failed to Write output File.");
      return 1;
    }
    if (!converged) {
      console.message("Error : The cell was written to " + target + " instead of " +
                      settings.repositionFile + ".");
      return 3;
    }
    return 0;
  } catch (const FatalError& error) {
    console.message(error.what());
    return 1;
  }
}

}  // namespace polymer
