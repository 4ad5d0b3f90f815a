/*
 * Turns the GROMACS energy and structure files chosen for two molecules into a table for each and
 * one for the pair. The Select buttons lead to liquidEdrClick, liquidGroClick or vaporEdrClick
 * with species 0 for A and 1 for B; these ask for a path, put it in a read-only edit and have
 * TGroAveEnergy work out the averages. Averages that pass the checks are kept as text in the
 * form's members, and UpdateTables hands them, with the density, to the table functions. The edits
 * record what is chosen, so a refused file is unset there while the averages stored earlier stay.
 */
#include "mdtools/forms/form_solubility_param.h"

#include <filesystem>

#include "engines/md/gromacs/forms/gromacs_record.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "ui/container_controls.h"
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

// Doubles as a marker: chosen() compares an edit's text with it, so an edit is unset by writing
// this very string back.
const char* const kNotSelected = "(not selected)";
// DPD bead densities of the parametrisation cited on the Chi page.
const char* const kDensities[] = {"3.", "5."};
const char* const kCitation[] = {
    "R. D. Groot and P. B. Warren, \"Dissipative particle dynamics: Bridging the gap between",
    "atomistic and mesoscopic simulation\", J. Chem. Phys. 107 (11), 4423 (1997)."};

// The two molecules' pages are alike: one page spelled out, its names ending in A or B.
#define QV_PAGE(P, S)                                                                              \
  {Kind::TabSheet, "TabSheet" S, "PageControl1", {}, "Molecule " S},                               \
      {Kind::GroupBox, "GroupBox" S "Liquid", "TabSheet" S, {8, 8, 520, 80}, "Liquid Phase"},      \
      {Kind::Label, "Label" S "LiquidEdr", "GroupBox" S "Liquid", {8, 22, 60, 13}, "edr File"},    \
      {Kind::Edit, "Edit" S "LiquidEdr", "GroupBox" S "Liquid", {72, 18, 360, 21}, "",             \
       {},         ui::kReadOnly},                                                                 \
      {Kind::Button,                                                                               \
       "Button" S "LiquidEdr",                                                                     \
       "GroupBox" S "Liquid",                                                                      \
       {440, 16, 70, 25},                                                                          \
       "Select..."},                                                                               \
      {Kind::Label, "Label" S "LiquidGro", "GroupBox" S "Liquid", {8, 50, 60, 13}, "gro File"},    \
      {Kind::Edit, "Edit" S "LiquidGro", "GroupBox" S "Liquid", {72, 46, 360, 21}, "",             \
       {},         ui::kReadOnly},                                                                 \
      {Kind::Button,                                                                               \
       "Button" S "LiquidGro",                                                                     \
       "GroupBox" S "Liquid",                                                                      \
       {440, 44, 70, 25},                                                                          \
       "Select..."},                                                                               \
      {Kind::GroupBox, "GroupBox" S "Vapor", "TabSheet" S, {8, 92, 520, 52}, "Vapor Phase"},       \
      {Kind::Label, "Label" S "VaporEdr", "GroupBox" S "Vapor", {8, 22, 60, 13}, "edr File"},      \
      {Kind::Edit, "Edit" S "VaporEdr", "GroupBox" S "Vapor", {72, 18, 360, 21}, "",               \
       {},         ui::kReadOnly},                                                                 \
      {Kind::Button, "Button" S "VaporEdr", "GroupBox" S "Vapor", {440, 16, 70, 25}, "Select..."}, \
      {Kind::Label, "Label" S "Properties", "TabSheet" S, {8, 150, 80, 13}, "Properties"}, {       \
    Kind::StringGrid, "StringGrid" S, "TabSheet" S, {                                              \
      8, 166, 520, 200                                                                             \
    }                                                                                              \
  }

