/*
 * Shows the solvation energy and solvation free energy that slvfe wrote for an ERmod work folder,
 * each with its error, in the unit chosen. Setup drives one run: it asks for a folder, checks that
 * the output is there, has ReadSlvfeOutput parse it into the form's fields, and only then fills
 * the controls and opens the window modally. The unit buttons do not read the file again; they set
 * bUnitKj and have ShowErmodEnergies redo the texts from the kept numbers.
 */
#include "mdtools/forms/form_gro_free_energy_er.h"

#include <stdexcept>

#include "engines/md/cell/run_utilities.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mdtools/forms/form_gro_ermod_start.h"
#include "model/paths.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/shown_failure.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

using ui::Kind;

const char* const kCitations[] = {
    "General formulation:",
    "  J. Chem. Phys. 113, 6070-6081 (2000)",
    "Approximate functional for the solvation free energy:",
    "  J. Chem. Phys. 117, 3605-3616 (2002); erratum J. Chem. Phys. 118, 2446 (2003)",
    "Remarks about intramolecular flexibility:",
    "  J. Chem. Phys. 119, 9686-9702 (2003)",
    "General design of ERmod software and technical notes:",
    "  J. Comput. Chem. 35, 1592-1608 (2014)",
};

// clang-format off
const ui::Row kRows[] = {
    {Kind::Label, "LabelPath", "", {8, 12, 120, 13}, "Path"},
    {Kind::Edit, "EditPath", "", {136, 8, 330, 21}, "", {}, ui::kReadOnly},
    {Kind::Label, "LabelSolvEnergy", "", {8, 42, 120, 13}, "Solvation Energy"},
    {Kind::Edit, "EditSolvEnergy", "", {136, 38, 100, 21}, "", {}, ui::kReadOnly},
    {Kind::Label, "LabelPmSolvEnergy", "", {242, 42, 20, 13}, "+- "},
    {Kind::Edit, "EditErrSolvEnergy", "", {264, 38, 80, 21}, "", {}, ui::kReadOnly},
    {Kind::Label, "LabelSolvFreeEnergy", "", {8, 70, 120, 13}, "Solvation Free Energy"},
    {Kind::Edit, "EditSolvFreeEnergy", "", {136, 66, 100, 21}, "", {}, ui::kReadOnly},
    {Kind::Label, "LabelPmSolvFreeEnergy", "", {242, 70, 20, 13}, "+- "},
    {Kind::Edit, "EditErrSolvFreeEnergy", "", {264, 66, 80, 21}, "", {}, ui::kReadOnly},
    {Kind::Label, "LabelTwiceSE", "", {264, 92, 200, 13}, "(twice the standard error)"},
    {Kind::GroupBox, "GroupBoxUnit", "", {352, 34, 114, 56}, "Unit"},
    {Kind::RadioButton, "RadioButtonKcal", "GroupBoxUnit", {8, 16, 90, 17}, "kcal/mol", {}, ui::kChecked},
    {Kind::RadioButton, "RadioButtonKj", "GroupBoxUnit", {8, 34, 90, 17}, "kJ/mol"},
    {Kind::Label, "LabelCitations", "", {8, 114, 120, 13}, "Citations"},
    {Kind::Memo, "MemoCitations", "", {8, 130, 458, 124}, "", kCitations, ui::kReadOnly},
    {Kind::Button, "ButtonLog", "", {310, 262, 75, 25}, "Log", {}, ui::kShowHint, -1, "Open log file using default text editor."},
    {Kind::Button, "ButtonClose", "", {391, 262, 75, 25}, "Close"},
};
// clang-format on

}  // namespace

// Wires up the controls built from kRows. The names given to the handlers have to match the names
// in that table, and the build comes first because bindings and handlers refer to the controls it
// makes.
TFormGroFreeEnergyER::TFormGroFreeEnergyER()
    : ui::Form("FormGroFreeEnergyER", "Solvation Free Energy (ER)") {
  ui::Build(*this, kRows);
  QV_BIND(EditPath);
  QV_BIND(EditSolvEnergy);
  QV_BIND(EditErrSolvEnergy);
  QV_BIND(EditSolvFreeEnergy);
  QV_BIND(EditErrSolvFreeEnergy);
  QV_BIND(RadioButtonKcal);
  QV_BIND(RadioButtonKj);
  SetClientSize(474, 296);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  // EditorPath is read when a log is opened, not here, so a later change of the editor takes
  // effect without rebuilding the form.
  openLog = [](const std::string& file) { md::OpenLogInEditor(file, model::EditorPath); };
  ui::OnCreate(*this, [this] { FormCreate(); });
  ui::OnClick(*this, "RadioButtonKcal", [this] {
    // The flag has to be set before the call, because ShowErmodEnergies takes both the factor and
    // the button states from it.
    bUnitKj = false;
    ShowErmodEnergies();
  });
  ui::OnClick(*this, "RadioButtonKj", [this] {
    bUnitKj = true;
    ShowErmodEnergies();
  });
  ui::OnClick(*this, "ButtonLog", [this] {
    // The path is built from strDirnameWork at the click, so the log belongs to the folder whose
    // values are on show. An empty openLog makes the button do nothing.
    if (openLog) (void)ui::ShowFailureOf([this] { openLog(GetSlvfeOutputPath(strDirnameWork)); });
  });
  ui::OnClick(*this, "ButtonClose", [this] { Close(); });
}

