#include "engines/md/forcefield/forms/frame_force_field.h"

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/forcefield/forms/topology_window.h"
#include "engines/md/forcefield/topology_writer.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_routines.h"
#include "model/redraw.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/shown_failure.h"
#include "ui/std_controls.h"

namespace forcefield {

namespace {

const char* const kCharges[] = {"AM1-BCC", "Gasteiger"};

// clang-format off
const ui::Row kRows[] = {
    {ui::Kind::CheckBox, "CheckBoxEnable", "", {8, 4, 80, 17}, "Enable"},
    {ui::Kind::RadioButton, "RadioButtonGenerate", "", {8, 28, 160, 17}, "Generate Parameters", {}, ui::kChecked},
    {ui::Kind::Label, "LabelFF", "", {24, 54, 70, 13}, "Force Field"},
    {ui::Kind::Label, "LabelFFGeneral", "", {100, 54, 60, 13}, "(General)"},
    {ui::Kind::ComboBox, "ComboBoxFF", "", {170, 50, 150, 21}, "", {}, ui::kDropDownList},
    {ui::Kind::Label, "LabelFFProtein", "", {100, 80, 60, 13}, "(Protein)"},
    {ui::Kind::ComboBox, "ComboBoxFFProtein", "", {170, 76, 150, 21}, "", {}, ui::kDropDownList},
    {ui::Kind::Label, "LabelWater", "", {100, 106, 60, 13}, "(Water)"},
    {ui::Kind::ComboBox, "ComboBoxWater", "", {170, 102, 150, 21}, "", {}, ui::kDropDownList},
    {ui::Kind::GroupBox, "GroupBoxCharge", "", {24, 130, 300, 70}, "Charge"},
    {ui::Kind::RadioButton, "RadioButtonAssign", "GroupBoxCharge", {8, 18, 110, 17}, "Assign Charges", {}, ui::kChecked},
    {ui::Kind::Label, "LabelCharge", "GroupBoxCharge", {124, 20, 45, 13}, "Method:"},
    {ui::Kind::ComboBox, "ComboBoxCharge", "GroupBoxCharge", {176, 16, 110, 21}, "", kCharges, ui::kDropDownList},
    {ui::Kind::RadioButton, "RadioButtonUser", "GroupBoxCharge", {8, 44, 180, 17}, "Use User-defined Charge"},
    {ui::Kind::CheckBox, "CheckBoxPosresProtein", "", {24, 206, 300, 17}, "Add [position_restraints] Section for Protein", {}, ui::kChecked},
    {ui::Kind::CheckBox, "CheckBoxGenerateCell", "", {24, 230, 170, 17}, "Generate Simulation Cell", {}, ui::kChecked},
    {ui::Kind::Label, "LabelGenerateCell", "", {200, 232, 70, 13}, "Distance [A]:"},
    {ui::Kind::Edit, "EditGenerateCell", "", {276, 228, 50, 21}, "15."},
    {ui::Kind::Button, "ButtonDump", "", {250, 256, 75, 25}, "Dump Now"},
    {ui::Kind::RadioButton, "RadioButtonLoad", "", {8, 290, 170, 17}, "Load from Existing File"},
    {ui::Kind::Edit, "EditLoad", "", {24, 312, 230, 21}, "(not selected)"},
    {ui::Kind::Button, "ButtonOpen", "", {258, 310, 25, 25}, "..."},
    {ui::Kind::Button, "ButtonEdit", "", {286, 310, 40, 25}, "Edit"},
};
// clang-format on

// Controls the settings run through, with their labels, for the enabled state of the frame.
const char* const kSettingControls[] = {
    "RadioButtonGenerate", "RadioButtonLoad",      "EditLoad",
    "ButtonOpen",          "ButtonEdit",           "LabelFF",
    "LabelFFGeneral",      "ComboBoxFF",           "LabelFFProtein",
    "ComboBoxFFProtein",   "LabelWater",           "ComboBoxWater",
    "GroupBoxCharge",      "RadioButtonAssign",    "LabelCharge",
    "ComboBoxCharge",      "RadioButtonUser",      "CheckBoxPosresProtein",
    "ButtonDump",          "CheckBoxGenerateCell", "LabelGenerateCell",
    "EditGenerateCell"};

void selectText(ui::ComboBox& box, const std::string& text) {
  // A name no longer in the list leaves the box with no choice (index -1).
  box.SetItemIndex(box.Items().IndexOf(text));
}

// An existing file is kept unless the user says Yes.
bool confirmOverwrite(const std::string& path, bool dump) {
  if (!model::FileExists(path)) return true;
  if (dump)
    return ui::MessageDlg("WARNING: " + ui::LangText("Are you sure you want to overwrite the file?",
                                                     "ファイルが既に存在します。上書きしますか？"),
                          ui::TMsgDlgType::Warning, ui::mbYes | ui::mbCancel) == ui::mrYes;
  const std::string name = model::ExtractFileName(path);
  return ui::MessageDlg(ui::LangText("Are you sure you want to overwrite " + name + "?",
                                     name + "を上書きしますか ? "),
                        ui::TMsgDlgType::Warning, ui::mbYesNo) == ui::mrYes;
}

// A save dialog's answer with the extension added when the name has none; "" when cancelled.
std::string askSaveName(const std::string& filter, const std::string& folder,
                        const std::string& name, const std::string& extension) {
  ui::SaveDialog dialog("SaveDialog1");
  dialog.SetFilter(filter);
  dialog.SetFilterIndex(1);
  dialog.SetInitialDir(folder);
  dialog.SetFileName(name);
  if (!dialog.Execute()) return {};
  std::string path = dialog.FileName();
  if (model::ExtractFileExt(path).empty()) path += extension;
  return path;
}

// The .top and its .gro from the settings; false after the failure's boxes, or quietly for a
// molecule without atoms.
bool writeTopAndGro(const std::string& top, const std::string& gro, const TRFFSetting& setting) {
  bool written = false;
  return ui::ShowFailureOf(
             [&] { written = WriteTopFile(top, setting) && WriteGroFile(gro, setting, top); }) &&
         written;
}

}  // namespace

TFrameForceField::TFrameForceField(std::string name) : ui::Frame(std::move(name)) {
  ui::Build(*this, kRows);
  SetBounds(0, 0, 340, 345);
  QV_BIND(RadioButtonGenerate), QV_BIND(RadioButtonLoad), QV_BIND(RadioButtonAssign);
  QV_BIND(RadioButtonUser), QV_BIND(EditLoad), QV_BIND(EditGenerateCell);
  QV_BIND(CheckBoxEnable), QV_BIND(CheckBoxPosresProtein), QV_BIND(CheckBoxGenerateCell);
  QV_BIND(ComboBoxFF), QV_BIND(ComboBoxFFProtein), QV_BIND(ComboBoxWater);
  QV_BIND(ComboBoxCharge);
  ui::OnClick(*this, {"RadioButtonGenerate", "CheckBoxGenerateCell"}, [this] {
    if (!m_setting) UpdateUIState();
  });
  ui::OnClick(*this, "RadioButtonLoad", [this] {
    if (m_setting) return;
    // Loading needs a file: with none chosen yet the user is asked at once, and a cancel falls
    // back to generating.
    if (EditLoad->Text() == "(not selected)" && RadioButtonLoad->Checked() && !OpenTopDialog()) {
      RadioButtonGenerate->SetChecked(true);
      return;
    }
    UpdateUIState();
  });
  ui::OnClick(*this, "ButtonOpen", [this] { (void)OpenTopDialog(); });
  ui::OnClick(*this, "ButtonEdit", [this] {
    try {
      model::OpenInEditor(EditLoad->Text(), model::EditorPath);
    } catch (const std::exception& e) {
      ui::ShowMessage(std::string("ERROR: ") + e.what());
    }
  });
  ui::OnClick(*this, "ButtonDump", [this] { ButtonDumpClick(); });
  Initialize();
}

void TFrameForceField::Initialize() {
  FFSettingSave = TRFFSetting();
}

void TFrameForceField::FillForceFieldCombos() {
  const struct {
    ui::ComboBox* box;
    const NameTable& table;
  } lists[] = {
      {ComboBoxFF, dictFF()}, {ComboBoxFFProtein, dictFFProtein()}, {ComboBoxWater, dictWater()}};
  for (const auto& l : lists) {
    l.box->Items().Clear();
    for (const auto& [shown, name] : l.table) l.box->Items().Add(shown);
  }
}

void TFrameForceField::Setup() {
  // The controls' click handlers would refresh from half-shown settings.
  m_setting = true;
  FillForceFieldCombos();
  const TRFFSetting& s = FFSettingSave;
  (s.bGenerate ? RadioButtonGenerate : RadioButtonLoad)->SetChecked(true);
  CheckBoxPosresProtein->SetChecked(s.bPosresProtein);
  EditLoad->SetText(s.sTopFile);
  selectText(*ComboBoxFF, s.sFF);
  selectText(*ComboBoxFFProtein, s.sFFProtein);
  selectText(*ComboBoxWater, s.sWater);
  selectText(*ComboBoxCharge, s.sChargeMethod);
  CheckBoxGenerateCell->SetChecked(s.bGenerateCell);
  EditGenerateCell->SetText(s.sGenerateCell);
  (s.bAssignCharge ? RadioButtonAssign : RadioButtonUser)->SetChecked(true);
  // One refresh from the whole settings, now that every control holds them.
  m_setting = false;
  UpdateUIState();
}

TRFFSetting TFrameForceField::readControls() const {
  TRFFSetting s;
  s.cygwinRoot = model::CygwinPath;
  s.bGenerate = RadioButtonGenerate->Checked();
  s.bAssignCharge = RadioButtonAssign->Checked();
  // The frame always names the water model; guessing it from the site count is for temporary
  // files written without a choice.
  s.bAutomatic = false;
  s.bPosresProtein = CheckBoxPosresProtein->Checked();
  s.bGenerateCell = CheckBoxGenerateCell->Checked();
  s.sTopFile = EditLoad->Text();
  s.sChargeMethod = ComboBoxCharge->Text();
  s.sFF = ComboBoxFF->Text();
  s.sWater = ComboBoxWater->Text();
  s.sFFProtein = ComboBoxFFProtein->Text();
  s.sGenerateCell = EditGenerateCell->Text();
  return s;
}

void TFrameForceField::SaveSettings() {
  FFSettingSave = readControls();
}

// The settings shown now, for a dump; the saved settings stay as the keywords window left them.
void TFrameForceField::SaveSettingsTemp() {
  FFSettingTemp = readControls();
}

void TFrameForceField::SetUIEnabled(bool input) {
  for (const char* name : kSettingControls) find<ui::Control>(name).SetEnabled(input);
  // Enabled again, each control takes the state its settings give it.
  if (input) UpdateUIState();
}

void TFrameForceField::UpdateUIState() {
  const bool load = RadioButtonLoad->Checked();
  const auto enable = [this](std::initializer_list<const char*> names, bool on) {
    for (const char* name : names) find<ui::Control>(name).SetEnabled(on);
  };
  // A loaded topology is used as it stands, so nothing of the generation applies to it.
  enable({"EditLoad", "ButtonOpen", "ButtonEdit"}, load);
  enable({"CheckBoxPosresProtein", "ButtonDump", "LabelFF", "LabelFFGeneral", "ComboBoxFF",
          "LabelFFProtein", "ComboBoxFFProtein", "LabelWater", "ComboBoxWater", "GroupBoxCharge",
          "RadioButtonAssign", "RadioButtonUser", "LabelCharge", "ComboBoxCharge"},
         !load);
  // A model with a cell of its own keeps it.
  enable({"CheckBoxGenerateCell"}, !md::CellExists);
  enable({"EditGenerateCell", "LabelGenerateCell"},
         !md::CellExists && CheckBoxGenerateCell->Checked());
}

bool TFrameForceField::OpenTopDialog() {
  ui::OpenDialog dialog("OpenDialog1");
  dialog.SetFilter("Gromacs TOP File(*.top)|*.top|All(*.*)|*.*");
  dialog.SetFilterIndex(1);
  // Opens beside the structure, where its topology is likeliest to be.
  dialog.SetInitialDir(model::ExtractFilePath(currentFile));
  if (!dialog.Execute()) return false;
  EditLoad->SetText(dialog.FileName());
  return true;
}

// Both names are asked before anything is written, so a cancel at the second leaves no file.
bool TFrameForceField::askFileNames(bool dump) {
  const std::string gro = askSaveName(
      // The topology is offered next, beside the coordinates and with their name.
      "Gromacs Gro File (*.gro)|*.gro|All(*.*)|*.*", model::ExtractFilePath(currentFile),
      model::ChangeFileExt(model::ExtractFileName(currentFile), ""), ".gro");
  if (gro.empty()) return false;
  sFileGro = gro;
  if (!confirmOverwrite(gro, false)) return false;
  const std::string top =
      askSaveName("Topology File (*.top)|*.top|All(*.*)|*.*", model::ExtractFilePath(gro),
                  model::ChangeFileExt(model::ExtractFileName(gro), ""), ".top");
  if (top.empty()) return false;
  sFileTop = top;
  return confirmOverwrite(top, dump);
}

void TFrameForceField::adoptWrittenGro() {
  // The main window takes the .gro as its file from now on.
  currentFile = sFileGro;
  if (onCurrentFileChanged) onCurrentFileChanged(sFileGro);
  model::Redraw();
  // The model is now what the written .gro holds, and the run reads that file.
  model::Store().MoleculeChanged = 0;
}

bool TFrameForceField::SaveTopAndGro() {
  // The settings the keywords window saved, not what the frame shows now.
  if (FFSettingSave.bGenerate) {
    if (!askFileNames(false)) return false;
    if (!writeTopAndGro(sFileTop, sFileGro, FFSettingSave)) return false;
    adoptWrittenGro();
    return true;
  }
  // The extension must be exactly "gro": a file saved as .GRO went through another writer.
  const bool gro = fileio::HasPrimaryExtension("gromacs", currentFile);
  // The given topology runs with the .gro on disk, which lacks the model's edits until saved.
  if (model::Store().MoleculeChanged > 0 && gro) {
    const std::optional<std::string> saved = saveAsDialog ? saveAsDialog() : std::nullopt;
    if (!saved) return false;
    currentFile = *saved;
  }
  if (!fileio::HasPrimaryExtension("gromacs", currentFile)) {
    ui::ShowMessage(
        "ERROR: Load a gro file on the main window when topology file is explicitly specified,  "
        "or choose \"Generate Parameters\" in \"Force Field\" tab on the keyword setting window.");
    return false;
  }
  sFileGro = currentFile;
  sFileTop = EditLoad->Text();
  adoptWrittenGro();
  return true;
}

void TFrameForceField::ButtonDumpClick() {
  if (!askFileNames(true)) return;
  SaveSettingsTemp();
  if (!writeTopAndGro(sFileTop, sFileGro, FFSettingTemp)) return;
  adoptWrittenGro();
  // Held off: the Load handler would find no file chosen yet and ask for one.
  m_setting = true;
  // The run uses the dumped files from now on, so edits the user makes to them hold.
  RadioButtonLoad->SetChecked(true);
  EditLoad->SetText(sFileTop);
  m_setting = false;
  UpdateUIState();
}

}  // namespace forcefield
