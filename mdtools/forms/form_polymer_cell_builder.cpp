#include "mdtools/forms/form_polymer_cell_builder.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engines/md/lammps/lammps_keywords.h"
#include "fileio/atomic_file.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mdtools/forms/polymer_form_common.h"
#include "mdtools/polymer_jobs.h"
#include "model/field_checks.h"
#include "model/file_error.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/run_time_text.h"
#include "platform/batch_name.h"
#include "platform/process.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

namespace fs = std::filesystem;
using ui::Kind;

const char* const kColumns[] = {"Name", "Number"};

// clang-format off
const ui::Row kRows[] = {
    {Kind::GroupBox, "GroupBoxBox", "", {8, 8, 260, 170}, "Box Configurration"},
    {Kind::RadioButton, "RadioButtonDensity", "GroupBoxBox", {10, 20, 150, 18}, "Density [g/cm^3]"},
    {Kind::Edit, "EditDensity", "GroupBoxBox", {170, 18, 80, 21}, "0.5"},
    {Kind::RadioButton, "RadioButtonXAxisLength", "GroupBoxBox", {10, 46, 150, 18}, "X-Axis Length [A]"},
    {Kind::Edit, "EditXAxisLength", "GroupBoxBox", {170, 44, 80, 21}, "20"},
    {Kind::RadioButton, "RadioButtonYAxisLength", "GroupBoxBox", {10, 72, 150, 18}, "Y-Axis Length [A]"},
    {Kind::Edit, "EditYAxisLength", "GroupBoxBox", {170, 70, 80, 21}, "20"},
    {Kind::RadioButton, "RadioButtonZAxisLength", "GroupBoxBox", {10, 98, 150, 18}, "Z-Axis Length [A]", {}, ui::kChecked},
    {Kind::Edit, "EditZAxisLength", "GroupBoxBox", {170, 96, 80, 21}},
    {Kind::CheckBox, "CheckBoxCubicCell", "GroupBoxBox", {10, 130, 120, 18}, "Cubic Cell"},
    {Kind::GroupBox, "GroupBoxPBC", "", {8, 184, 260, 48}, "Periodic Boundary Condition"},
    {Kind::CheckBox, "CheckBoxPBCX", "GroupBoxPBC", {10, 20, 40, 18}, "X", {}, ui::kChecked},
    {Kind::CheckBox, "CheckBoxPBCY", "GroupBoxPBC", {60, 20, 40, 18}, "Y", {}, ui::kChecked},
    {Kind::CheckBox, "CheckBoxPBCZ", "GroupBoxPBC", {110, 20, 40, 18}, "Z", {}, ui::kChecked},
    {Kind::Label, "LabelPolymerAvailable", "", {280, 8, 150, 16}, "Polymers Available"},
    {Kind::ListBox, "ListBoxPolymerAvailable", "", {280, 26, 150, 170}},
    {Kind::Label, "LabelNumber", "", {440, 40, 60, 16}, "Number"},
    {Kind::Edit, "EditNumber", "", {440, 58, 90, 21}, "1"},
    {Kind::Button, "ButtonAdd", "", {440, 88, 90, 25}, ">> Add >>", {}, ui::kDisabled},
    {Kind::Button, "ButtonDelete", "", {440, 118, 90, 25}, "<< Delete <<", {}, ui::kDisabled},
    {Kind::Button, "ButtonDisplay", "", {280, 202, 70, 25}, "Display", {}, ui::kDisabled},
    {Kind::Button, "ButtonDeleteFile", "", {360, 202, 70, 25}, "Delete", {}, ui::kDisabled},
    {Kind::Label, "LabelPolymerUsed", "", {540, 8, 150, 16}, "Polymers Used"},
    {Kind::ListView, "ListViewPolymerUsed", "", {540, 26, 190, 200}, "", kColumns},
    {Kind::CheckBox, "CheckBoxMPI", "", {8, 244, 50, 18}, "MPI"},
    {Kind::Edit, "EditProcs", "", {64, 242, 40, 21}, "1", {}, ui::kDisabled},
    {Kind::Label, "LabelProcs", "", {110, 246, 70, 16}, "processes", {}, ui::kDisabled},
    {Kind::Button, "ButtonBuild", "", {560, 240, 80, 25}, "Build"},
    {Kind::Button, "ButtonClose", "", {650, 240, 80, 25}, "Close"},
    {Kind::SaveDialog, "SaveDialogPolymerCell"},
};
// clang-format on