void TFormGroFreeEnergyER::FormCreate() {
  // Setup leaves the unit alone, so a unit chosen in one showing still holds for the next folder.
  bUnitKj = false;
}

void TFormGroFreeEnergyER::Setup() {
  auto* start = ui::app().form<TFormGroERmodStart>();
  // The folder offered first is the one the set-up dialog last worked in.
  const auto folder = ui::app().dialogs().folderDialog("Select working directory for ERmod",
                                                       start ? start->strDirnameDest : "");
  // A cancelled choice ends here, with the values and folder of the previous run untouched.
  if (!folder) return;
  const std::string file = GetSlvfeOutputPath(*folder);
  if (!model::FileExists(file)) {
    ui::ShowMessage("ERROR: Select destination folder specified at \"Setup ER\".");
    return;
  }
  // ReadSlvfeOutput has already shown the cause by then; this message adds which file it was.
  if (!ReadSlvfeOutput(file)) {
    ui::ShowMessage("ERROR: Failed to read " + file);
    return;
  }
  // A missing block only warns: the other value can still be shown.
  if (!bHasSolvEnergy) ui::ShowMessage("WARNING: no solvation energy was found in " + file);
  if (!bHasSolvFreeEnergy)
    ui::ShowMessage("WARNING: no solvation free energy was found in " + file);
  // Taken only now, so a folder that fails to read leaves the dialog on the one before.
  strDirnameWork = *folder;
  ShowErmodEnergies();
  ShowModal();
}

bool TFormGroFreeEnergyER::ReadSlvfeOutput(const std::string& file) {
  try {
    // Both values come from this file alone: a block it lacks must not show the numbers
    // of the folder read before.
    const SlvfeResult read = readSlvfeFile(file);
    // Reached only when readSlvfeFile returned: if it throws, no member has been written yet, so
    // numbers and flags change together or not at all.
    ERmodEnergy = read.energy;
    bHasSolvEnergy = read.hasSolvEnergy;
    bHasSolvFreeEnergy = read.hasSolvFreeEnergy;
    return true;
  } catch (const std::runtime_error& e) {
    // model::ParseError names the line, model::FileError the system's reason.
    ui::ShowMessage(std::string("ERROR: failed to load ERmod file.\n") + e.what());
  }
  return false;
}

void TFormGroFreeEnergyER::ShowErmodEnergies() {
  // slvfe reports kcal/mol.
  const double factor = bUnitKj ? kKjPerKcal : 1.0;
  // The buttons follow the flag, as FormCreate sets only the flag.
  RadioButtonKcal->SetChecked(!bUnitKj);
  RadioButtonKj->SetChecked(bUnitKj);
  // One factor goes with a value and its error alike, so the pair stays in the same unit. In
  // kcal/mol the factor is 1.0 and the numbers keep their size.
  const auto show = [factor](bool has, double value, double error, ui::Edit* shown,
                             ui::Edit* shownError) {
    // A value the file lacks shows empty fields rather than a zero.
    const ShownValue v = has ? shownFreeEnergy(value, error, factor) : ShownValue{};
    shown->SetText(v.value);
    shownError->SetText(v.error);
  };
  show(bHasSolvEnergy, ERmodEnergy.SolvEnergy, ERmodEnergy.ErrSolvEnergy, EditSolvEnergy,
       EditErrSolvEnergy);
  show(bHasSolvFreeEnergy, ERmodEnergy.SolvFreeEnergy, ERmodEnergy.ErrSolvFreeEnergy,
       EditSolvFreeEnergy, EditErrSolvFreeEnergy);
  EditPath->SetText(strDirnameWork);
}

}  // namespace mdtools
