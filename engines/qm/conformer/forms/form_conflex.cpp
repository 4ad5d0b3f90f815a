#include "engines/qm/conformer/forms/form_conflex.h"

#include <exception>

#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/hooks.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/run_time_text.h"
#include "model/user_folder.h"
#include "platform/process.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/fields.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"
#include "ui/working_folder.h"

namespace qm::conformer {

namespace {

using ui::Kind;

const char* const kCalcTypes[] = {"Geometry Optimization", "Conformation Search"};
const char* const kForceFields[] = {"MMFF94S", "MMFF94", "EMM2"};
// The lines naming CONFLEX are conformation searches; the others optimise one geometry.
const char* const kPresets[] = {"MMFF94s",
                                "MMFF94s ALLMODE",
                                "MMFF94s UVCD",
                                " CONFLEX TIME=4H MMFF94s",
                                "CONFLEX SEL=1.0 SEARCH=ENERGY TIME=4H MMFF94s",
                                "CONFLEX EMM2 ELECSTAT=BOND_DIPOLE TIME=4H"};
// The time and its unit make one TIME= keyword, as in the presets' TIME=4H.
const char* const kTimes[] = {"1", "2", "3", "4", "5", "10", "20", "30", "50", "100"};
const char* const kUnits[] = {"Days", "Hours", "Minutes"};
const char* const kElstat[] = {"BCI", "NQEQ", "BOND_DIPOLE"};

// clang-format off
const ui::Row kRows[] = {
    {Kind::Label, "Label1", "", {12, 12, 110, 16}, "Calculation Type"},
    {Kind::ComboBox, "calctype", "", {130, 9, 180, 21}, "Geometry Optimization", kCalcTypes, ui::kDropDownList},
    {Kind::Label, "Label2", "", {12, 40, 110, 16}, "Force Fileld"},
    {Kind::ComboBox, "forcefield", "", {130, 37, 110, 21}, "MMFF94S", kForceFields, ui::kDropDownList},
    {Kind::Label, "Label3", "", {12, 68, 110, 16}, "*.ini"},
    // Editable: a preset or a typed keyword line, which the other boxes then show.
    {Kind::ComboBox, "iniCB", "", {130, 65, 300, 21}, "MMFF94S", kPresets},
    {Kind::Label, "Label4", "", {12, 96, 170, 16}, "Maximum Computation Time"},
    // Three days, CONFLEX's own limit, which the line then leaves out.
    {Kind::ComboBox, "timeConmo", "", {190, 93, 60, 21}, "3", kTimes, ui::kDropDownList},
    {Kind::ComboBox, "unitCombo", "", {256, 93, 90, 21}, "Days", kUnits, ui::kDropDownList},
    {Kind::Label, "Label5", "", {12, 124, 170, 16}, "Electrostatic Method"},
    // BCI, the MMFF force fields' bond charge increments; EMM2 takes BOND_DIPOLE.
    {Kind::ComboBox, "elstat", "", {190, 121, 120, 21}, "BCI", kElstat, ui::kDropDownList},
    {Kind::CheckBox, "fxfCheck", "", {12, 152, 120, 17}, "delete *.fxf"},
    {Kind::Button, "open", "", {12, 182, 75, 25}, "Open"},
    {Kind::Button, "import", "", {93, 182, 75, 25}, "Read"},
    {Kind::Button, "iniSave", "", {174, 182, 75, 25}, "Save"},
    {Kind::Button, "Submit", "", {255, 182, 75, 25}, "Submit"},
    {Kind::Button, "CONFLEX", "", {12, 214, 156, 25}, "CONFLEX Interface"},
    {Kind::Button, "quit", "", {355, 214, 75, 25}, "Quit"},
};
// clang-format on

const ui::Field<ConflexKeywords> kFields[] = {
    {"calctype", &ConflexKeywords::calctype},   {"forcefield", &ConflexKeywords::forcefield},
    {"iniCB", &ConflexKeywords::iniCB},         {"timeConmo", &ConflexKeywords::timeConmo},
    {"unitCombo", &ConflexKeywords::unitCombo}, {"elstat", &ConflexKeywords::elstat},
};

}  // namespace

TFormConflex::TFormConflex() : ui::Form("FormConflex", "CONFLEX") {
  ui::Build(*this, kRows);
  QV_BIND(calctype), QV_BIND(forcefield), QV_BIND(iniCB), QV_BIND(timeConmo);
  QV_BIND(unitCombo), QV_BIND(elstat), QV_BIND(fxfCheck);
  SetClientSize(442, 250);
  // The drop-down lists show their defaults' items.
  showKeywords(ConflexKeywords{});
  ui::OnShow(*this, [this] { FormShow(); });
  // Each box rewrites its own keyword in the line iniCB shows; the time and its unit share one.
  ui::OnChange(*this, {"calctype"}, [this] { edit(calctypeChange); });
  ui::OnChange(*this, {"forcefield"}, [this] { edit(forcefieldChange); });
  ui::OnChange(*this, {"elstat"}, [this] { edit(elstatChange); });
  ui::OnChange(*this, {"timeConmo"}, [this] { edit(timeConmoChange); });
  ui::OnChange(*this, {"unitCombo"}, [this] { edit(timeConmoChange); });
  // The other way round: a line chosen or typed sets the boxes, and stays as it was written.
  ui::OnChange(*this, {"iniCB"}, [this] {
    ConflexKeywords k = keywords();
    ParseConflexKeywords(k, k.iniCB);
    showKeywords(k);
  });
  ui::OnClick(*this, "open", [this] { openClick(); });
  ui::OnClick(*this, "import", [this] { importClick(); });
  ui::OnClick(*this, "iniSave", [this] { iniSaveClick(); });
  ui::OnClick(*this, "Submit", [this] { SubmitClick(); });
  ui::OnClick(*this, "CONFLEX", [this] { CONFLEXClick(); });
  ui::OnClick(*this, "quit", [this] { Close(); });
}

ConflexKeywords TFormConflex::keywords() const {
  ConflexKeywords k;
  ui::Fields<ConflexKeywords>(*this, kFields).store(k);
  return k;
}

void TFormConflex::showKeywords(const ConflexKeywords& k) {
  ui::Fields<ConflexKeywords>(*this, kFields).show(k);
}

// The boxes are read, changed by one step and shown again, so the line and the boxes agree.
void TFormConflex::edit(void (*step)(ConflexKeywords&)) {
  ConflexKeywords k = keywords();
  step(k);
  showKeywords(k);
}

std::string TFormConflex::currentFile() const {
  return files.currentFile ? files.currentFile() : std::string();
}

// CONFLEX reads a structure's keywords from the .ini of the same name beside it.
std::string TFormConflex::keywordFile() const {
  std::string folder, name;
  model::SplitDirName(currentFile(), folder, name);
  return folder + "/" + model::GetBaseName(currentFile()) + ".ini";
}

void TFormConflex::LoadConflexIni(const std::string& path) {
  std::string line;
  try {
    line = readConflexIni(path);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  ConflexKeywords k = keywords();
  ParseConflexKeywords(k, line);
  // The file's line is shown as it stands, not as the boxes would compose it.
  k.iniCB = line;
  showKeywords(k);
}

void TFormConflex::FormShow() {
  // A .mol is CONFLEX's input; a run prepared before left its keywords beside it.
  if (fileio::HasFormatExtension("mdl-mol", currentFile())) LoadConflexIni(keywordFile());
}

void TFormConflex::openClick() {
  // A structure opened here brings its .ini along into this window.
  VorluneHost host = files;
  host.loadConflexIni = [this](const std::string& path) { LoadConflexIni(path); };
  try {
    OpenStructureFile(
        currentFile(), host,
        "CONFLEX(*.sdf,mol,etc)|*.sdf;*mol;*.nmr;*.ls*;*.fx*;*.bs*;*.ini|All(*.*)|*.*");
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormConflex::importClick() {
  const model::Hooks& hooks = model::hooks();
  if (!hooks.chooseOpenFile) return;
  std::string folder, name;
  model::SplitDirName(currentFile(), folder, name);
  const std::string file = hooks.chooseOpenFile(folder, model::GetBaseName(currentFile()) + ".ini",
                                                "CONFLEX(*.ini)|*.ini|All(*.*)|*.*");
  // The program's own server profiles are .ini files too, and are not keyword files.
  if (file.empty() || isReservedConflexName(file, model::AppPath, model::UserFolder())) return;
  LoadConflexIni(file);
}

void TFormConflex::iniSaveClick() {
  try {
    // The line is saved as shown, beside the structure under its name.
    if (const std::string refusal =
            SaveConflexIni(keywordFile(), iniCB->Text(), model::AppPath, model::UserFolder());
        !refusal.empty())
      ui::ShowMessage(refusal);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormConflex::SubmitClick() {
  ConflexRunHost host = run;
  host.warn = [](const std::string& text) { ui::ShowMessage(text); };
  // The "Run with JM" item is read at the click, so a change since the window opened counts.
  host.runWithJM = runWithJM && runWithJM();
  try {
    const ConflexStart start =
        SubmitConflex(currentFile(), iniCB->Text(), fxfCheck->Checked(), host);
    if (!start.refusal.empty()) ui::ShowMessage(start.refusal);
    ui::EnterWorkingFolder(start.workFolder);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormConflex::CONFLEXClick() {
  const std::string program = conflexInterfacePath(model::ConflexPath);
  if (!platform::findProgram(program, model::AppPath, std::string_view()).has_value()) {
    ui::ShowMessage("CONFLEX is not installed: " + program + " not found");
    return;
  }
  // Quoted: the command line is split on spaces, and an install path may hold them.
  try {
    model::ExecNoWait("CONFLEX", "\"" + program + "\"", 1);
  } catch (const platform::StartError& e) {
    ui::ShowMessage(e.what());
  }
}

}  // namespace qm::conformer