std::string mpiexecProgram() {
  // The configured mpiexec first; otherwise the system's mpirun.
  if (model::FileExists(model::MpiexecProgramPath)) return model::MpiexecProgramPath;
  if (auto found = platform::findProgram("mpirun")) return found->string();
  return "";
}

}  // namespace

TFormPolymerCellBuilder::TFormPolymerCellBuilder()
    : ui::Form("FormPolymerCellBuilder", "Polymer Cell Builder") {
  ui::Build(*this, kRows);
  QV_BIND(EditDensity);
  QV_BIND(EditXAxisLength);
  QV_BIND(EditYAxisLength);
  QV_BIND(EditZAxisLength);
  QV_BIND(RadioButtonDensity);
  QV_BIND(RadioButtonXAxisLength);
  QV_BIND(RadioButtonYAxisLength);
  QV_BIND(RadioButtonZAxisLength);
  QV_BIND(CheckBoxCubicCell);
  QV_BIND(CheckBoxPBCX);
  QV_BIND(CheckBoxPBCY);
  QV_BIND(CheckBoxPBCZ);
  QV_BIND(ListBoxPolymerAvailable);
  QV_BIND(EditNumber);
  QV_BIND(ListViewPolymerUsed);
  QV_BIND(CheckBoxMPI);
  QV_BIND(EditProcs);
  // The used list ends at 730 across, the Build and Close buttons at 265 down.
  SetClientSize(740, 276);
  // No polymers chosen yet: no mass to derive a box from.
  ui::OnCreate(*this, [this] { mass = 0; });
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClick(*this, "ListBoxPolymerAvailable", [this] { ListBoxPolymerAvailableClick(); });
  ui::OnClick(*this, "ButtonAdd", [this] { ButtonAddClick(); });
  ui::OnClick(*this, "ButtonDelete", [this] { ButtonDeleteClick(); });
  ui::OnClick(*this, "ButtonDisplay", [this] { ButtonDisplayClick(); });
  ui::OnClick(*this, "ButtonDeleteFile", [this] { ButtonDeleteFileClick(); });
  ui::OnClick(*this,
              {"CheckBoxCubicCell", "RadioButtonDensity", "RadioButtonXAxisLength",
               "RadioButtonYAxisLength", "RadioButtonZAxisLength"},
              [this] {
                // Which value is derived decides which edits stay open.
                EnableBoxEdits();
                UpdateBox();
              });
  ui::OnChange(*this, {"EditDensity", "EditXAxisLength", "EditYAxisLength", "EditZAxisLength"},
               [this] { UpdateBox(); });
  ui::OnClick(*this, "CheckBoxMPI", [this] {
    EditProcs->SetEnabled(CheckBoxMPI->Checked());
    find<ui::Label>("LabelProcs").SetEnabled(CheckBoxMPI->Checked());
  });
  ui::OnSelectItem(*ListViewPolymerUsed, [this] {
    find<ui::Button>("ButtonDelete").SetEnabled(ListViewPolymerUsed->ItemIndex() >= 0);
  });
  ui::OnClick(*this, "ButtonBuild", [this] { ButtonBuildClick(); });
  ui::OnClick(*this, "ButtonClose", [this] { Close(); });
  // Before the first showing, so the edit of the checked derived value is closed from the start.
  EnableBoxEdits();
}

void TFormPolymerCellBuilder::FormShow() {
  // The polymers built earlier, as kept in the polymer folder.
  // Read on every showing: polymers may have been built or deleted since.
  ListBoxPolymerAvailable->Items().Assign(listPolymerFiles(fileio::PolymerFolder, "zpq"));
  // Nothing preselected, so Add cannot take a polymer the user did not pick.
  ListBoxPolymerAvailable->SetItemIndex(-1);
  EnableBoxEdits();
  UpdateBox();
  // With nothing chosen, Add, Display and Delete stay closed.
  ListBoxPolymerAvailableClick();
}

void TFormPolymerCellBuilder::ListBoxPolymerAvailableClick() {
  const bool selected = ListBoxPolymerAvailable->ItemIndex() >= 0;
  for (const char* name : {"ButtonAdd", "ButtonDisplay", "ButtonDeleteFile"})
    find<ui::Button>(name).SetEnabled(selected);
}