// The third field names the parent, and an empty one puts the control on the form itself. The
// constructor finds the controls again by the names given here, so a renamed row needs its binding
// renamed too. The file edits are read-only: their text comes from the dialogs or from
// kNotSelected, which chosen() relies on.
const ui::Row kRows[] = {
    {Kind::PageControl, "PageControl1", "", {8, 8, 544, 400}},
    QV_PAGE(0, "A"),
    QV_PAGE(1, "B"),
    {Kind::TabSheet, "TabSheetChi", "PageControl1", {}, "Chi / Aij"},
    {Kind::Label, "LabelDensity", "TabSheetChi", {8, 12, 120, 13}, "Density for DPD [-]"},
    {Kind::ComboBox,
     "ComboBoxDensity",
     "TabSheetChi",
     {136, 8, 80, 21},
     "",
     kDensities,
     ui::kDropDownList},
    {Kind::Label, "LabelChiProperties", "TabSheetChi", {8, 40, 80, 13}, "Properties"},
    {Kind::StringGrid, "StringGridChiAij", "TabSheetChi", {8, 56, 520, 110}},
    {Kind::Label, "LabelCitation", "TabSheetChi", {8, 176, 80, 13}, "Citation"},
    {Kind::Memo, "MemoCitation", "TabSheetChi", {8, 192, 520, 60}, "", kCitation, ui::kReadOnly},
    {Kind::Button, "ButtonReset", "", {396, 416, 75, 25}, "Reset"},
    {Kind::Button, "ButtonCancel", "", {476, 416, 75, 25}, "Cancel", {}, ui::kHidden},
    {Kind::OpenDialog, "OpenDialog1"},
};

#undef QV_PAGE

// Fits the grid to the rows and rewrites every cell, so nothing of a longer earlier table is left.
// Each row must have at least four entries: name, symbol, unit and value.
void showTable(ui::StringGrid& grid, const std::vector<TableRow>& rows) {
  grid.SetRowCount(static_cast<int>(rows.size()));
  grid.SetColCount(4);
  grid.SetFixedRows(0);
  // Name, symbol and unit are headings; only the value column changes.
  grid.SetFixedCols(3);
  // Together 480 of the grid's 520 pixels, which leaves room at the right for a scroll bar.
  const int widths[] = {170, 140, 90, 80};
  for (int c = 0; c < 4; ++c) grid.SetColWidths(c, widths[c]);
  // The grid takes the column first and then the row, the other way round from rows[r][c].
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < 4; ++c)
      grid.SetCells(c, static_cast<int>(r), rows[r][static_cast<std::size_t>(c)]);
}

