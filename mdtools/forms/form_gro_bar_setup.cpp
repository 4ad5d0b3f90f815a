#include "mdtools/forms/form_gro_bar_setup.h"

#include <filesystem>
#include <utility>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/run_utilities.h"
#include "engines/md/gromacs/forms/gromacs_record.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mdtools/free_energy_staging.h"
#include "model/file_error.h"
#include "model/job_queue.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/redraw.h"
#include "model/user_folder.h"
#include "platform/process.h"
#include "remote/shell_text.h"
#include "ui/application.h"
#include "ui/bitmap.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/failure_box.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/shown_failure.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

namespace fs = std::filesystem;
using ui::Kind;

const char* const kPathColumns[] = {"i", "vdW", "Coulomb"};
const char* const kRunColumns[] = {"Directory", "Run as",  "Temp/K",
                                   "Press/bar", "Time/ps", "#species"};

// clang-format off
const ui::Row kRows[] = {
    {Kind::PageControl, "PageControl1", "", {8, 8, 584, 372}},
    {Kind::TabSheet, "TabSheetPath", "PageControl1", {}, "Integration Path"},
    {Kind::ListView, "ListViewPath", "TabSheetPath", {8, 8, 170, 300}, "", kPathColumns},
    {Kind::Image, "ImagePath", "TabSheetPath", {188, 8, 376, 260}},
    {Kind::Label, "LabelLj", "TabSheetPath", {188, 280, 30, 13}, "vdW"},
    {Kind::Edit, "EditLj", "TabSheetPath", {222, 276, 60, 21}, "0"},
    {Kind::Label, "LabelCl", "TabSheetPath", {292, 280, 45, 13}, "Coulomb"},
    {Kind::Edit, "EditCl", "TabSheetPath", {340, 276, 60, 21}, "0"},
    {Kind::Button, "ButtonInsert", "TabSheetPath", {408, 274, 75, 25}, "Insert"},
    {Kind::Button, "ButtonDelete", "TabSheetPath", {488, 274, 75, 25}, "Delete"},
    {Kind::Button, "ButtonResetPath", "TabSheetPath", {488, 306, 75, 25}, "Reset"},
    {Kind::CheckBox, "CheckBoxRestrain", "TabSheetPath", {8, 316, 200, 17}, "Restrain Ligand onto Protein"},
    {Kind::TabSheet, "TabSheetProcedure", "PageControl1", {}, "Procedure"},
    {Kind::Label, "LabelRuns", "TabSheetProcedure", {8, 8, 300, 13}, "Reference Runs for lambda=1 (Full Coupling)"},
    {Kind::ListView, "ListViewRuns", "TabSheetProcedure", {8, 26, 556, 270}, "", kRunColumns},
    {Kind::Button, "ButtonAdd", "TabSheetProcedure", {328, 306, 75, 25}, "Add"},
    {Kind::Button, "ButtonClear", "TabSheetProcedure", {408, 306, 75, 25}, "Clear"},
    {Kind::Button, "ButtonResetRuns", "TabSheetProcedure", {488, 306, 75, 25}, "Reset"},
    {Kind::CheckBox, "CheckBoxDebug", "", {8, 392, 100, 17}, "Debug Mode"},
    {Kind::Button, "ButtonStart", "", {436, 388, 75, 25}, "Start"},
    {Kind::Button, "ButtonClose", "", {516, 388, 75, 25}, "Close"},
};
// clang-format on

bool yes(const std::string& english, const std::string& japanese) {
  return ui::MessageDlg(ui::LangText(english, japanese), ui::TMsgDlgType::Warning,
                        ui::mbYes | ui::mbNo) == ui::mrYes;
}

int intOr(const std::string& text, int fallback) {
  return model::StrToIntDef(text, fallback);
}

}  // namespace

