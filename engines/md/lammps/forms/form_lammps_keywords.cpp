#include "engines/md/lammps/forms/form_lammps_keywords.h"

#include <filesystem>
#include <optional>

#include "engines/md/lammps/forms/lammps_box_window.h"
#include "engines/md/lammps/forms/lammps_record.h"
#include "engines/md/lammps/lammps_run.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/file_error.h"
#include "model/messages.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/redraw.h"
#include "model/user_folder.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/fields.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"
#include "ui/table_fields.h"

namespace lammps {

namespace fs = std::filesystem;

namespace {

using S = LammpsSettings;
// The dialog's fields: the settings table's rows.
std::span<const ui::Field<S>> fields() {
  static const std::vector<ui::Field<S>> list = ui::tableFields<S>(SettingFields());
  return list;
}

// In the order of BoxTexts: the low corner, the high corner, then the three tilts.
const char* const kBoxEdits[] = {"EditXlo", "EditYlo", "EditZlo", "EditXhi", "EditYhi",
                                 "EditZhi", "EditXY",  "EditXZ",  "EditYZ"};

const char* const kFilter = "LAMMPS Setting(*.lmp_set)|*.lmp_set|All(*.*)|*.*";

// With the first filter chosen, a name without the extension gets it.
std::string withExtension(const ui::FileDialog& dialog) {
  std::string file = dialog.FileName();
  if (dialog.FilterIndex() == 1 && fs::path(file).extension() != ".lmp_set") file += ".lmp_set";
  return file;
}

}  // namespace

TFormLammpsKeywords::TFormLammpsKeywords()
    : ui::Form("FormLammpsKeywords", "LAMMPS Setup"), keywords(lammpsKeywords()) {
  ui::Build(*this, rows());
  // One open dialog for the data file and the settings file: each click sets its own filter.
  add<ui::OpenDialog>("OpenDialog1");
  add<ui::SaveDialog>("SaveDialog1");
  SetClientSize(680, 524);
  QV_BIND(ComboBoxUnits), QV_BIND(ComboBoxAtomStyle), QV_BIND(ComboBoxPairStyle);
  QV_BIND(ComboBoxPotentialFile), QV_BIND(ComboBoxDumpFormat), QV_BIND(ComboBoxEnsemble);
  QV_BIND(CheckBoxRigid), QV_BIND(CheckBoxConstrainH), QV_BIND(CheckBoxSpecifyData);
  QV_BIND(CheckBoxMPI), QV_BIND(EditDataFile), QV_BIND(EditBoxDistance);
  QV_BIND(MemoInContents), QV_BIND(ListViewCharge);
  QV_BIND(LabelTimeStep), QV_BIND(LabelPressure), QV_BIND(LabelTemperature);
  ComboBoxUnits->Items().Assign(UnitsList());
  for (const char* name : {"ComboBoxBoundaryX", "ComboBoxBoundaryY", "ComboBoxBoundaryZ"})
    find<ui::ComboBox>(name).Items().Assign(BoundaryList());
  ComboBoxEnsemble->Items().Assign(EnsembleList());
  ComboBoxDumpFormat->Items().Assign(DumpFormatList());
  ListViewCharge->ClearColumns();
  ListViewCharge->AddColumn("Atom Type", 110);
  ListViewCharge->AddColumn("Charge", 110);

  // While the dialog fills its own controls (m_updating), the handlers below stay quiet.
  ui::OnChange(*this, {"ComboBoxUnits"}, [this] {
    if (!m_updating) unitsChanged();
  });
  ui::OnChange(*this, {"ComboBoxAtomStyle"}, [this] {
    if (m_updating) return;
    UpdatePairStyleList();
    GenerateInContents();
  });
  ui::OnChange(*this, {"ComboBoxPairStyle"}, [this] {
    if (m_updating) return;
    UpdatePotentialFileList();
    GenerateInContents();
  });
  ui::OnChange(*this, {"ComboBoxEnsemble"}, [this] {
    if (m_updating) return;
    UpdateControlStates();
    GenerateInContents();
  });
  ui::OnClick(*this, "CheckBoxVelocity", [this] {
    if (m_updating) return;
    UpdateControlStates();
    GenerateInContents();
  });
  ui::OnClick(*this, "CheckBoxRigid", [this] {
    if (m_updating) return;
    // Rigid bodies and SHAKE on hydrogens exclude each other: the newer tick wins.
    if (CheckBoxRigid->Checked() && CheckBoxConstrainH->Checked())
      CheckBoxConstrainH->SetChecked(false);
    GenerateInContents();
  });
  ui::OnClick(*this, "CheckBoxConstrainH", [this] {
    if (m_updating) return;
    if (CheckBoxRigid->Checked() && CheckBoxConstrainH->Checked()) CheckBoxRigid->SetChecked(false);
    GenerateInContents();
  });
  ui::OnClick(*this, {"CheckBoxSpecifyData", "CheckBoxMPI"}, [this] {
    if (!m_updating) UpdateControlStates();
  });
  ui::OnChange(*this,
               {"ComboBoxBoundaryX", "ComboBoxBoundaryY", "ComboBoxBoundaryZ",
                "ComboBoxPotentialFile", "ComboBoxDumpFormat", "EditDumpInterval", "EditThermo",
                "EditTemperature", "EditPressure", "EditTimeStep", "EditTimeStepNum"},
               [this] {
                 if (!m_updating) GenerateInContents();
               });
  ui::OnClick(*this, "CheckBoxBoxTiltLarge", [this] {
    if (!m_updating) GenerateInContents();
  });
  ui::OnChange(*this, {"MemoInContents"}, [this] {
    if (m_updating) return;
    // The typed text is the user's: a regeneration asks first, and text loaded from a settings
    // file no longer needs its own question before a run.
    bInContentsEdited = true;
    m_templateFromFile = false;
  });
  ui::OnClick(*this, "ButtonAutoGenerate", [this] {
    // A box around the model with that margin; it reaches the model on Apply.
    const BoxTexts texts = AutoBoxTexts(EditBoxDistance->Text());
    for (int i = 0; i < 9; ++i) find<ui::Edit>(kBoxEdits[i]).SetText(texts[i]);
  });
  ui::OnClick(*this, "ListViewCharge", [this] { chargeClick(); });
  ui::OnClick(*this, "ButtonDataFile", [this] { dataFileClick(); });
  ui::OnClick(*this, "ButtonLoadSetting", [this] { loadClick(); });
  ui::OnClick(*this, "ButtonSaveSetting", [this] { saveClick(); });
  // The defaults file is the one start-up loads, so these become the next session's settings.
  ui::OnClick(*this, "ButtonSaveDefault",
              [this] { (void)SaveSettingFile(DefaultSettingFile(model::UserFolder())); });
  ui::OnClick(*this, "ButtonApply", [this] { (void)applyClick(); });
  // A refused value keeps the dialog open with it, for the user to mend.
  ui::OnClick(*this, "ButtonOK", [this] {
    if (applyClick()) Close();
  });
  ui::OnClick(*this, "ButtonCancel", [this] { Close(); });
  ui::OnShow(*this, [this] {
    find<ui::PageControl>("PageControl1").SetActivePageIndex(0);
    SettingsToControls();
    // The box and charges come from the model, which may have changed since the last show.
    ShowCurrentBox();
    FillChargeList();
  });

  // The record was set at start-up (LoadDefaultSettings); the controls show it.
  SettingsToControls();
  bInContentsEdited = false;
}

LammpsSettings TFormLammpsKeywords::controlSettings() const {
  LammpsSettings s;
  ui::Fields<S>(*this, fields()).store(s);
  s.strsInContests = MemoInContents->Lines().lines();
  return s;
}

void TFormLammpsKeywords::refill(ui::ComboBox& combo, const std::vector<std::string>& items) {
  // A choice the new list still holds is kept, else the first item; the caller regenerates
  // the text once afterwards.
  const std::string previous = combo.Text();
  const bool updating = std::exchange(m_updating, true);
  // Cleared first, so the old index cannot land on an unrelated item of the new list.
  combo.SetItemIndex(-1);
  combo.Items().Assign(items);
  const int index = combo.Items().IndexOf(previous);
  combo.SetItemIndex(index >= 0 ? index : (items.empty() ? -1 : 0));
  m_updating = updating;
}

void TFormLammpsKeywords::UpdateAtomStyleList() {
  refill(*ComboBoxAtomStyle, AtomStyleList(ComboBoxUnits->Text()));
}

void TFormLammpsKeywords::UpdatePairStyleList() {
  refill(*ComboBoxPairStyle, PairStyleList(ComboBoxUnits->Text(), ComboBoxAtomStyle->Text()));
  UpdatePotentialFileList();
}

void TFormLammpsKeywords::UpdatePotentialFileList() {
  refill(*ComboBoxPotentialFile, InstalledPotentials(model::AppPath, model::LammpsPath)
                                     .list(ComboBoxUnits->Text(), ComboBoxPairStyle->Text()));
  syncControls();
}

void TFormLammpsKeywords::showSettings(const LammpsSettings& s) {
  const bool updating = std::exchange(m_updating, true);
  ComboBoxUnits->SetItemIndex(ComboBoxUnits->Items().IndexOf(s.strUnits));
  // The dependent lists are filled for the record's units and styles first, or its choices
  // would find no item to select.
  ComboBoxAtomStyle->Items().Assign(AtomStyleList(s.strUnits));
  ComboBoxPairStyle->Items().Assign(PairStyleList(s.strUnits, s.strAtomStyle));
  ComboBoxPotentialFile->Items().Assign(
      InstalledPotentials(model::AppPath, model::LammpsPath).list(s.strUnits, s.strPairStyle));
  ui::Fields<S>(*this, fields()).show(s);
  MemoInContents->Lines().Assign(s.strsInContests);
  LabelTimeStep->SetCaption(TimeStepLabel(s.strUnits));
  LabelPressure->SetCaption(PressureLabel(s.strUnits));
  LabelTemperature->SetCaption(TemperatureLabel(s.strUnits));
  m_updating = updating;
  UpdateControlStates();
  syncControls();
}

void TFormLammpsKeywords::SettingsToControls() {
  showSettings(keywords.settings);
  bInContentsEdited = false;
  m_templateFromFile = keywords.templateFromFile;
}

void TFormLammpsKeywords::ControlsToSettings() {
  keywords.settings = controlSettings();
  keywords.templateFromFile = m_templateFromFile;
  syncControls();
}

// The run reads the dump format and the DPD potential file from the shared keywords, so
// these follow the controls at once rather than on Apply.
void TFormLammpsKeywords::syncControls() {
  keywords.controls.rigid = CheckBoxRigid->Checked();
  keywords.controls.dumpFormat = ComboBoxDumpFormat->Text();
  keywords.controls.potentialFile = ComboBoxPotentialFile->Text();
}

void TFormLammpsKeywords::GenerateInContents() {
  syncControls();
  // A template the user edited is only overwritten with their yes.
  if (bInContentsEdited &&
      ui::MessageDlg("The input text has been modified.\r\nRegenerate the input text?",
                     ui::TMsgDlgType::Warning, ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  const bool updating = std::exchange(m_updating, true);
  MemoInContents->Lines().Assign(lammps::GenerateInContents(controlSettings()));
  m_updating = updating;
  bInContentsEdited = false;
  m_templateFromFile = false;
}

void TFormLammpsKeywords::unitsChanged() {
  const std::string newUnits = ComboBoxUnits->Text();
  LammpsSettings s = controlSettings();
  // The combo already shows the new units; the old ones are read back from the time-step label.
  ConvertUnits(s, UnitsOfTimeStepLabel(LabelTimeStep->Caption()), newUnits);
  const bool updating = std::exchange(m_updating, true);
  find<ui::Edit>("EditTemperature").SetText(s.strTemperature);
  find<ui::Edit>("EditTimeStep").SetText(s.strTimeStep);
  find<ui::Edit>("EditPressure").SetText(s.strPressure);
  LabelTimeStep->SetCaption(TimeStepLabel(newUnits));
  LabelPressure->SetCaption(PressureLabel(newUnits));
  LabelTemperature->SetCaption(TemperatureLabel(newUnits));
  // Atom styles differ between unit systems, so the first of the new list is taken.
  ComboBoxAtomStyle->SetItemIndex(-1);
  ComboBoxAtomStyle->Items().Assign(AtomStyleList(newUnits));
  ComboBoxAtomStyle->SetItemIndex(ComboBoxAtomStyle->Items().Count() > 0 ? 0 : -1);
  m_updating = updating;
  UpdatePairStyleList();
  UpdateControlStates();
  GenerateInContents();
}

void TFormLammpsKeywords::UpdateControlStates() {
  // Everything starts enabled, so each rule below only has to say when its controls are off.
  for (const auto& component : components())
    if (auto* control = dynamic_cast<ui::Control*>(component.get())) control->SetEnabled(true);
  const auto enable = [this](std::initializer_list<const char*> names, bool on) {
    for (const char* name : names) find<ui::Control>(name).SetEnabled(on);
  };
  const std::string ensemble = ComboBoxEnsemble->Text(), units = ComboBoxUnits->Text();
  enable({"LabelTemperature", "EditTemperature"},
         ensemble == "nvt" || ensemble == "npt" || units == "lj");
  enable({"LabelPressure", "EditPressure"}, ensemble == "npt");
  if (ensemble == "minimize")
    enable({"LabelTimeStep", "EditTimeStep", "LabelTimeStepNum", "EditTimeStepNum",
            "CheckBoxVelocity", "CheckBoxRigid"},
           false);
  // A data file of the user's brings its own box and charges.
  if (CheckBoxSpecifyData->Checked()) {
    enable({"GroupBoxBox", "LabelBoxDistance", "EditBoxDistance", "ButtonAutoGenerate", "LabelLow",
            "LabelHigh", "LabelX", "LabelY", "LabelZ", "LabelTilt", "ListViewCharge"},
           false);
    for (const char* edit : kBoxEdits) find<ui::Control>(edit).SetEnabled(false);
  } else {
    enable({"EditDataFile", "ButtonDataFile"}, false);
  }
  enable({"LabelProcs", "EditProcs"}, CheckBoxMPI->Checked());
  enable({"LabelPotentialFile", "ComboBoxPotentialFile"}, units == "metal" || units == "lj");
}

void TFormLammpsKeywords::ShowCurrentBox() {
  const BoxTexts texts = CurrentBoxTexts();
  for (int i = 0; i < 9; ++i) find<ui::Edit>(kBoxEdits[i]).SetText(texts[i]);
}

void TFormLammpsKeywords::FillChargeList() {
  ListViewCharge->ClearItems();
  for (const auto& [label, charge] : ChargeListRows()) ListViewCharge->AddItem(label, {charge});
}

void TFormLammpsKeywords::ApplyBox() {
  BoxTexts texts;
  for (int i = 0; i < 9; ++i) texts[i] = find<ui::Edit>(kBoxEdits[i]).Text();
  // The boundaries just stored by Apply decide which axes are periodic.
  const LammpsSettings& s = keywords.settings;
  if (lammps::ApplyBox(texts, {s.strBoundaryX, s.strBoundaryY, s.strBoundaryZ})) model::Redraw();
}

void TFormLammpsKeywords::ApplyCharges() {
  ChargeRows rows;
  for (int i = 0; i < ListViewCharge->ItemCount(); ++i) {
    const ui::TListItem& item = ListViewCharge->Item(i);
    rows.emplace_back(item.Caption, item.SubItems.empty() ? "" : item.SubItems[0]);
  }
  if (lammps::ApplyCharges(rows)) model::Redraw();
}

bool TFormLammpsKeywords::applyClick() {
  const LammpsSettings edited = controlSettings();
  if (const std::optional<std::string> problem =
          ProcessCountProblem(edited.bMPI, edited.strProcs)) {
    model::ShowMessage(*problem);
    return false;
  }
  // First, since the box takes its boundaries from the stored settings.
  ControlsToSettings();
  ApplyBox();
  ApplyCharges();
  return true;
}

void TFormLammpsKeywords::chargeClick() {
  const int index = ListViewCharge->ItemIndex();
  if (index < 0 || index >= ListViewCharge->ItemCount()) return;
  const ui::TListItem& item = ListViewCharge->Item(index);
  std::string value = item.SubItems.empty() ? "" : item.SubItems[0];
  if (ui::InputQuery("Charge", "Charge of " + item.Caption + ": ", value))
    ListViewCharge->SetSubItem(index, 0, value);
}

void TFormLammpsKeywords::dataFileClick() {
  auto& dialog = find<ui::OpenDialog>("OpenDialog1");
  dialog.SetFilter("data(*.data)|*.data|all(*.*)|*.*");
  dialog.SetFilterIndex(1);
  const std::string current = EditDataFile->Text();
  if (!current.empty()) {
    dialog.SetInitialDir(fs::path(current).parent_path().string());
    dialog.SetFileName(fs::path(current).filename().string());
  } else {
    // Without a data file yet, the dialog starts at the model's own file.
    dialog.SetInitialDir(model::ExtractFilePath(m_currentFile));
    dialog.SetFileName(model::GetBaseName(m_currentFile));
  }
  if (dialog.Execute()) EditDataFile->SetText(dialog.FileName());
}

void TFormLammpsKeywords::LoadSettingFile(const std::string& path) {
  LammpsSettings s = controlSettings();
  SettingFileRead read;
  try {
    read = lammps::LoadSettingFile(path, s, InstalledPotentials(model::AppPath, model::LammpsPath));
  } catch (const model::FileError& e) {
    model::ShowMessage(e.what());
    return;
  }
  // Without a block the file's choices regenerate the template as any change does; the
  // user's edited template is kept unless they agree.
  if (!read.hadTemplate && bInContentsEdited &&
      ui::MessageDlg("The input text has been modified.\r\nRegenerate the input text?",
                     ui::TMsgDlgType::Warning, ui::mbYes | ui::mbNo) != ui::mrYes)
    s.strsInContests = MemoInContents->Lines().lines();
  showSettings(s);
  // A template from the file is kept as if typed, and asked about before the run.
  bInContentsEdited = read.hadTemplate;
  m_templateFromFile = read.hadTemplate;
}

bool TFormLammpsKeywords::SaveSettingFile(const std::string& path) {
  try {
    lammps::SaveSettingFile(path, controlSettings());
  } catch (const model::FileError& e) {
    model::ShowMessage(e.what());
    return false;
  }
  return true;
}

void TFormLammpsKeywords::loadClick() {
  auto& dialog = find<ui::OpenDialog>("OpenDialog1");
  dialog.SetFilter(kFilter);
  dialog.SetFilterIndex(1);
  dialog.SetInitialDir(model::ExtractFilePath(m_currentFile));
  dialog.SetFileName(model::GetBaseName(m_currentFile));
  if (dialog.Execute()) LoadSettingFile(withExtension(dialog));
}

void TFormLammpsKeywords::saveClick() {
  auto& dialog = find<ui::SaveDialog>("SaveDialog1");
  dialog.SetFilter(kFilter);
  dialog.SetFilterIndex(1);
  dialog.SetInitialDir(model::ExtractFilePath(m_currentFile));
  dialog.SetFileName(model::GetBaseName(m_currentFile));
  if (!dialog.Execute()) return;
  const std::string file = withExtension(dialog);
  if (ui::ConfirmOverwrite(file)) (void)SaveSettingFile(file);
}

}  // namespace lammps