void TFormPolymerCellBuilder::ButtonAddClick() {
  const int index = ListBoxPolymerAvailable->ItemIndex();
  if (index < 0) {
    ui::ShowMessage("Select a Polymer.");
    return;
  }
  if (const auto invalid = model::InvalidCount(EditNumber->Text(), "Number of Polymers.")) {
    ui::ShowMessage(*invalid);
    return;
  }
  ListViewPolymerUsed->AddItem(ListBoxPolymerAvailable->Items()[index],
                               {model::Trim(EditNumber->Text())});
  CalcTotalMass();
  UpdateBox();
}

void TFormPolymerCellBuilder::ButtonDeleteClick() {
  const int row = ListViewPolymerUsed->ItemIndex();
  if (row < 0) {
    ui::ShowMessage("Select a Polymer.");
    return;
  }
  ListViewPolymerUsed->DeleteItem(row);
  // The mass is summed again over the rows left, and the derived box value follows it.
  CalcTotalMass();
  UpdateBox();
}

void TFormPolymerCellBuilder::ButtonDisplayClick() {
  const int index = ListBoxPolymerAvailable->ItemIndex();
  if (index < 0) {
    ui::ShowMessage("Select a Polymer.");
    return;
  }
  (void)openInMainWindow(windowFile, polymerPath(ListBoxPolymerAvailable->Items()[index]));
}

void TFormPolymerCellBuilder::ButtonDeleteFileClick() {
  const int index = ListBoxPolymerAvailable->ItemIndex();
  if (index < 0 || !deleteFileAsked(polymerPath(ListBoxPolymerAvailable->Items()[index]))) return;
  ListBoxPolymerAvailable->Items().Delete(index);
  // Nothing stays selected after a deletion, and the three buttons close again.
  ListBoxPolymerAvailable->SetItemIndex(-1);
  ListBoxPolymerAvailableClick();
}

void TFormPolymerCellBuilder::CalcTotalMass() {
  mass = 0;
  for (int i = 0; i < ListViewPolymerUsed->ItemCount(); ++i) {
    const ui::TListItem& row = ListViewPolymerUsed->Item(i);
    try {
      // The counts were checked when added; the molar mass comes from each polymer's file.
      mass +=
          model::StrToIntDef(row.SubItems.at(0), 0) * GetMol2MolarMass(polymerPath(row.Caption));
    } catch (const std::runtime_error& e) {
      // A wrong mass would give a box of the wrong size: no box is derived until it is mended.
      ui::ShowMessage(e.what());
      mass = -1;
      return;
    }
  }
}

void TFormPolymerCellBuilder::UpdateBox() {
  // Writing the derived edit fires its change handler again.
  if (m_updating) return;
  m_updating = true;
  const BoxDerived derived = RadioButtonDensity->Checked()       ? BoxDerived::Density
                             : RadioButtonXAxisLength->Checked() ? BoxDerived::X
                             : RadioButtonYAxisLength->Checked() ? BoxDerived::Y
                                                                 : BoxDerived::Z;
  const BoxTexts out = mdtools::UpdateBox({EditDensity->Text(), EditXAxisLength->Text(),
                                           EditYAxisLength->Text(), EditZAxisLength->Text()},
                                          derived, CheckBoxCubicCell->Checked(), mass);
  EditDensity->SetText(out.density);
  EditXAxisLength->SetText(out.x);
  EditYAxisLength->SetText(out.y);
  EditZAxisLength->SetText(out.z);
  m_updating = false;
}

void TFormPolymerCellBuilder::EnableBoxEdits() {
  const BoxDerived derived = RadioButtonDensity->Checked()       ? BoxDerived::Density
                             : RadioButtonXAxisLength->Checked() ? BoxDerived::X
                             : RadioButtonYAxisLength->Checked() ? BoxDerived::Y
                                                                 : BoxDerived::Z;
  const auto enabled = boxEditsEnabled(derived, CheckBoxCubicCell->Checked());
  EditDensity->SetEnabled(enabled[0]);
  EditXAxisLength->SetEnabled(enabled[1]);
  EditYAxisLength->SetEnabled(enabled[2]);
  EditZAxisLength->SetEnabled(enabled[3]);
}

