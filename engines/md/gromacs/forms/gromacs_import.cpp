#include "engines/md/gromacs/forms/gromacs_import.h"

#include <filesystem>
#include <stdexcept>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/run_utilities.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/trr_file.h"
#include "fileio/animation_source.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "model/file_error.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/redraw.h"

namespace gromacs {

ImportHooks& importHooks() {
  static ImportHooks hooks;
  return hooks;
}

namespace {

std::string frameTitle(int n, double time) {
  return "frame " + model::FormatDot("%8d", {n}) +
         "   time = " + model::FormatDot("%15.7f", {time});
}

}  // namespace

void showTrajectory(const std::string& path, const std::vector<std::string>& titles,
                    const std::string& kind, const std::vector<int>& titleLines) {
  model::MoleculeStore& s = model::Store();
  fileio::AnimationSource& source = fileio::animationSource();
  source.fr_read.reset();
  source.LabelFile = path;
  source.LabelProg = kind;
  source.iTitleLine = titleLines;
  source.nplot = "4";
  source.reloadEnabled = true;
  source.List1 = titles;
  source.nSerch_z = 0;
  for (int k = 0; k < static_cast<int>(titles.size()) && k <= fileio::kMaxAnimationFrames; ++k)
    s.AnimFrameIndex[k] = k;
  s.AnimFrameCount = 0;
  fileio::animationImportHandlers().call();
  // The store opens on the first frame.
  if (!titles.empty()) md::LoadTrajectoryXYZ(0);
  // Opening a trajectory is no change to the molecule.
  s.MoleculeChanged = 0;
  s.UndoCount = 0;
  model::Redraw();
}

Outcome importTrajectory(const std::string& path) {
  model::MoleculeStore& s = model::Store();
  std::vector<std::string> titles;
  // Emptied first, so frames of an earlier trajectory cannot mix with these.
  md::SizeTrajectory(0, 0);
  const auto store = [&](TrrFrame& frame) {
    // A frame of velocities or forces alone has no positions to show.
    if (frame.x.empty()) return;
    const int n = md::TrajFrameCount();
    // Atoms of a frame count from 1; the .trr's first atom goes to slot 1.
    md::TrajCoord.emplace_back(frame.x.size() + 1);
    std::copy(frame.x.begin(), frame.x.end(), md::TrajCoord.back().begin() + 1);
    md::TrajCell.push_back(frame.box);
    // GROMACS boxes start at the origin, and are periodic on every axis.
    md::TrajOrigin.emplace_back();
    md::TrajPeriodic.push_back({"p", "p", "p"});
    titles.push_back(frameTitle(n, frame.time));
  };
  TrrReadResult read;
  try {
    // Each frame must hold as many atoms as the molecule the .gro just gave the store.
    read = readTrrFile(path, s.AtomCount, store);
  } catch (const model::FileError& e) {
    read.error = e.what();
  }
  if (!read.error.empty()) {
    std::string message = read.error + "\r\n" + "Failed to read trajectory file : " + path;
    if (!read.detail.empty()) message += "\r\n" + read.detail;
    return {message};
  }
  showTrajectory(path, titles);
  return {};
}

std::string ImportGRO(const std::string& path) {
  if (importHooks().orbitalPlotShown && importHooks().orbitalPlotShown()) return "";
  if (model::Store().MoleculeChanged != 0 && importHooks().askSaveChanges) {
    const ImportHooks::Answer answer = importHooks().askSaveChanges();
    if (answer == ImportHooks::Answer::Cancel) return "";
    if (answer == ImportHooks::Answer::Yes) md::SaveMoleculeForRun(path);
  }
  const std::string folder = model::ExtractFilePath(path);
  const std::string start =
      model::IncludeTrailingPathDelimiter(folder) + model::GetBaseName(path) + "_gmx_tmp";
  if (!model::hooks().chooseOpenFile) return "";
  const std::string chosen =
      model::hooks().chooseOpenFile(start, "gmx_tmp_mdrun.gro", "GRO(*.gro)|*.gro");
  if (chosen.empty()) return "";
  if (!model::FileExists(chosen)) throw std::runtime_error(chosen + " not found");
  // A file that cannot be read throws the reader's error, which names file and line.
  if (!fileio::readMolecule(chosen)) return "";
  model::Redraw();
  return chosen;
}

TrrImport ImportTRR(const std::string& path) {
  TrrImport imported{ImportGRO(path), ""};
  const std::string& gro = imported.gro;
  if (gro.empty() || !model::hooks().chooseOpenFile) return imported;
  const std::string chosen = model::hooks().chooseOpenFile(
      // The .trr is looked for beside the chosen .gro, under the name mdrun gives it.
      model::ExtractFilePath(gro), "gmx_tmp_mdrun.trr", "trr(*.trr)|*.trr|all(*.*)|*.*");
  if (chosen.empty()) return imported;
  if (!model::FileExists(chosen)) {
    imported.failure = "Trajectory file \"" + chosen + "\" not found.";
    return imported;
  }
  imported.failure = importTrajectory(chosen).failure;
  return imported;
}

}  // namespace gromacs
