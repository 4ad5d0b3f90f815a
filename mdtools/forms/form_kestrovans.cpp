#include "mdtools/forms/form_kestrovans.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/lammps/lammps_keywords.h"
#include "fileio/atomic_file.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/settings_file.h"
#include "mdtools/forms/polymer_form_common.h"
#include "mdtools/forms/register_monomer.h"
#include "mdtools/polymer_jobs.h"
#include "model/file_error.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/run_time_text.h"
#include "model/store_cell.h"
#include "platform/batch_name.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/grid_controls.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

namespace fs = std::filesystem;
using ui::Kind;

constexpr const char* kNotSelected = "(not selected)";

// clang-format off
const ui::Row kRows[] = {
    {Kind::StringGrid, "StringGridMonomer", "", {8, 8, 260, 160}},
    {Kind::ComboBox, "ComboBoxMonomer", "", {68, 8, 200, 21}, "", {}, ui::kDropDownList | ui::kHidden},
    {Kind::Label, "LabelDensity", "", {8, 180, 110, 16}, "Density [g/cm^3]"},
    {Kind::Edit, "EditDensity", "", {120, 176, 60, 21}, "1.0"},
    {Kind::Button, "ButtonBuild", "", {100, 206, 80, 25}, "Build"},
    {Kind::Button, "ButtonCancel", "", {188, 206, 80, 25}, "Cancel"},
    {Kind::SaveDialog, "SaveDialogMol2"},
};
// clang-format on

// The chain's backbone must list every atom, each bonded to the one before it: a list left
// from another molecule of the same size would otherwise pass.
bool backboneCoversChain() {
  const model::MoleculeStore& s = model::Store();
  const std::vector<int>& backbone = model::MonomerBackbone;
  if (static_cast<int>(backbone.size()) != model::moleculeAtomCount()) return false;
  for (std::size_t k = 1; k < backbone.size(); ++k) {
    bool bonded = false;
    for (int b = 1; b <= s.BondCount && !bonded; ++b)
      bonded = (s.BondAtom1[b] == backbone[k - 1] && s.BondAtom2[b] == backbone[k]) ||
               (s.BondAtom2[b] == backbone[k - 1] && s.BondAtom1[b] == backbone[k]);
    if (!bonded) return false;
  }
  return true;
}

}  // namespace

TFormKestrovans::TFormKestrovans() : ui::Form("FormKestrovans", "Map Monomers") {
  ui::Build(*this, kRows);
  QV_BIND(StringGridMonomer);
  QV_BIND(ComboBoxMonomer);
  QV_BIND(EditDensity);
  SetClientSize(276, 240);
  // Species in the first column, the chosen monomer in the second; row 0 is the heading.
  StringGridMonomer->SetColCount(2);
  StringGridMonomer->SetFixedCols(0);
  ui::OnClick(*this, "StringGridMonomer", [this] { StringGridMonomerClick(); });
  ui::OnChange(*this, {"ComboBoxMonomer"}, [this] { ComboBoxMonomerChange(); });
  ui::OnClick(*this, "ButtonBuild", [this] { ButtonBuildClick(); });
  ui::OnClick(*this, "ButtonCancel", [this] { Close(); });
}