void TFormPolymerCellBuilder::ButtonBuildClick() {
  // The derived value first, so the checks see the box as it will be built.
  UpdateBox();
  if (const auto invalid = model::InvalidPositive(EditDensity->Text(), "Value of Density.")) {
    ui::ShowMessage(*invalid);
    return;
  }
  if (const auto invalid =
          model::InvalidPositive(EditXAxisLength->Text(), "Value of X-Axis Length.")) {
    ui::ShowMessage(*invalid);
    return;
  }
  if (const auto invalid =
          model::InvalidPositive(EditYAxisLength->Text(), "Value of Y-Axis Length.")) {
    ui::ShowMessage(*invalid);
    return;
  }
  if (ListViewPolymerUsed->ItemCount() == 0) {
    ui::ShowMessage("Select Polymers.");
    return;
  }
  if (!lammps::IsInstalled(model::LammpsPath)) {
    ui::ShowMessage("LAMMPS(lmp_serial) not found.\r\nInstall LAMMPS.");
    return;
  }
  auto& dialog = find<ui::SaveDialog>("SaveDialogPolymerCell");
  dialog.SetFileName("");
  dialog.SetFilter("MOL2(*.mol2)|*.mol2|All(*.*)|*.*");
  // The filter index counts from 1: MOL2 is preselected.
  dialog.SetFilterIndex(1);
  if (!dialog.Execute()) return;
  std::string O = dialog.FileName();
  // Under "All" the name is taken as typed.
  if (dialog.FilterIndex() == 1 && !fileio::HasPrimaryExtension("mol2", O)) O += ".mol2";
  if (model::FileExists(O) && !askOverwrite(O)) return;
  // Every job file is named after the chosen output and lies in its folder.
  const std::string D = fs::path(O).parent_path().string(), B = fs::path(O).stem().string();
  const std::string inp = D + "/" + B + ".inp", log = D + "/" + B + ".log",
                    bat = D + "/" + B + ".bat", mix = D + "/" + B + "_mix.mol2";
  PolymerCellInput in;
  in.periodic = {CheckBoxPBCX->Checked(), CheckBoxPBCY->Checked(), CheckBoxPBCZ->Checked()};
  in.x = EditXAxisLength->Text();
  in.y = EditYAxisLength->Text();
  in.z = EditZAxisLength->Text();
  in.mixFile = mix;
  for (int i = 0; i < ListViewPolymerUsed->ItemCount(); ++i) {
    const ui::TListItem& row = ListViewPolymerUsed->Item(i);
    in.polymers.push_back({polymerPath(row.Caption), row.SubItems.at(0)});
  }
  in.repositionFile = O;
  std::string batch;
  try {
    std::string mpiexec;
    if (CheckBoxMPI->Checked()) {
      // Checked only when MPI is ticked: a serial run needs neither mpiexec nor a count.
      mpiexec = mpiexecProgram();
      if (mpiexec.empty()) {
        ui::ShowMessage("mpiexec.exe not found.\r\nPlease set MPICH2 path.");
        return;
      }
      if (const auto invalid = model::InvalidInteger(EditProcs->Text(), "number of processes")) {
        ui::ShowMessage(*invalid);
        return;
      }
    }
    in.lammpsCommand = lammpsCommandLine(lammps::LammpsProgram(model::LammpsPath),
                                         CheckBoxMPI->Checked(), mpiexec, EditProcs->Text());
    platform::refuseBatchPath(bat);
    batch = polymerCellBatch(model::AppPath, D, inp, log, mix);
  } catch (const std::invalid_argument& e) {
    ui::ShowMessage(e.what());
    return;
  }
  // Removed first, so only this run's output counts as a result.
  removeFiles({inp, log, bat, mix, O});
  if (!writeJobFiles({{inp, polymerCellInput(in)}, {bat, batch}})) return;
  runJobBatch(bat);
  // The output was removed before the run, so its presence means this run wrote it.
  if (!model::FileExists(O)) {
    ui::ShowMessage("Failed to build polymer cell.");
    return;
  }
  ui::ShowMessage(O + " saved successfully.");
  // The packing tools' scratch files and the intermediate mix go; the cell stays.
  removeTravenickFiles(D);
  removeFiles({mix});
  (void)openInMainWindow(windowFile, O);
}

}  // namespace mdtools
