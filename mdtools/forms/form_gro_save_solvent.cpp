#include "mdtools/forms/form_gro_save_solvent.h"

#include <filesystem>
#include <fstream>

#include "engines/md/gromacs/forms/gromacs_record.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/shown_file_io.h"
#include "mdtools/gro_save_solvent.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/replacing_file.h"
#include "model/user_folder.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

namespace fs = std::filesystem;
using ui::Kind;

// acpype's charge methods; "User" keeps the charges the molecule already has.
const char* const kMethods[] = {"AM1-BCC", "Gasteiger", "User"};

// clang-format off
const ui::Row kRows[] = {
    {Kind::Label, "LabelName", "", {8, 12, 40, 13}, "Name"},
    {Kind::Edit, "EditName", "", {56, 8, 120, 21}},
    {Kind::GroupBox, "GroupBoxAcpype", "", {8, 36, 240, 120}, "Acpype"},
    {Kind::RadioGroup, "RadioGroupChargeMethod", "GroupBoxAcpype", {8, 16, 120, 90}, "Method", kMethods},
    {Kind::Label, "LabelCharge", "GroupBoxAcpype", {136, 24, 80, 13}, "Net Charge"},
    {Kind::Edit, "EditCharge", "GroupBoxAcpype", {136, 40, 80, 21}, "0"},
    {Kind::Button, "ButtonOK", "", {92, 164, 75, 25}, "OK"},
    {Kind::Button, "ButtonCancel", "", {172, 164, 75, 25}, "Cancel"},
};
// clang-format on

}  // namespace

TFormGroSaveSolvent::TFormGroSaveSolvent() : ui::Form("FormGroSaveSolvent", "Save Solvent") {
  ui::Build(*this, kRows);
  QV_BIND(EditName);
  QV_BIND(RadioGroupChargeMethod);
  QV_BIND(EditCharge);
  // The OK and Cancel buttons end at 247 across and 189 down.
  SetClientSize(256, 198);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  host.start = model::ExecNoWait;
  ui::OnCreate(*this, [this] { FormCreate(); });
  ui::OnClick(*this, "RadioGroupChargeMethod", [this] { RadioGroupChargeMethodClick(); });
  ui::OnClick(*this, "ButtonOK", [this] { ButtonOKClick(); });
  ui::OnClick(*this, "ButtonCancel", [this] { Close(); });
}

void TFormGroSaveSolvent::FormCreate() {
  iChargeMethod = 0;
  strCharge = "0";
  strName.clear();
}

void TFormGroSaveSolvent::Setup() {
  // Each opening shows the choices of the last OK.
  RadioGroupChargeMethod->SetItemIndex(iChargeMethod);
  EditCharge->SetText(strCharge);
  EditName->SetText(strName);
  ShowModal();
}

void TFormGroSaveSolvent::RadioGroupChargeMethodClick() {
  // "User" needs charges on the molecule; without them the earlier choice comes back.
  if (RadioGroupChargeMethod->ItemIndex() != 2) return;
  const model::MoleculeStore& s = model::Store();
  if (s.MullikenCount + s.EspCount + s.LowdinCount + s.UserChargeCount == 0) {
    ui::ShowMessage("No charge is set for user charge.");
    RadioGroupChargeMethod->SetItemIndex(iChargeMethod);
  }
}

void TFormGroSaveSolvent::ButtonOKClick() {
  iChargeMethod = RadioGroupChargeMethod->ItemIndex();
  strCharge = EditCharge->Text();
  std::string name = EditName->Text();
  name.erase(0, name.find_first_not_of(" \t"));
  name.erase(name.find_last_not_of(" \t") + 1);
  // Kept even when refused below, so the next opening shows what was typed.
  strName = name;
  if (name.empty()) {
    ui::ShowMessage("Enter the name");
    return;
  }
  // The name becomes the residue name, and a .gro residue name has five columns.
  if (name.size() >= 6) {
    ui::ShowMessage("The name length must be less than 6");
    return;
  }
  // Solvents live in the user's gmx_solvent library, shared by every molecule.
  if (fs::exists(model::UserFile("gmx_solvent/") + name + ".itp") &&
      ui::MessageDlg("The solvent file already exists. Overwrite ?", ui::TMsgDlgType::Warning,
                     ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  // Letters, digits and "_" only: the name also goes into file names and the bash line below.
  const std::string refused = solventNameMessage(name);
  if (!refused.empty()) {
    ui::ShowMessage(refused);
    return;
  }
  std::string options;
  if (!acpypeOptions(iChargeMethod, strCharge, options)) {
    ui::ShowMessage("Invalid net charge: " + strCharge);
    return;
  }
  if (MakeSolvent(options, name)) Close();
}

bool TFormGroSaveSolvent::MakeSolvent(const std::string& options, const std::string& name) {
  if (host.superimposeOn && host.superimposeOn()) {
    ui::ShowMessage(ui::LangText("Cannot calculate", "重ね合わせ中は計算できません"));
    return false;
  }
  // bash cannot change into a network path written \\host\share.
  if (windowFile.path.rfind("\\\\", 0) == 0) {
    ui::ShowMessage("invalid(" + windowFile.path + ")");
    return false;
  }
  try {
    const std::string folder = fs::path(windowFile.path).parent_path().string();
    // A copy for the script: the molecule stays the window's file's, as changed as it was.
    const int changed = model::Store().MoleculeChanged;
    const bool ok = fileio::saveFile((fs::path(folder) / (name + ".mol2")).string());
    model::Store().MoleculeChanged = changed;
    if (host.redraw) host.redraw();
    if (!ok) return false;
    const std::vector<std::string> lines = saveSolventScript(
        name, options, model::WinPathToCygwin(model::UserFolder(), model::CygwinPath),
        gromacs::GetGroExeSuffix());
    const std::string dos = (fs::path(folder) / (name + ".mol2_dos.sh")).string();
    const std::string script = (fs::path(folder) / (name + ".mol2.sh")).string();
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    model::WriteFileReplacing(dos, text);
    // The copy bash runs has LF ends; bash would take a CR as part of each command.
    model::CopyFileLf(dos, script);
    fs::remove(dos);
    // tee shows the run in the console and keeps it in <name>.out.
    const std::string command = "\"" + model::CygwinPath + "/bin/bash\" --login -c \"cd " +
                                model::WinPathToCygwin(folder, model::CygwinPath) + ";bash " +
                                name + ".mol2.sh 2>&1 | tee " + name + ".out\"";
    // Mode 1: the run gets a terminal of its own, where tee shows it.
    host.start("Make Solvent", command, 1);
  } catch (const std::exception&) {
    ui::ShowMessage("Error: Failed to save solvent.");
    return false;
  }
  return true;
}

}  // namespace mdtools