void TFormKestrovans::Setup() {
  const std::vector<std::string> labels = md::GetAtomTypeList();
  StringGridMonomer->SetColWidths(0, 60);
  // The monomer column takes the rest of the width, less the grid's frame.
  StringGridMonomer->SetColWidths(1, StringGridMonomer->Width() - 60 - 4);
  // Rows as tall as the list, so the list can lie over a cell.
  StringGridMonomer->SetDefaultRowHeight(ComboBoxMonomer->Height());
  StringGridMonomer->SetRowCount(static_cast<int>(labels.size()) + 1);
  StringGridMonomer->SetCells(0, 0, "Species");
  StringGridMonomer->SetCells(1, 0, "Monomer");
  for (std::size_t i = 0; i < labels.size(); ++i) {
    StringGridMonomer->SetCells(0, static_cast<int>(i) + 1, labels[i]);
    StringGridMonomer->SetCells(1, static_cast<int>(i) + 1, kNotSelected);
  }
  ComboBoxMonomer->SetWidth(StringGridMonomer->ColWidths(1));
  ComboBoxMonomer->Clear();
  // First, so index 0 takes a choice back.
  ComboBoxMonomer->Items().Add(kNotSelected);
  for (const std::string& name : listPolymerFiles(fileio::MonomerFolder, "xjo"))
    ComboBoxMonomer->Items().Add(name);
  // One list serves every row: it stays hidden until a monomer cell is clicked.
  ComboBoxMonomer->SetVisible(false);
  Show();
}

void TFormKestrovans::StringGridMonomerClick() {
  const int row = StringGridMonomer->Row();
  // Row 0 is the heading.
  if (row < 1) return;
  iSpeciesEdit = row - 1;
  // The list is laid over the clicked row's monomer cell (the 1 px grid lines counted), the way a
  // grid offers a choice in a cell.
  ComboBoxMonomer->SetLeft(StringGridMonomer->Left() + StringGridMonomer->ColWidths(0) + 2);
  ComboBoxMonomer->SetTop(StringGridMonomer->Top() +
                          row * (StringGridMonomer->DefaultRowHeight() + 1) + 2);
  ComboBoxMonomer->SetVisible(true);
  const int at = ComboBoxMonomer->Items().IndexOf(StringGridMonomer->Cells(1, row));
  ComboBoxMonomer->SetItemIndex(at >= 0 ? at : 0);
}

void TFormKestrovans::ComboBoxMonomerChange() {
  // Hidden on the choice, as a cell editor closes; iSpeciesEdit counts species from 0, the grid's
  // rows one further down for the heading.
  ComboBoxMonomer->SetVisible(false);
  const int index = ComboBoxMonomer->ItemIndex();
  if (index >= 0 && iSpeciesEdit + 1 < StringGridMonomer->RowCount())
    StringGridMonomer->SetCells(1, iSpeciesEdit + 1, ComboBoxMonomer->Items()[index]);
}

bool TFormKestrovans::saveParticleFile() {
  model::MoleculeStore& s = model::Store();
  // The mapping reads the coarse-grained chain from a mol2 file.
  if (!fileio::IsPrimaryExtension("mol2", model::LowerCase(model::GetExtension(windowFile.path)))) {
    if (ui::MessageDlg(model::Language == "JP" ? "モノマー割り付け実行前にmol2で保存してください"
                                               : "Save as mol2 before mapping monomers.",
                       ui::TMsgDlgType::Warning, ui::mbYes | ui::mbCancel) != ui::mrYes)
      return false;
    auto& dialog = find<ui::SaveDialog>("SaveDialogMol2");
    std::string folder, name;
    model::SplitDirName(windowFile.path, folder, name);
    dialog.SetInitialDir(folder);
    dialog.SetFileName(model::GetBaseName(windowFile.path) + ".mol2");
    dialog.SetFilter("MOL2(*.mol2)|*.mol2");
    dialog.SetFilterIndex(1);
    if (!dialog.Execute()) return false;
    std::string chosen = dialog.FileName();
    if (!fileio::IsPrimaryExtension("mol2", model::LowerCase(model::GetExtension(chosen))))
      // A name typed without the extension gets it, so the file is written and read back as mol2.
      chosen += ".mol2";
    if (!fileio::saveFile(chosen)) return false;
    windowFile.adopt(chosen);
    return true;
  }
  // An unchanged mol2 file is already what the mapping reads.
  if (s.MoleculeChanged <= 0) return true;
  if (ui::MessageDlg(model::Language == "JP" ? "ファイルを上書き保存しますか?" : "Save file ?",
                     ui::TMsgDlgType::Warning, ui::mbYes | ui::mbCancel) != ui::mrYes)
    return false;
  return fileio::saveFile(windowFile.path);
}

