#include "analysis/orbitals/forms/orbital_imports.h"

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "analysis/orbitals/fchk_reader.h"
#include "analysis/orbitals/forms/form_energy_level.h"
#include "analysis/orbitals/forms/form_mo_plot.h"
#include "analysis/orbitals/forms/mo_plot_host.h"
#include "analysis/orbitals/forms/plot_molecule.h"
#include "analysis/orbitals/punch_cubes.h"
#include "fileio/atomic_file.h"
#include "fileio/engine_table.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/element_table.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/replacing_file.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/store_geometry.h"
#include "model/undo_redo.h"
#include "ui/dialogs.h"
#include "ui/working_folder.h"

namespace orbitals {

namespace fs = std::filesystem;

namespace {

// A caller with a file (a combined surface, a test) skips the question.
std::string askFile(const std::string& given, const char* filter) {
  if (!given.empty()) return given;
  const model::Hooks& h = model::hooks();
  const MoPlotHost& host = moPlotHost();
  const std::string current = host.currentFile ? host.currentFile() : std::string();
  return h.chooseOpenFile
             ? h.chooseOpenFile(
                   model::ExcludeTrailingPathDelimiter(model::ExtractFilePath(current)), "", filter)
             : std::string();
}

// A message about the cube made of a punch file names the punch file, the one the user chose.
std::string namedAsChosen(std::string message, const std::string& made, const std::string& chosen) {
  if (made == chosen) return message;
  for (std::size_t at = message.find(made); at != std::string::npos;
       at = message.find(made, at + chosen.size()))
    message.replace(at, made.size(), chosen);
  return message;
}

void fillEnergies(model::StoreArray<double>& store, const std::vector<double>& energies) {
  // The store's orbitals count from 1, so slot 0 stays unused.
  store.resize(static_cast<int>(energies.size()) + 1);
  for (std::size_t i = 0; i < energies.size(); ++i) store[static_cast<int>(i) + 1] = energies[i];
}

}  // namespace

void impCubeC(TFormMOPlot& plot, const std::string& file, const std::string& shownAs) {
  const MoPlotHost& host = moPlotHost();
  // The menu item toggles: a second use closes the cube plot.
  if (host.menuChecked && host.menuChecked("impCube")) {
    if (host.setMenuChecked) host.setMenuChecked("impCube", false);
    plot.Close();
    return;
  }
  const std::string chosen =
      askFile(file, "CubeFile(*.cub*)|*.cub*|GAMESS pun(*.pun*)|*.pun*|All(*.*)|*.*");
  if (chosen.empty()) return;
  if (!model::FileExists(chosen)) {
    ui::ShowMessage(chosen + " not found");
    return;
  }
  // Closing first clears the last plot's marks and scratch files.
  if (plot.Visible()) plot.Close();
  std::string cube = fs::absolute(chosen).string();
  // Messages name the file the user gave: the one chosen, or the one the cube was made of.
  const std::string given = shownAs.empty() ? cube : shownAs;
  try {
    const fs::path folder = fs::absolute(chosen).parent_path();
    // The plot works in the cube's folder.
    ui::EnterWorkingFolder(folder.string());
    model::MoleculeStore& s = model::Store();
    // A GAMESS punch file becomes a cube beside it first.
    if (fileio::HasOrbitalExtension("gamess", chosen)) {
      cube = (folder / (model::GetBaseName(chosen) + ".cube")).string();
      if (pun2cube(chosen, cube, folder, model::GamessProgramPath).empty())
        throw std::runtime_error(given + ": holds no cube (no $CUBE or $SCUBE group)");
    }
    const fs::path scratch = folder / "quorva_temp.cube";
    // mirtolk reads only quorva_temp.cube; the file chosen stays as it is.
    if (fs::absolute(cube) != scratch) model::CopyFileReplacing(cube, scratch.string());
    s.MoPlotFile = cube;
    plot.cubePlot();
  } catch (const std::exception& e) {
    ui::ShowMessage(namedAsChosen(e.what(), cube, given));
    return;
  }
  plot.showSource("Cube Plot", "Cube Plot", false);
  // A cube has no orbital energies to show.
  if (plot.FormEnergyLevel && plot.FormEnergyLevel->Visible()) plot.FormEnergyLevel->Close();
}

void impFchkC(TFormMOPlot& plot, const std::string& file) {
  const std::string chosen = askFile(file, "Fchk(*.fch*)|*.fch*|All(*.*)|*.*");
  if (chosen.empty()) return;
  if (plot.Visible()) plot.Close();
  FchkSummary f;
  try {
    f = readFchk(chosen);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  model::MoleculeStore& s = model::Store();
  try {
    const fs::path folder = fs::absolute(chosen).parent_path();
    ui::EnterWorkingFolder(folder.string());
    // The summary the plot window reads: HOMO, LUMO and the orbital count, as an import leaves it.
    const int homo = f.alphaElectrons;
    fileio::writeFileAtomically((folder / "mo_preplot1.txt").string(),
                                std::to_string(homo) + "," + std::to_string(homo + 1) + "," +
                                    std::to_string(f.basisFunctions) + "\r\n");
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  storePlotMolecule(f.atoms);
  fillEnergies(s.MoEnergyAlpha, f.alphaEnergies);
  fillEnergies(s.MoEnergyBeta, f.betaEnergies);
  s.MoFirstAlpha = f.alphaEnergies.empty() ? 0 : 1;
  // Energies 1 .. n; a closed shell has no beta list and no spin choice.
  s.MoLastAlpha = static_cast<int>(f.alphaEnergies.size());
  s.MoFirstBeta = f.betaEnergies.empty() ? 0 : 1;
  s.MoLastBeta = static_cast<int>(f.betaEnergies.size());
  s.MoOpenShell = f.betaEnergies.empty() ? 0 : 1;
  // cubegen numbers the beta orbitals after all alpha ones.
  s.MoBetaOffset = f.basisFunctions;
  s.MoHomoBeta = f.betaElectrons;
  s.MoPlotFile = fs::absolute(chosen).string();
  if (const MoPlotHost& host = moPlotHost(); host.setCurrentFile) host.setCurrentFile(s.MoPlotFile);
  s.MoleculeChanged = 0;
  model::ClearUndoRedo();
  // The main window's atom list and view show the checkpoint's molecule, as after a cube.
  if (const MoPlotHost& host = moPlotHost(); host.showPlotMolecule) {
    host.showPlotMolecule();
  } else {
    model::MakeBonds(0, 1);
    model::CenterMolecule(0);
  }
  // An fchk file is plotted through cubegen, which makes the cube from it.
  plot.showSource("Cubegen", "Cubegen", true);
}

}  // namespace orbitals
