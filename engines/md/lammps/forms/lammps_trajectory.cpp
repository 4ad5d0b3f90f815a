#include "engines/md/lammps/forms/lammps_trajectory.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/run_utilities.h"
#include "engines/md/gromacs/forms/gromacs_import.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/gromacs_run.h"
#include "engines/md/lammps/lammps.h"
#include "engines/md/lammps/lammps_dump.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/run_time_text.h"

namespace lammps {

namespace fs = std::filesystem;

std::function<void()>& closeSuperimposeHook() {
  static std::function<void()> hook;
  return hook;
}

namespace {

// The folder of path without its trailing separator, as the open dialogs are given it.
std::string folderOf(const std::string& path) {
  std::string folder, name;
  model::SplitDirName(path, folder, name);
  return folder;
}

// The structure the dump belongs to, asked for beside the window's file: an existing file, a
// name with the extension mol2 or cif as typed, or a base whose only .mol2 or .cif is taken.
// "" on Cancel.
std::string chooseStructure(const std::string& current,
                            const std::function<void(const std::string&)>& warnings) {
  const auto& choose = model::hooks().chooseOpenFile;
  if (!choose) return "";
  for (;;) {
    const std::string chosen = choose(folderOf(current), model::GetBaseName(current),
                                      "mol2(*.mol2),cif(*.cif)|*.mol2;*.cif|all(*.*)|*.*");
    if (chosen.empty() || model::FileExists(chosen)) return chosen;
    // Either spelling: only .mol2 and .cif, not the other MOL2 names (.xjo).
    const std::string ext =
        model::LowerCase(model::GetExtension(fs::path(chosen).extension().string()));
    if (fileio::IsPrimaryExtension("mol2", ext) || fileio::IsPrimaryExtension("cif", ext))
      return chosen;
    const std::string mol2 = chosen + ".mol2", cif = chosen + ".cif";
    const bool hasMol2 = model::FileExists(mol2), hasCif = model::FileExists(cif);
    if (hasMol2 && hasCif) {
      if (warnings)
        warnings("Both " + mol2 + " and " + cif +
                 " exist.\r\nPlease select a file "
                 "explicitly.");
      continue;
    }
    return hasMol2 ? mol2 : hasCif ? cif : chosen;
  }
}

}  // namespace

std::vector<std::string> ShowDumpTrajectory(const std::string& dumpPath) {
  // The dump's atoms are matched to the molecule just read, by count.
  DumpTrajectory read = ImportDumpFrames(dumpPath, model::Store().AtomCount);
  // A dump that could not be read leaves no frames of an earlier trajectory behind.
  md::storeTrajectory(read.frames, 0);
  if (!read.messages.empty()) return read.messages;
  const std::vector<std::string>& titles = read.titles;
  std::vector<int> lines(titles.size());
  // Frame k's title is entry k of the list.
  for (std::size_t k = 0; k < lines.size(); ++k) lines[k] = static_cast<int>(k);
  gromacs::showTrajectory(dumpPath, titles, "LAMMPS", lines);
  return {};
}

DumpImport ImportDump(const std::string& path,
                      const std::function<void(const std::string&)>& warnings) {
  if (gromacs::startHooks().superimposeOn && gromacs::startHooks().superimposeOn() &&
      closeSuperimposeHook())
    closeSuperimposeHook()();
  if (model::Store().MoleculeChanged > 0 && gromacs::importHooks().askSaveChanges) {
    const auto answer = gromacs::importHooks().askSaveChanges();
    if (answer == gromacs::ImportHooks::Answer::Cancel) return {};
    if (answer == gromacs::ImportHooks::Answer::Yes) {
      try {
        md::SaveMoleculeForRun(path);
      } catch (const md::RunError& e) {
        return {std::nullopt, {e.what()}};
      }
    }
  }
  const std::string structure = chooseStructure(path, warnings);
  if (structure.empty()) return {};
  try {
    if (!fileio::readMolecule(structure)) return {};
  } catch (const std::exception& e) {
    return {std::nullopt, {e.what()}};
  }
  // From here the structure is the main molecule, whether or not a dump follows.
  const std::string dump =
      model::hooks().chooseOpenFile(folderOf(structure), model::GetBaseName(structure) + ".dump",
                                    "dump(*.dump)|*.dump|all(*.*)|*.*");
  if (dump.empty()) return {structure, {}};
  if (!model::FileExists(dump)) return {structure, {"Trajectory file \"" + dump + "\" not found."}};
  return {structure, ShowDumpTrajectory(dump)};
}

}  // namespace lammps