TFormGroBARSetup::TFormGroBARSetup()
    : ui::Form("FormGroBARSetup", "Setup Bennett Acceptance Ratio") {
  ui::Build(*this, kRows);
  QV_BIND(PageControl1);
  QV_BIND(ListViewPath);
  QV_BIND(ImagePath);
  QV_BIND(EditLj);
  QV_BIND(EditCl);
  QV_BIND(CheckBoxRestrain);
  QV_BIND(ListViewRuns);
  QV_BIND(CheckBoxDebug);
  ListViewPath->SetViewStyle(ui::TViewStyle::Report);
  ListViewPath->SetRowSelect(true);
  ListViewRuns->SetViewStyle(ui::TViewStyle::Report);
  ListViewRuns->SetRowSelect(true);
  // The row's captions carry no widths; the six set here fit the 556-wide list.
  ListViewRuns->ClearColumns();
  for (const auto& [caption, width] : {std::pair{"Directory", 150},
                                       {"Run as", 100},
                                       {"Temp/K", 70},
                                       {"Press/bar", 80},
                                       {"Time/ps", 70},
                                       {"#species", 60}})
    ListViewRuns->AddColumn(caption, width);
  // The page control ends at 592 across, the bottom buttons at 413 down.
  SetClientSize(600, 420);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  // RunInCygwinDir answers true when the time ran out; the graph gets a minute. A bash that does
  // not start is shown, and the graph counts as not made.
  runInCygwin = [](const std::string& folder, const std::string& command) {
    return ui::ShowingFailure<platform::StartError>(false, [&] {
      return !model::RunInCygwinDir(folder, command, 0, 60000, model::CygwinPath);
    });
  };
  ui::OnCreate(*this, [this] { FormCreate(); });
  ui::OnDropFiles(*this,
                  [this](const std::vector<std::string>& files) { RunListDropFiles(files); });
  ui::OnKeyDown(*ListViewPath, [this](int& key, ui::TShiftState) {
    if (key == ui::VK_BACK || key == ui::VK_DELETE) DeleteSelectedLambdaPoint();
  });
  ui::OnClick(*this, "ButtonInsert", [this] { ButtonInsertClick(); });
  ui::OnClick(*this, "ButtonDelete", [this] { DeleteSelectedLambdaPoint(); });
  ui::OnClick(*this, "ButtonResetPath", [this] { ButtonResetPathClick(); });
  // Each click on the box picks and marks the restraint atoms at once, to be seen in the view.
  ui::OnClick(*this, "CheckBoxRestrain", [this] { PickRestraintAtoms(); });
  ui::OnClick(*this, "ButtonAdd", [this] { ButtonAddClick(); });
  ui::OnClick(*this, "ButtonClear", [this] { ButtonClearClick(); });
  ui::OnClick(*this, "ButtonResetRuns", [this] { ButtonResetRunsClick(); });
  ui::OnClick(*this, "ButtonStart", [this] { ButtonStartClick(); });
  ui::OnClick(*this, "ButtonClose", [this] { ButtonCloseClick(); });
}

void TFormGroBARSetup::FormCreate() {
  // Only the first opening resets; later ones keep the user's path and runs.
  bOpenFirstTime = true;
}

void TFormGroBARSetup::Setup() {
  if (bOpenFirstTime) {
    PageControl1->SetActivePageIndex(0);
    // A folder dropped on the form is added as a reference run.
    SetAcceptFiles(true);
    // Every summary is read afresh when the form first opens.
    dictRun.clear();
    ResetReferenceRuns();
    ResetIntegrationPath();
    bOpenFirstTime = false;
  }
  RefreshBarLists();
  Show();
}

std::string TFormGroBARSetup::freeEnergyDir() const {
  // The path graph's files and the files all lambda states share live here.
  return model::AppPath + "FreeEnergy";
}

void TFormGroBARSetup::InsertLambdaPoint(double lj, double cl) {
  const std::string refused = mdtools::InsertLambdaPoint(BarPathCurrent, lj, cl, iLambdaFeatured);
  if (!refused.empty()) ui::ShowMessage(refused);
}

void TFormGroBARSetup::DeleteLambdaPoint(int i) {
  mdtools::DeleteLambdaPoint(BarPathCurrent, i);
}

void TFormGroBARSetup::DeleteSelectedLambdaPoint() {
  const int row = ListViewPath->ItemIndex();
  DeleteLambdaPoint(row);
  // The selection stays on the same row, now the point after the deleted one.
  iLambdaFeatured = row;
  WritePathGraphData();
  DrawPathGraph();
  RefreshBarLists();
}

void TFormGroBARSetup::ResetIntegrationPath() {
  BarPathCurrent = defaultBarPath();
  WritePathGraphData();
  DrawPathGraph();
}

void TFormGroBARSetup::SetDebugIntegrationPath() {
  BarPathCurrent = debugBarPath();
}

void TFormGroBARSetup::WritePathGraphData() {
  std::error_code ec;
  fs::create_directories(freeEnergyDir(), ec);
  // LF ends: the graph is drawn by a tool under bash. A failed save is shown, and the graph
  // drawn next finds no data.
  const std::vector<std::string> lines = pathGraphLines(BarPathCurrent);
  (void)ui::ShowFailureOf(
      [&] { model::WriteStringListLf(lines, freeEnergyDir() + "/xj_bar_path.xvg"); });
}