void TFormKestrovans::ButtonBuildClick() {
  const int species = StringGridMonomer->RowCount() - 1;
  for (int row = 1; row <= species; ++row)
    if (StringGridMonomer->Cells(1, row) == kNotSelected) {
      ui::ShowMessage("Select a monomer for " + StringGridMonomer->Cells(0, row) + ".");
      return;
    }
  double density = 0;
  if (!model::TryStrToFloat(EditDensity->Text(), density) || density <= 0) {
    ui::ShowMessage("Set positive value for the density.");
    return;
  }
  const model::MoleculeStore& s = model::Store();
  const int atoms = model::moleculeAtomCount();
  std::vector<int> bonds(static_cast<std::size_t>(atoms) + 1, 0);
  // Bonds are counted per atom: a linear chain has no atom with three.
  for (int b = 1; b <= s.BondCount; ++b)
    for (int end : {s.BondAtom1[b], s.BondAtom2[b]})
      if (end >= 1 && end <= atoms) ++bonds[static_cast<std::size_t>(end)];
  for (int i = 1; i <= atoms; ++i)
    if (bonds[static_cast<std::size_t>(i)] >= 3) {
      ui::ShowMessage("Atom #" + std::to_string(i) + " has more than 2 bonds\r\n" +
                      "This menu is available only for linear polymers.");
      return;
    }
  if (!backboneCoversChain()) {
    ui::ShowMessage("Backbone atoms are not set.");
    return;
  }
  // The last check before the save question, so nothing is saved for a run that cannot start.
  if (!lammps::IsInstalled(model::LammpsPath)) {
    ui::ShowMessage("LAMMPS(lmp_serial) not found.\r\nInstall LAMMPS.");
    return;
  }
  if (!saveParticleFile()) return;
  const std::string particle = windowFile.path;
  std::string D, name;
  model::SplitDirName(particle, D, name);
  const std::string B = model::GetBaseName(particle);
  const std::string base = D + "/" + B;
  // Every job file is named after the particle file and lies beside it.
  const std::string inp = base + ".inp", log = base + ".log", bat = base + ".bat",
                    map = base + "_map.mol2", out = base + "_out.mol2";
  MonomerMappingInput in;
  in.density = EditDensity->Text();
  in.particleFile = particle;
  for (int row = 1; row <= species; ++row)
    in.monomers.push_back(
        {monomerPath(StringGridMonomer->Cells(1, row)), StringGridMonomer->Cells(0, row)});
  in.mapFile = map;
  in.repositionFile = out;
  std::string batch;
  try {
    in.lammpsCommand = lammpsCommandLine(lammps::LammpsProgram(model::LammpsPath), false, "", "");
    platform::refuseBatchPath(bat);
    batch = monomerMappingBatch(model::AppPath, D, inp, log);
  } catch (const std::invalid_argument& e) {
    ui::ShowMessage(e.what());
    return;
  }
  // Removed first, so only this run's output counts as a result.
  removeFiles({inp, log, bat, map, out});
  if (!writeJobFiles({{inp, monomerMappingInput(in)}, {bat, batch}})) return;
  runJobBatch(bat);
  if (!model::FileExists(out)) {
    ui::ShowMessage("Failed to map monomers.");
    return;
  }
  // The all-atom model stays under its own name, so a plain Save cannot overwrite the
  // coarse-grained input.
  if (!fileio::readFile(out)) return;
  windowFile.adopt(out);
  model::Store().MoleculeChanged = 1;
  // The result is read, so the repositioning run's leftovers and the map can go.
  removeTravenickFiles(D);
  removeFiles({map});
  if (monomerHost().redraw) monomerHost().redraw();
}

}  // namespace mdtools