// gmx energy prints numbers with a decimal point whatever the user's locale.
bool dotNumber(const std::string& text, double& value) {
  // The conversion throws before the assignment, so on failure value keeps what the caller put in
  // it.
  try {
    value = model::StrToFloatDot(text);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// An empty edit counts as unset as well, so both the marker and a blank text mean no file.
bool chosen(const ui::Edit& edit) {
  return edit.Text() != kNotSelected && !edit.Text().empty();
}

}  // namespace

// The order matters: the controls are built first, then bound to the members, and ResetSelections
// at the end writes through those bound pointers.
TFormSolubilityParam::TFormSolubilityParam()
    : ui::Form("FormSolubilityParam", "Chi/Solubility Parameters") {
  ui::Build(*this, kRows);
  QV_BIND(PageControl1);
  QV_BIND(EditALiquidEdr);
  QV_BIND(EditALiquidGro);
  QV_BIND(EditAVaporEdr);
  QV_BIND(EditBLiquidEdr);
  QV_BIND(EditBLiquidGro);
  QV_BIND(EditBVaporEdr);
  QV_BIND(StringGridA);
  QV_BIND(StringGridB);
  QV_BIND(StringGridChiAij);
  QV_BIND(ComboBoxDensity);
  QV_BIND(ButtonCancel);
  // The page control ends at 552 across, the buttons at 441 down.
  SetClientSize(560, 450);
  // Every gmx energy run waits with the message pump running; the hidden Cancel shows to end it.
  runner = [this](const ToolRun& tool) { return runPumped(tool, *ButtonCancel); };
  // The handlers and the runner capture this, so they use the form's state at the time they are
  // called, not as it is here.
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClick(*this, "ButtonReset", [this] { ButtonResetClick(); });
  ui::OnChange(*this, {"ComboBoxDensity"}, [this] { ComboBoxDensityChange(); });
  ui::OnClick(*this, "ButtonALiquidEdr", [this] { ButtonALiquidEdrClick(); });
  ui::OnClick(*this, "ButtonALiquidGro", [this] { ButtonALiquidGroClick(); });
  ui::OnClick(*this, "ButtonAVaporEdr", [this] { ButtonAVaporEdrClick(); });
  ui::OnClick(*this, "ButtonBLiquidEdr", [this] { ButtonBLiquidEdrClick(); });
  ui::OnClick(*this, "ButtonBLiquidGro", [this] { ButtonBLiquidGroClick(); });
  ui::OnClick(*this, "ButtonBVaporEdr", [this] { ButtonBVaporEdrClick(); });
  ResetSelections();
}

void TFormSolubilityParam::FormShow() {
  // Each opening starts from no selection.
  ResetSelections();
  // Needed after the reset because the grids may still show the last opening's figures.
  UpdateTables();
}

void TFormSolubilityParam::ButtonResetClick() {
  ResetSelections();
}

// A new density needs no new gmx energy run: the tables are worked out again from the stored
// averages.
void TFormSolubilityParam::ComboBoxDensityChange() {
  UpdateTables();
}

// Unsets the six files, the density and the page. The averages stay in their members; values()
// passes them on together with flags read from the edits, and the flags are what tells that they
// no longer count.
void TFormSolubilityParam::ResetSelections() {
  for (ui::Edit* edit : {EditALiquidEdr, EditALiquidGro, EditAVaporEdr, EditBLiquidEdr,
                         EditBLiquidGro, EditBVaporEdr})
    edit->SetText(kNotSelected);
  // Filled again on each reset, so the list always holds just the two densities.
  ComboBoxDensity->Items().Assign({"3.", "5."});
  // Index 1 is "5.", the same density UpdateTables falls back on when nothing is selected.
  ComboBoxDensity->SetItemIndex(1);
  PageControl1->SetActivePageIndex(0);
}

// The liquid needs both files, as its averages are read from the pair; the vapour below needs only
// its energy file.
bool TFormSolubilityParam::IsALiquidSelected() const {
  return chosen(*EditALiquidEdr) && chosen(*EditALiquidGro);
}
bool TFormSolubilityParam::IsAVaporSelected() const {
  return chosen(*EditAVaporEdr);
}
bool TFormSolubilityParam::IsBLiquidSelected() const {
  return chosen(*EditBLiquidEdr) && chosen(*EditBLiquidGro);
}
bool TFormSolubilityParam::IsBVaporSelected() const {
  return chosen(*EditBVaporEdr);
}

// Species 0 is A and any other number is B. The result is filled by position, so the order must
// follow the fields of SubstanceValues: liquid and vapour flags, molar volume, liquid energy,
// temperature, compressibility, vapour energy.
SubstanceValues TFormSolubilityParam::values(int species) const {
  if (species == 0)
    return {IsALiquidSelected(), IsAVaporSelected(), sAMolarVolume, sALiquidEnergy,
            sALiquidTemp,        sALiquidKt,         sAVaporEnergy};
  return {IsBLiquidSelected(), IsBVaporSelected(), sBMolarVolume, sBLiquidEnergy,
          sBLiquidTemp,        sBLiquidKt,         sBVaporEnergy};
}

// Works out all three tables anew from the edits, the stored averages and the density, so it can
// be called after any change and in any state of selection.
void TFormSolubilityParam::UpdateTables() {
  // 5, the list's default; a density that is no number gives 1, which keeps the tables finite.
  double rho = 5;
  // The index is tested first because the list must not be read at -1, and then rho stays 5. With
  // "3." selected, dotNumber sets rho to 3.
  if (ComboBoxDensity->ItemIndex() >= 0 &&
      !dotNumber(ComboBoxDensity->Items()[ComboBoxDensity->ItemIndex()], rho))
    rho = 1;
  // Taken once, so the pair table is worked out from the same values as the two single tables.
  const SubstanceValues a = values(0), b = values(1);
  showTable(*StringGridA, substanceTable(a, "a", rho, dALiquidKappa));
  showTable(*StringGridB, substanceTable(b, "b", rho, dBLiquidKappa));
  showTable(*StringGridChiAij, pairTable(a, b, rho, dChi));
}

// Gives the chosen path, or an empty string when the dialog is cancelled. For a main file in /work
// with the base name mol, the run folder looked for is /work/mol_gmx_tmp; if it is no directory,
// the dialog opens in /work.
std::string TFormSolubilityParam::SelectEdrFile() {
  auto& dialog = find<ui::FileDialog>("OpenDialog1");
  const std::string folder = fs::path(windowFile.path).parent_path().string();
  const std::string run = folder + "/" + model::GetBaseName(windowFile.path) + "_gmx_tmp";
  // The dialog opens in the molecule's GROMACS run folder when there is one.
  dialog.SetInitialDir(fs::is_directory(run) ? run : folder);
  dialog.SetFilter("Gromacs Energy File (*.edr)|*.edr|all(*.*)|*.*");
  // gmx_tmp_mdrun.* are the names our GROMACS runs give their output.
  dialog.SetFileName("gmx_tmp_mdrun.edr");
  return dialog.Execute() ? dialog.FileName() : std::string();
}

// Takes the text of the energy edit as it stands, which may be kNotSelected; that normally names
// no existing file, so the choice falls through to the run folder and then to the main file's
// folder.
std::string TFormSolubilityParam::SelectGroFile(const std::string& edr) {
  auto& dialog = find<ui::FileDialog>("OpenDialog1");
  const std::string folder = fs::path(windowFile.path).parent_path().string();
  const std::string run = folder + "/" + model::GetBaseName(windowFile.path) + "_gmx_tmp";
  // The structure file is looked for beside the chosen energy file first.
  dialog.SetInitialDir(fs::exists(edr)         ? fs::path(edr).parent_path().string()
                       : fs::is_directory(run) ? run
                                               : folder);
  // Filter and name are set on each call because the energy and structure files share one dialog.
  dialog.SetFilter("Gromacs Coordinate File (*.gro)|*.gro|all(*.*)|*.*");
  dialog.SetFileName("gmx_tmp_mdrun.gro");
  return dialog.Execute() ? dialog.FileName() : std::string();
}

// Put together for each read, so the executable suffix is the one the GROMACS settings give at
// that moment.
AveEnergyHost TFormSolubilityParam::aveHost() {
  return {runner, [](const std::string& text) { ui::ShowMessage(text); },
          gromacs::GetGroExeSuffix()};
}

// Reads both paths from the edits, so a caller must have put the new one there first. The
// parameter failed is the edit just changed; the other file keeps its place when the pair is
// refused.
bool TFormSolubilityParam::readLiquid(int species, ui::Edit& failed) {
  ui::Edit& edr = species == 0 ? *EditALiquidEdr : *EditBLiquidEdr;
  ui::Edit& gro = species == 0 ? *EditALiquidGro : *EditBLiquidGro;
  ui::Edit& vapor = species == 0 ? *EditAVaporEdr : *EditBVaporEdr;
  // A liquid needs both files: the structure gives the molecule count for the molar volume.
  const TGroAveEnergy ave = TGroAveEnergy::Create(edr.Text(), gro.Text(), aveHost());
  if (!ave.IsValid()) {
    // The file just chosen is unset again, so the user sees which one to choose anew.
    failed.SetText(kNotSelected);
    return false;
  }
  // The numbers are parsed only to be checked; what is stored below is the text as it was printed.
  double vm = 0, t = 0, kt = 0;
  // A zero would be divided by in the tables.
  if (!dotNumber(ave.sMolarVolume, vm) || vm == 0 || !dotNumber(ave.sTemperature, t) || t == 0 ||
      !dotNumber(ave.sIsothermalCompressibility, kt) || kt == 0) {
    ui::ShowMessage("ERROR: found invalid thermodynamic properties");
    failed.SetText(kNotSelected);
    return false;
  }
  const std::string& vaporEnergy = species == 0 ? sAVaporEnergy : sBVaporEnergy;
  // With ev = -20 and el = -60 the difference is 40 and the files pass. Equal energies are refused
  // too, since the test asks for ev > el.
  double ev = 0, el = 0;
  // The vaporisation energy is the vapour's energy less the liquid's; it must come out positive.
  // Without a vapour yet, the same check runs when one is chosen (vaporEdrClick).
  if (chosen(vapor) && dotNumber(vaporEnergy, ev) && dotNumber(ave.sPotentialEnergy, el) &&
      !(ev > el)) {
    ui::ShowMessage("ERROR: Vapor potential energy must be larger than liquid potential energy.");
    failed.SetText(kNotSelected);
    return false;
  }
  // Stored only after every check, so a failed read keeps the last good values.
  (species == 0 ? sAMolarVolume : sBMolarVolume) = ave.sMolarVolume;
  (species == 0 ? sALiquidTemp : sBLiquidTemp) = ave.sTemperature;
  (species == 0 ? sALiquidEnergy : sBLiquidEnergy) = ave.sPotentialEnergy;
  (species == 0 ? sALiquidKt : sBLiquidKt) = ave.sIsothermalCompressibility;
  // Tells the caller that new averages are stored and the tables can be redrawn.
  return true;
}

// A cancelled dialog leaves the earlier choice alone, while a path that does not exist unsets it.
void TFormSolubilityParam::liquidEdrClick(int species) {
  ui::Edit& edr = species == 0 ? *EditALiquidEdr : *EditBLiquidEdr;
  ui::Edit& gro = species == 0 ? *EditALiquidGro : *EditBLiquidGro;
  const std::string path = SelectEdrFile();
  if (path.empty()) return;
  // The dialog comes with a preset file name, which may be accepted although no such file is
  // there.
  if (!fs::exists(path)) {
    ui::ShowMessage("ERROR: " + path + " was not found.");
    edr.SetText(kNotSelected);
    return;
  }
  // Set before the read, because readLiquid takes the path from the edit.
  edr.SetText(path);
  // Read as soon as both of the liquid's files are chosen.
  if (chosen(gro)) (void)readLiquid(species, edr);
}

// The counterpart of liquidEdrClick for the structure file; the energy file's path decides where
// its dialog opens.
void TFormSolubilityParam::liquidGroClick(int species) {
  ui::Edit& edr = species == 0 ? *EditALiquidEdr : *EditBLiquidEdr;
  ui::Edit& gro = species == 0 ? *EditALiquidGro : *EditBLiquidGro;
  const std::string path = SelectGroFile(edr.Text());
  if (path.empty()) return;
  if (!fs::exists(path)) {
    ui::ShowMessage("ERROR: " + path + " was not found.");
    gro.SetText(kNotSelected);
    return;
  }
  gro.SetText(path);
  // Without the energy file there is nothing to average yet, so the tables are only redrawn for
  // the new state of selection.
  if (!chosen(edr)) {
    UpdateTables();
    return;
  }
  if (readLiquid(species, gro)) UpdateTables();
}

// Reads the vapour's energy at once, as no second file has to be waited for, and stores it only
// when it fits the liquid's.
void TFormSolubilityParam::vaporEdrClick(int species) {
  ui::Edit& vapor = species == 0 ? *EditAVaporEdr : *EditBVaporEdr;
  const std::string path = SelectEdrFile();
  if (path.empty()) return;
  if (!fs::exists(path)) {
    ui::ShowMessage("ERROR: " + path + " was not found.");
    vapor.SetText(kNotSelected);
    return;
  }
  // Filled in before the checks, and each refusal below unsets it again. It has to hold the path
  // by the time UpdateTables runs, since values() takes the vapour flag from it.
  vapor.SetText(path);
  // A vapour needs only its energy file: no volume is taken from it.
  const TGroAveEnergy ave = TGroAveEnergy::Create(path, "", aveHost());
  if (!ave.IsValid()) {
    vapor.SetText(kNotSelected);
    return;
  }
  // The stored liquid energy may date from before a reset, so it is compared only while both
  // liquid files are chosen.
  const bool liquid = species == 0 ? IsALiquidSelected() : IsBLiquidSelected();
  double ev = 0, el = 0;
  if (liquid && dotNumber(ave.sPotentialEnergy, ev) &&
      dotNumber(species == 0 ? sALiquidEnergy : sBLiquidEnergy, el) && !(ev > el)) {
    ui::ShowMessage("ERROR: Vapor potential energy must be larger than liquid potential energy.");
    vapor.SetText(kNotSelected);
    return;
  }
  (species == 0 ? sAVaporEnergy : sBVaporEnergy) = ave.sPotentialEnergy;
  // Reached only with a vapour energy that was just stored; the refusals above return before it.
  UpdateTables();
}

}  // namespace mdtools