void TFormGroBARSetup::DrawPathGraph() {
  // The graph is drawn at the image control's size, so it shows unscaled.
  const std::string command = pathGraphCommand(static_cast<int>(BarPathCurrent.size()),
                                               ImagePath->Width(), ImagePath->Height());
  // A timeout and a missing image both mean there is no graph to show.
  if (!runInCygwin(model::AppPath, command) || !fs::exists(freeEnergyDir() + "/xj_bar_path.png"))
    ui::ShowMessage("ERROR: cannot generate graph for integration path.");
}

void TFormGroBARSetup::RefreshBarLists() {
  ListViewPath->ClearItems();
  // Points are numbered from 0, as the lambda states and their barsetup<k>.sh scripts are.
  for (std::size_t k = 0; k < BarPathCurrent.size(); ++k)
    ListViewPath->AddItem(std::to_string(k), {model::FloatToStrDot(BarPathCurrent[k].lj),
                                              model::FloatToStrDot(BarPathCurrent[k].cl)});
  if (iLambdaFeatured >= 0) {
    ListViewPath->SetItemIndex(iLambdaFeatured);
    // Selected once after a change, then forgotten, so a plain refresh leaves the user's choice.
    iLambdaFeatured = -1;
  }
  ListViewRuns->ClearItems();
  for (std::size_t i = 0; i < RunList.size(); ++i) {
    std::vector<std::string> fields;
    // A run's summary is tab-separated: folder, then temperature, pressure, time and species.
    const std::string& summary = dictRun[RunList[i]];
    for (std::size_t start = 0;;) {
      const std::size_t tab = summary.find('\t', start);
      fields.push_back(summary.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    // The runs go in order: equilibrations first, the last one the product run.
    std::vector<std::string> sub = {i + 1 == RunList.size() ? "[Product run]" : "[Equilibration]"};
    // The four fields after the folder fill the columns after "Run as".
    for (std::size_t f = 1; f < fields.size() && f < 5; ++f) sub.push_back(fields[f]);
    ListViewRuns->AddItem(fields[0], sub);
  }
  if (iRunFeatured >= 0 && !RunList.empty()) {
    ListViewRuns->SetItemIndex(iRunFeatured);
    iRunFeatured = -1;
  }
  try {
    // Loaded anew each time: the graph tool rewrites the image after every change to the path.
    ImagePath->SetPicture(ui::Bitmap::LoadFromFile(freeEnergyDir() + "/xj_bar_path.png"));
  } catch (const std::runtime_error&) {
    ui::ShowMessage("ERROR: failed to load image FreeEnergy/xj_bar_path.png");
  }
}

std::string TFormGroBARSetup::GetReferenceRunSearchFolder() const {
  // No molecule file yet: the search starts in the program folder.
  if (windowFile.path.empty()) return model::AppPath;
  std::string folder, name;
  model::SplitDirName(windowFile.path, folder, name);
  return folder + "/";
}

namespace {
// The run's summary line, after showing what could not be read for it.
std::string shownSummary(const std::string& run) {
  RunSummary summary = GetReferenceRunSummary(run);
  for (const std::string& message : summary.messages) ui::ShowMessage(message);
  return std::move(summary.line);
}
}  // namespace

void TFormGroBARSetup::ResetReferenceRuns() {
  const std::string base =
      model::GetBaseName(windowFile.path).empty() ? "temp" : model::GetBaseName(windowFile.path);
  // Runs are found as <base>_gmx_tmp<N> and <base>_gmx_tmp folders beside the molecule file.
  RunList = findReferenceRuns(GetReferenceRunSearchFolder(), base);
  for (const std::string& run : RunList)
    if (!dictRun.count(run)) dictRun[run] = shownSummary(run);
  if (RunList.empty())
    ui::ShowMessage("WARNING: Cannot set reference run for lambda=1 automatically.");
}

void TFormGroBARSetup::InsertReferenceRun(const std::string& folder, int index) {
  if (index >= static_cast<int>(RunList.size())) {
    ui::ShowMessage("ERROR: cannot add to RunList");
    return;
  }
  // Without a selection the run goes last; otherwise it follows the selected one.
  const int at = index < 0 ? static_cast<int>(RunList.size()) : index + 1;
  RunList.insert(RunList.begin() + at, folder);
  iRunFeatured = at;
  if (!dictRun.count(folder)) dictRun[folder] = shownSummary(folder);
}

void TFormGroBARSetup::DeleteReferenceRun(int index) {
  if (index < 0 || index >= static_cast<int>(RunList.size())) {
    ui::ShowMessage("ERROR: cannot delete an element in RunList");
    return;
  }
  RunList.erase(RunList.begin() + index);
  // The selection moves to the run after the deleted one, or to the new last one.
  iRunFeatured = std::min(index, static_cast<int>(RunList.size()) - 1);
}

bool TFormGroBARSetup::IsReadyForBAR() {
  if (!RunList.empty()) return true;
  ui::ShowMessage("ERROR: Invalid settings for GROMACS run.");
  return false;
}

bool TFormGroBARSetup::SetupBarFiles(int job_id, const std::string& shfile, int mode) {
  const gromacs::GromacsKeywords& k = gromacs::gromacsKeywords();
  BarScriptOptions options;
  options.mode = mode;
  // An unset or unreadable count runs as one.
  options.procs = intOr(k.GetProcs(), 1);
  options.threads = intOr(k.GetThreads(), 1);
  options.debug = CheckBoxDebug->Checked();
  options.cygwinRoot = model::CygwinPath;
  options.exeSuffix = k.GetGroExeSuffix();
  options.optMdrun = k.GetOptMdrun();
  options.freeEnergyDir = freeEnergyDir();
  const std::vector<std::string> lines = barScriptLines(job_id, BarPathCurrent, RunList, options);
  return ui::ShowFailureOf([&] { model::WriteStringListLf(lines, shfile); });
}

bool TFormGroBARSetup::WriteBarInfo() {
  std::string text;
  for (const std::string& line : barInfoLines(BarPathCurrent)) text += line + "\r\n";
  try {
    model::WriteFileReplacing((fs::path(strDirnameDest) / "barinfo.txt").string(), text);
  } catch (const model::FileError&) {
    ui::ShowMessage("ERROR: failed to save barinfo.txt");
    return false;
  }
  return true;
}

void TFormGroBARSetup::PickRestraintAtoms() {
  const model::MoleculeStore& s = model::Store();
  // The restraint ties a ligand to a protein, found only in a PDB molecule's residues.
  if (!s.PdbMode) return;
  const auto atoms = pickRestraintAtoms(s);
  if (!atoms) {
    ui::ShowMessage(
        "ERROR: restraint atoms not found (three ligand heavy atoms and a protein "
        "backbone atom are needed).");
    return;
  }
  model::MoleculeStore& store = model::Store();
  // The chosen atoms are marked in the view, and their numbers told one by one.
  // Atom numbers are 1-based, as the store's arrays are.
  for (int i : {atoms->p, atoms->a1, atoms->a2, atoms->a3}) store.AtomMark[i] = 1;
  model::Redraw();
  for (int i : {atoms->a1, atoms->a2, atoms->p}) ui::ShowMessage(std::to_string(i));
}

void TFormGroBARSetup::ButtonInsertClick() {
  InsertLambdaPoint(model::StrToFloatDotDef(EditLj->Text(), 0.0),
                    model::StrToFloatDotDef(EditCl->Text(), 0.0));
  WritePathGraphData();
  DrawPathGraph();
  RefreshBarLists();
  // Back to the vdW edit, ready for the next point.
  SetActiveControl(EditLj);
}

void TFormGroBARSetup::ButtonResetPathClick() {
  if (!yes("Reset settings for integration path?", "積分経路の設定をリセットしますか？")) return;
  ResetIntegrationPath();
  RefreshBarLists();
}

void TFormGroBARSetup::addRunFolder(const std::string& folder, const std::string& invalidMessage) {
  if (!IsGromacsRunFolder(folder)) {
    ui::ShowMessage(invalidMessage);
    return;
  }
  InsertReferenceRun(folder, ListViewRuns->ItemIndex());
  RefreshBarLists();
}

void TFormGroBARSetup::ButtonAddClick() {
  // The dialog opens at the last run, as the next one is usually beside it.
  const std::string start = RunList.empty() ? GetReferenceRunSearchFolder() : RunList.back();
  const auto folder = ui::app().dialogs().folderDialog("Select the directotry.", start);
  if (!folder) return;
  addRunFolder(*folder, "ERROR: Invalid GROMACS folder.");
}

void TFormGroBARSetup::RunListDropFiles(const std::vector<std::string>& files) {
  if (files.empty()) return;
  // The original took dropped names into a buffer of 255 characters.
  if (files.front().size() > 255) {
    ui::ShowMessage("Invalid folder.");
    return;
  }
  addRunFolder(files.front(), "Invalid folder.");
}

void TFormGroBARSetup::ButtonClearClick() {
  const int row = ListViewRuns->ItemIndex();
  if (row < 0) {
    ui::ShowMessage("Warning: select one of GROMACS folder listed.");
    return;
  }
  DeleteReferenceRun(row);
  RefreshBarLists();
}

void TFormGroBARSetup::ButtonResetRunsClick() {
  if (!yes("Reset GROMACS folders listed?", "シミュレーションデータの指定をリセットしますか？"))
    return;
  ResetReferenceRuns();
  RefreshBarLists();
}

void TFormGroBARSetup::ButtonStartClick() {
  if (!IsReadyForBAR()) {
    ui::ShowMessage("ERROR: Invalid setting for BAR.");
    return;
  }
  if (CheckBoxDebug->Checked()) ui::ShowMessage("WARNING: Debug mode. Nstep would be changed.");
  const auto folder = ui::app().dialogs().folderDialog(
      "Select the folder where BAR files will be gathered.",
      strDirnameDest.empty() ? GetReferenceRunSearchFolder() : strDirnameDest);
  if (!folder) return;
  strDirnameDest = *folder;
  // Each state's job asks the queue for the mdrun threads as its cores.
  const int threads = std::max(intOr(gromacs::gromacsKeywords().GetThreads(), 1), 1);
  const md::RunContext context = md::runContextFromWindow(runWithJM && runWithJM());
  // What would refuse the first state's job refuses the start before any state's files are
  // set up in the folder: no job manager, a queue without a place, no bash to run the scripts.
  if (!ui::ShowFailureOf([&] {
        if (!context.jobManager) throw md::RunError("ERROR: Please enable job manager.");
        if (const auto place = model::QueuePlaceFor({context.queueFolder, context.appPath}); !place)
          throw md::RunError(place.failure);
        md::CheckCygwinBash(context.programPaths.CygwinPath);
      }))
    return;
  for (int k = 0; k < GetNumberOfJobs(); ++k) {
    const std::string script =
        (fs::path(strDirnameDest) / ("barsetup" + std::to_string(k) + ".sh")).string();
    // Mode 0: each state runs locally under bash through the job manager.
    if (!SetupBarFiles(k, script, 0) ||
        !ui::ShowFailureOf([&] { (void)md::CheckFileExistence(script, false); }))
      return;
    // A state that cannot be queued ends the start: later states would fail alike, and the
    // folder must not look like a started BAR run.
    if (!ui::ShowFailureOf([&] {
          md::SubmitBashScriptJob(script, strDirnameDest, "Run BAR lambda=" + std::to_string(k),
                                  threads, context);
        }))
      return;
  }
  if (WriteBarInfo()) Close();
}

void TFormGroBARSetup::ButtonCloseClick() {
  if (CheckBoxDebug->Checked()) {
    if (ui::MessageDlg("Are you sure you want to use debug mode?", ui::TMsgDlgType::Warning,
                       ui::mbYes | ui::mbNo) != ui::mrYes)
      return;
    // The short debug path replaces the user's only once the user has confirmed it.
    SetDebugIntegrationPath();
  }
  Close();
}

bool TFormGroBARSetup::SetupRemote(const std::string& dirname) {
  if (!IsReadyForBAR()) return false;
  std::string folder;
  try {
    folder = stagingFolder(dirname, model::UserFolder());
  } catch (const StagingNameError& refused) {
    ui::ShowMessage(refused.what());
    return false;
  }
  strDirnameDest = folder;
  std::error_code ec;
  if (fs::exists(folder, ec)) {
    ui::ShowMessage("ERROR: " + folder + " already exists.");
    return false;
  }
  if (!fs::create_directories(folder, ec)) {
    ui::ShowMessage("ERROR: failed to create " + folder);
    return false;
  }
  // Remote states get their scripts one by one from the remote dialog; only the shared information
  // is written here.
  return WriteBarInfo();
}

std::vector<std::string> TFormGroBARSetup::GetSftpPutCommand() {
  try {
    return barSftpPutLines(freeEnergyDir(), RunList);
  } catch (const remote::RefusedValue& e) {
    ui::ShowMessage(std::string("ERROR: ") + e.what());
    return {};
  }
}

std::vector<std::string> TFormGroBARSetup::GetSftpGetCommand() {
  try {
    return barSftpGetLines(strDirnameDest);
  } catch (const remote::RefusedValue& e) {
    ui::ShowMessage(std::string("ERROR: ") + e.what());
    return {};
  }
}

}  // namespace mdtools
