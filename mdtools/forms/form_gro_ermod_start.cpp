#include "mdtools/forms/form_gro_ermod_start.h"

#include <filesystem>

#include "engines/md/cell/run_utilities.h"
#include "engines/md/gromacs/run_summary.h"
#include "engines/md/lammps/lammps_summary.h"
#include "fileio/atomic_file.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/shown_file_io.h"
#include "mdtools/ermod_staging.h"
#include "mdtools/forms/form_gro_ermod_start_option.h"
#include "mdtools/free_energy_staging.h"
#include "model/job_queue.h"
#include "model/line_ends.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/user_folder.h"
#include "platform/batch_name.h"
#include "remote/shell_text.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/shown_failure.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

namespace fs = std::filesystem;
using ui::Kind;

const char* const kEmptyPath = "select or drop here.";
const char* const kNotSelected[] = {"(not selected)"};

// clang-format off
const ui::Row kRows[] = {
    {Kind::Label, "LabelInstruction", "", {8, 8, 480, 13}, "Select the target systems before starting the free energy calculation."},
    {Kind::GroupBox, "GroupBoxSln", "", {8, 28, 480, 110}, "Solution System"},
    {Kind::Memo, "MemoSln", "GroupBoxSln", {8, 18, 340, 36}, "", {}, ui::kReadOnly},
    {Kind::Memo, "MemoSummarySln", "GroupBoxSln", {8, 58, 340, 44}, "", kNotSelected, ui::kReadOnly},
    {Kind::Button, "ButtonSelectSln", "GroupBoxSln", {356, 18, 116, 40}, "Select Folder"},
    {Kind::Button, "ButtonDisplaySln", "GroupBoxSln", {356, 66, 116, 25}, "Display"},
    {Kind::GroupBox, "GroupBoxSlt", "", {8, 144, 480, 110}, "Solute System "},
    {Kind::Memo, "MemoSlt", "GroupBoxSlt", {8, 18, 340, 36}, "", {}, ui::kReadOnly},
    {Kind::Memo, "MemoSummarySlt", "GroupBoxSlt", {8, 58, 340, 44}, "", kNotSelected, ui::kReadOnly},
    {Kind::Button, "ButtonSelectSlt", "GroupBoxSlt", {356, 18, 116, 40}, "Select File\r\n(xtc, gro or pdb)"},
    {Kind::Button, "ButtonDisplaySlt", "GroupBoxSlt", {356, 66, 116, 25}, "Display"},
    {Kind::GroupBox, "GroupBoxSlv", "", {8, 260, 480, 110}, "Solvent System"},
    {Kind::Memo, "MemoSlv", "GroupBoxSlv", {8, 18, 340, 36}, "", {}, ui::kReadOnly},
    {Kind::Memo, "MemoSummarySlv", "GroupBoxSlv", {8, 58, 340, 44}, "", kNotSelected, ui::kReadOnly},
    {Kind::Button, "ButtonSelectSlv", "GroupBoxSlv", {356, 18, 116, 40}, "Select Folder"},
    {Kind::Button, "ButtonDisplaySlv", "GroupBoxSlv", {356, 66, 116, 25}, "Display"},
    {Kind::Button, "ButtonSetTestData", "", {8, 380, 90, 25}, "Set Test Data"},
    {Kind::Button, "ButtonReset", "", {104, 380, 75, 25}, "Reset", {}, ui::kShowHint, -1, "Reset all setting for ERmod."},
    {Kind::Button, "ButtonOptions", "", {185, 380, 75, 25}, "Options", {}, ui::kShowHint, -1, "Customize setting for ERmod."},
    {Kind::Button, "ButtonStart", "", {332, 380, 75, 25}, "Start", {}, ui::kShowHint, -1, "Launch ERmod."},
    {Kind::Button, "ButtonClose", "", {413, 380, 75, 25}, "Close"},
    {Kind::OpenDialog, "OpenDialogSlt"},
};
// clang-format on

std::string in(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / name).string();
}

// The run folder's summary; what kept it from being read is shown first.
std::string shownSummary(const std::string& folder) {
  const gromacs::GromacsRunSummary summary = gromacs::GetGromacsRunSummary(folder);
  for (const std::string& failure : summary.failures) ui::ShowMessage(failure);
  return summary.text;
}

std::string moleculeCounts(const std::string& folder) {
  try {
    std::vector<std::string> failures;
    const auto dict = gromacs::GetGromacsRunSummaryDict(folder, failures);
    for (const std::string& failure : failures) ui::ShowMessage(failure);
    const auto found = dict.find("number of molecules");
    return found == dict.end() ? "" : found->second;
  } catch (const std::invalid_argument&) {
    // A folder without a readable run summary gives no counts, which then fail the match.
    return "";
  }
}

// ERmod compares the solvent of the two runs, so the solution's solvent count must be the solvent
// run's count.
bool countsMatch(const std::string& solution, const std::string& solvent) {
  if (solventCountsMatch(moleculeCounts(solution), moleculeCounts(solvent))) return true;
  ui::ShowMessage("ERROR: numbers of solvent molecules do not match");
  return false;
}

}  // namespace

TFormGroERmodStart::TFormGroERmodStart()
    : ui::Form("FormGroERmodStart", "Setup Energy Representation") {
  ui::Build(*this, kRows);
  QV_BIND(MemoSln);
  QV_BIND(MemoSlv);
  QV_BIND(MemoSlt);
  QV_BIND(MemoSummarySln);
  QV_BIND(MemoSummarySlv);
  QV_BIND(MemoSummarySlt);
  QV_BIND(ButtonSelectSln);
  QV_BIND(ButtonSelectSlv);
  QV_BIND(ButtonSelectSlt);
  QV_BIND(ButtonDisplaySln);
  QV_BIND(ButtonDisplaySlv);
  QV_BIND(ButtonDisplaySlt);
  QV_BIND(ButtonStart);
  QV_BIND(ButtonSetTestData);
  // Just the row table: the bottom buttons end at 405, the group boxes at 488.
  SetClientSize(496, 414);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  // The real services; a test puts its own in their place.
  host.submitJob = [](int priority, int cores, const std::string& user, const std::string& job) {
    return model::SubmitJobToQueue(priority, cores, user, job,
                                   {model::UserFolder(), model::AppPath});
  };
  host.queuePlace = [] { return model::QueuePlaceFor({model::UserFolder(), model::AppPath}); };
  host.start = model::ExecNoWait;
  host.runScript = [](const std::string& folder, const std::string& script,
                      const std::string& log) {
    ui::BusyScope busy("ERmod tools");
    int status = -1;
    (void)ui::ShowFailureOf([&] {
      status = md::RunBashScript(folder, script, log, model::CygwinPath, ui::messagePump());
    });
    return status;
  };
  ui::OnCreate(*this, [this] { FormCreate(); });
  // The form layer hands drops to the form: they go to the path memo that has the focus.
  ui::OnDropFiles(*this, [this](const std::vector<std::string>& files) {
    if (ActiveControl() == MemoSln) MemoSlnDropFiles(files);
    if (ActiveControl() == MemoSlv) MemoSlvDropFiles(files);
    if (ActiveControl() == MemoSlt) MemoSltDropFiles(files);
  });
  ui::OnClick(*this, "ButtonSelectSln", [this] { ButtonSelectSlnClick(); });
  ui::OnClick(*this, "ButtonSelectSlv", [this] { ButtonSelectSlvClick(); });
  ui::OnClick(*this, "ButtonSelectSlt", [this] { ButtonSelectSltClick(); });
  ui::OnClick(*this, "ButtonDisplaySln", [this] { ButtonDisplaySlnClick(); });
  ui::OnClick(*this, "ButtonDisplaySlv", [this] { ButtonDisplaySlvClick(); });
  ui::OnClick(*this, "ButtonDisplaySlt", [this] { ButtonDisplaySltClick(); });
  ui::OnClick(*this, "ButtonOptions", [this] { ButtonOptionsClick(); });
  ui::OnClick(*this, "ButtonReset", [this] { ButtonResetClick(); });
  ui::OnClick(*this, "ButtonSetTestData", [this] { ButtonSetTestDataClick(); });
  ui::OnClick(*this, "ButtonStart", [this] { ButtonStartClick(); });
  ui::OnClick(*this, "ButtonClose", [this] { Close(); });
}

void TFormGroERmodStart::FormCreate() {
  // Drops on the path memos are the other way to choose the three systems.
  SetAcceptFiles(true);
  ResetErmodSettings();
}

void TFormGroERmodStart::ResetErmodSettings() {
  Options = TERmodOption{};
  strDirnameSln.clear();
  strDirnameSlv.clear();
  strFilenameSlt.clear();
  strSummarySln.clear();
  strSummarySlv.clear();
  strSummarySlt.clear();
  strDirnameDest.clear();
}

void TFormGroERmodStart::Setup(md::TMDsolver solver) {
  MDSolver = solver;
  // Without ermod and slvfe nothing here can run, so the form is not shown at all.
  if (!ErmodProgramsPresent(model::CygwinPath)) {
    ui::ShowMessage(ui::LangText(
        "ERROR: ermod and/or slvfe was not found. Please update cygwin_xj to the latest version.",
        "ERROR: ermodおよびslvfeが見つかりません。最新のcygwin_xjをインストールしてください。"));
    return;
  }
  UpdateView();
  Show();
}

void TFormGroERmodStart::UpdateView() {
  const bool lammps = MDSolver == md::MDSolverLammps;
  // GROMACS systems are run folders, LAMMPS ones input files; the captions say which to pick.
  ButtonSelectSln->SetCaption(lammps ? "Select File\r\n(in)" : "Select Folder");
  ButtonSelectSlv->SetCaption(lammps ? "Select File\r\n(in)" : "Select Folder");
  ButtonSelectSlt->SetCaption(lammps ? "Select File\r\n(xtc or data)"
                                     : "Select File\r\n(xtc, gro or pdb)");
  // Test data is offered in debug mode only.
  ButtonSetTestData->SetVisible(Options.DebugMode);
  const auto path = [](ui::Memo* memo, const std::string& text) {
    // An unset path shows the hint that a drop is taken here.
    memo->Lines().SetText(text.empty() ? kEmptyPath : text);
  };
  path(MemoSln, strDirnameSln);
  path(MemoSlv, strDirnameSlv);
  path(MemoSlt, strFilenameSlt);
  MemoSummarySln->Lines().SetText(strSummarySln);
  MemoSummarySlv->Lines().SetText(strSummarySlv);
  MemoSummarySlt->Lines().SetText(strSummarySlt);
  // Start needs all three systems; each Display needs only its own.
  ButtonStart->SetEnabled(Ready4ErmodTool());
  ButtonDisplaySln->SetEnabled(!strDirnameSln.empty());
  ButtonDisplaySlv->SetEnabled(!strDirnameSlv.empty());
  ButtonDisplaySlt->SetEnabled(!strFilenameSlt.empty());
}

bool TFormGroERmodStart::Ready4ErmodTool() const {
  return !strDirnameSln.empty() && !strDirnameSlv.empty() && !strFilenameSlt.empty();
}

std::string TFormGroERmodStart::getSuffixSlt() const {
  return GetFileSuffix(strFilenameSlt);
}

ErmodSystems TFormGroERmodStart::systems() const {
  return {MDSolver, strDirnameSln, strDirnameSlv, strFilenameSlt};
}

bool TFormGroERmodStart::IsSolutionFolder(const std::string& folder) const {
  if (!hasGromacsRunFiles(folder)) return false;
  // The solvent counts are compared once both runs are chosen.
  return strDirnameSlv.empty() || countsMatch(folder, strDirnameSlv);
}

bool TFormGroERmodStart::IsSolventFolder(const std::string& folder) const {
  if (!hasGromacsRunFiles(folder)) return false;
  return strDirnameSln.empty() || countsMatch(strDirnameSln, folder);
}

std::string TFormGroERmodStart::GetSoluteSummary() const {
  return mdtools::GetSoluteSummary(MDSolver, strFilenameSlt);
}

std::string TFormGroERmodStart::selectFolder(const std::string& prompt, const std::string& first,
                                             const std::string& second) {
  // The dialog opens at this system's folder, or the other run's while this one is unset.
  const auto chosen = ui::app().dialogs().folderDialog(prompt, first.empty() ? second : first);
  return chosen ? *chosen : "";
}

std::string TFormGroERmodStart::selectLammpsInput() {
  auto& dialog = find<ui::FileDialog>("OpenDialogSlt");
  dialog.SetFilter("LAMMPS input(*.in)|*.in|All(*.*)|*.*");
  // The filter index counts from 1: the LAMMPS input entry is preselected.
  dialog.SetFilterIndex(1);
  return dialog.Execute() ? dialog.FileName() : "";
}

void TFormGroERmodStart::ButtonSelectSlnClick() {
  // LAMMPS systems are input files, taken as a drop takes them.
  if (MDSolver == md::MDSolverLammps) {
    if (const std::string file = selectLammpsInput(); !file.empty()) MemoSlnDropFiles({file});
    return;
  }
  const std::string folder =
      selectFolder(ui::LangText("Select the folder which containing data of solution system.",
                                "溶液系のGromacsデータを含むフォルダを指定してください。"),
                   strDirnameSln, strDirnameSlv);
  if (folder.empty()) return;
  // Cleared first, so a refused folder leaves no earlier choice behind.
  strDirnameSln.clear();
  if (IsSolutionFolder(folder))
    strDirnameSln = folder;
  else
    ui::ShowMessage("Invalid folder.");
  strSummarySln = strDirnameSln.empty() ? "" : shownSummary(strDirnameSln);
  UpdateView();
}

void TFormGroERmodStart::ButtonSelectSlvClick() {
  if (MDSolver == md::MDSolverLammps) {
    if (const std::string file = selectLammpsInput(); !file.empty()) MemoSlvDropFiles({file});
    return;
  }
  const std::string folder =
      selectFolder(ui::LangText("Select the folder which containing data of solvent system.",
                                "溶媒系のGromacsデータを含むフォルダを指定してください。"),
                   strDirnameSlv, strDirnameSln);
  if (folder.empty()) return;
  strDirnameSlv.clear();
  if (IsSolventFolder(folder))
    strDirnameSlv = folder;
  else
    ui::ShowMessage("ERROR: Invalid folder.");
  strSummarySlv = strDirnameSlv.empty() ? "" : shownSummary(strDirnameSlv);
  UpdateView();
}

std::string TFormGroERmodStart::SelectSoluteFile() {
  auto& dialog = find<ui::FileDialog>("OpenDialogSlt");
  dialog.SetFilter(MDSolver == md::MDSolverLammps
                       ? "xtc(*.xtc),data(*.data)|*.xtc;*.data|All(*.*)|*.*"
                       : "xtc(*.xtc),pdb(*.pdb),gro(*.gro)|*.xtc;*.pdb;*.gro|All(*.*)|*.*");
  dialog.SetFilterIndex(1);
  return dialog.Execute() ? dialog.FileName() : "";
}

void TFormGroERmodStart::ButtonSelectSltClick() {
  const std::string file = SelectSoluteFile();
  if (file.empty()) return;
  strFilenameSlt.clear();
  const std::string suffix = GetFileSuffix(file);
  const bool accepted = MDSolver == md::MDSolverLammps
                            ? suffix == "xtc" || fileio::IsPrimaryExtension("lammps-data", suffix)
                            : IsSoluteFile(file);
  if (accepted) {
    strFilenameSlt = file;
  } else {
    ui::ShowMessage(ui::LangText("ERROR: Invalid file for solute system.",
                                 "ERROR: 溶質系のデータとして読み込めません。"));
    // The refused name is not offered again the next time the dialog opens.
    find<ui::FileDialog>("OpenDialogSlt").SetFileName("");
  }
  strSummarySlt = GetSoluteSummary();
  UpdateView();
}

void TFormGroERmodStart::display(const std::string& file) {
  // A file that does not load leaves the window showing what it showed.
  if (!fileio::readFile(file)) return;
  windowFile.adopt(file);
  if (host.redraw) host.redraw();
}

void TFormGroERmodStart::ButtonDisplaySlnClick() {
  // A run is shown by its final structure; a trajectory cannot be displayed.
  display(MDSolver == md::MDSolverLammps ? lammpsRunFile(strDirnameSln, ".data")
                                         : in(strDirnameSln, "gmx_tmp_mdrun.gro"));
}

void TFormGroERmodStart::ButtonDisplaySlvClick() {
  display(MDSolver == md::MDSolverLammps ? lammpsRunFile(strDirnameSlv, ".data")
                                         : in(strDirnameSlv, "gmx_tmp_mdrun.gro"));
}

void TFormGroERmodStart::ButtonDisplaySltClick() {
  // A rigid solute is one structure file; a flexible one is a trajectory, shown by its run's final
  // structure beside it.
  if (GetSoluteType(MDSolver, strFilenameSlt) == "rigid") {
    display(strFilenameSlt);
    return;
  }
  const std::string gro = in(fs::path(strFilenameSlt).parent_path().string(), "gmx_tmp_mdrun.gro");
  if (ui::ShowFailureOf([&] { (void)md::CheckFileExistence(gro, false); })) {
    display(gro);
    return;
  }
  ui::ShowMessage(ui::LangText(
      "ERROR: gmx_tmp_mdrun.gro which is used to display instead of xtc file was not found.",
      "ERROR: gmx_tmp_mdrun.groが見つからないため、表示できません。"));
}

void TFormGroERmodStart::ButtonOptionsClick() {
  if (auto* options = ui::app().form<TFormGroERmodStartOption>()) options->Setup(Options);
}

void TFormGroERmodStart::ButtonResetClick() {
  if (ui::MessageDlg(ui::LangText("Reset all settings for ERmod?",
                                  "ERmodに関する設定を全てリセットしますか？"),
                     ui::TMsgDlgType::Warning, ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  ResetErmodSettings();
  UpdateView();
}

void TFormGroERmodStart::dropFolder(const std::vector<std::string>& files, bool solution) {
  if (files.empty()) return;
  const std::string path = files.front();
  std::string& field = solution ? strDirnameSln : strDirnameSlv;
  std::string& summary = solution ? strSummarySln : strSummarySlv;
  if (MDSolver == md::MDSolverLammps) {
    // A LAMMPS input is taken as dropped; the folder check reads GROMACS run files only.
    field = path;
    summary = lammps::GetSummaryInFile(path);
  } else {
    field.clear();
    if (solution ? IsSolutionFolder(path) : IsSolventFolder(path))
      field = path;
    else
      ui::ShowMessage("Invalid folder.");
    summary = field.empty() ? "" : shownSummary(field);
  }
  UpdateView();
}

void TFormGroERmodStart::MemoSlnDropFiles(const std::vector<std::string>& files) {
  dropFolder(files, true);
}

void TFormGroERmodStart::MemoSlvDropFiles(const std::vector<std::string>& files) {
  dropFolder(files, false);
}

void TFormGroERmodStart::MemoSltDropFiles(const std::vector<std::string>& files) {
  if (files.empty()) return;
  // As with the LAMMPS systems, a LAMMPS solute is taken as dropped; IsSoluteFile knows only
  // the GROMACS formats.
  if (MDSolver == md::MDSolverLammps) {
    strFilenameSlt = files.front();
  } else {
    strFilenameSlt.clear();
    if (IsSoluteFile(files.front()))
      strFilenameSlt = files.front();
    else
      ui::ShowMessage("Invalid file.");
  }
  strSummarySlt = GetSoluteSummary();
  UpdateView();
}

void TFormGroERmodStart::ButtonSetTestDataClick() {
  // The test data sits in testdata beside the program's folder; elsewhere the user points to it.
  std::string folder = (fs::path(model::AppPath) / ".." / "testdata").lexically_normal().string();
  if (!model::DirectoryExists(folder)) {
    const auto chosen = ui::app().dialogs().folderDialog("Select testdata folder.", model::AppPath);
    if (!chosen) {
      ui::ShowMessage("ERROR: Failed to set test data.");
      return;
    }
    folder = *chosen;
  }
  const std::string ermod = in(folder, "ermod");
  if (!model::DirectoryExists(ermod)) {
    ui::ShowMessage("ERROR: Cannot find ermod directory in testdata directory.");
    return;
  }
  strDirnameSln = in(ermod, "etohaq_gmx_tmp");
  strDirnameSlv = in(ermod, "h2o_gmx_tmp");
  strFilenameSlt = in(ermod, "etoh.gro");
  strSummarySln = shownSummary(strDirnameSln);
  strSummarySlv = shownSummary(strDirnameSlv);
  strSummarySlt = GetSoluteSummary();
  UpdateView();
}

void TFormGroERmodStart::ButtonStartClick() {
  if (Options.DebugMode) {
    ui::ShowMessage(
        "WARNING: A limited part of trajectories is going to be used because of debug mode.");
    ui::ShowMessage("Use " + ermodFolder(model::CygwinPath));
  }
  const auto chosen =
      ui::app().dialogs().folderDialog(ui::LangText("Select the folder where ERmod will work at.",
                                                    "結果を出力するフォルダを指定してください。"),
                                       strDirnameDest);
  if (!chosen) return;
  // A queue without a place refuses the job before the tools prepare the folder for it.
  if (host.runWithJM && host.runWithJM() && host.queuePlace)
    if (const model::JobSubmission place = host.queuePlace(); !place) {
      ui::ShowMessage(place.failure);
      return;
    }
  // ermodtools.sh marks a folder an earlier run has worked in.
  if (model::FileExists(in(*chosen, "ermodtools.sh")) &&
      ui::MessageDlg(ui::LangText("Found files from previous ERmod run. Overwrite?",
                                  "以前の処理結果が残っています。上書きしますか？"),
                     ui::TMsgDlgType::Warning, ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  strDirnameDest = *chosen;
  RunERmodTools(true);
  if (!bReady4Ermod) return;
  LaunchErmod(true);
  // Only a launched job closes the dialog; after a failure the choices stay to be corrected.
  if (bSuccessLaunchER) Close();
}

void TFormGroERmodStart::WriteErmodToolsScript() {
  // LF ends: bash would take a CR as part of each command. A failed save is shown here; the
  // caller finds no script.
  const std::vector<std::string> lines = ermodToolsScript(systems(), Options, model::CygwinPath);
  (void)ui::ShowFailureOf(
      [&] { model::WriteStringListLf(lines, in(strDirnameDest, "ermodtools.sh")); });
}

bool TFormGroERmodStart::ErmodToolsLogIsClean(const std::string& logFile) const {
  switch (ermodToolsLogState(logFile)) {
    case ToolsLog::Clean:
      return true;
    case ToolsLog::Flagged:
      return false;
    case ToolsLog::Unreadable:
      // Without the log nothing shows that the tools worked: ermod must not start.
      ui::ShowMessage("ERROR: failed to load the log file for ERmod tools");
      return false;
  }
  return false;
}

void TFormGroERmodStart::RunERmodTools(bool /*allow_overwrite*/) {
  bReady4Ermod = false;
  const std::string script = in(strDirnameDest, "ermodtools.sh");
  const std::string log = in(strDirnameDest, "ermodtools.log");
  WriteErmodToolsScript();
  // The write's result was dropped above, so the script's presence is the check.
  if (!model::FileExists(script)) {
    ui::ShowMessage("ERROR: failed to generate a script for ERmod tools");
    return;
  }
  // -1 only when bash did not start or the log was not written; a failing tool shows in the
  // log, read next.
  if (!host.runScript || host.runScript(strDirnameDest, script, log) < 0) {
    ui::ShowMessage("Error: Failed to exec ERmod tools.");
    return;
  }
  if (!ErmodToolsLogIsClean(log)) {
    ui::ShowMessage("ERROR: failed to run ERmod tools");
    return;
  }
  // Debug mode shortens MDinfo, so ERmod reads only part of the trajectories.
  if (Options.DebugMode)
    if (const auto failure = ShortenMDinfoForDebug(strDirnameDest)) ui::ShowMessage(*failure);
  // A failed rewrite has put the first parameters_er back; ermod would run without the
  // options, so the preparation is not done.
  if (const auto failure = RewriteParametersEr(strDirnameDest, Options)) {
    ui::ShowMessage(*failure);
    return;
  }
  bReady4Ermod = true;
}

bool TFormGroERmodStart::MakeScriptERmodRemote(const std::string& shfile, bool isRemote,
                                               bool allow_overwrite) {
  // The check shows which file to delete or rename.
  if (!allow_overwrite && !ui::ShowFailureOf([&] { (void)md::CheckFileExistence(shfile, true); }))
    return false;
  const std::vector<std::string> lines =
      ermodRunScript(systems(), Options, isRemote, model::AppPath, model::CygwinPath);
  return ui::ShowFailureOf([&] { model::WriteStringListLf(lines, shfile); });
}

void TFormGroERmodStart::LaunchErmod(bool allow_overwrite) {
  bSuccessLaunchER = false;
  const bool toQueue = host.runWithJM && host.runWithJM();
  // A place taken since the first look still refuses the job before the last run's progress
  // files are removed and the script written.
  if (toQueue && host.queuePlace)
    if (const model::JobSubmission place = host.queuePlace(); !place) {
      ui::ShowMessage(place.failure);
      return;
    }
  // A folder the queue's batch line cannot name stops the launch before any file is removed or
  // written.
  if (toQueue && !ui::ShowFailureOf([&] { platform::refuseBatchPath(strDirnameDest); })) return;
  const std::string script = in(strDirnameDest, "ermod.sh");
  const std::string log = in(strDirnameDest, "ermod.log");
  // Old progress files would pass for this run's; one that cannot be removed stops the launch.
  for (const char* name : {"soln/flcuv.tt", "refs/progress.tt"}) {
    const std::string file = in(strDirnameDest, name);
    // A file that cannot be deleted is reported, then named for the user to remove.
    (void)ui::ShowFailureOf([&] { (void)md::DeleteFileChecked(file); });
    if (!ui::ShowFailureOf([&] { (void)md::CheckFileExistence(file, true); })) return;
  }
  if (!MakeScriptERmodRemote(script, false, allow_overwrite) || !model::FileExists(script)) {
    ui::ShowMessage("Error: Failed to generate a script for ERmod.");
    return;
  }
  // Refused when bash, the folder or the script is missing, or a path is unsafe on a batch line;
  // the reason is shown first.
  std::string command;
  if (!ui::ShowFailureOf([&] {
        command = md::GetCygwinBashCommand(strDirnameDest, script, log, model::CygwinPath);
      })) {
    ui::ShowMessage("Error: Failed to excecute ERmod.");
    return;
  }
  try {
    if (toQueue) {
      // The job manager runs batch files: the command goes into one, at priority 5 and with the MPI
      // process count as its cores.
      const std::string batch = in(strDirnameDest, "ermod.bat");
      fileio::writeFileAtomically(batch, command + "\r\n");
      // A refused job (a full queue, a quote in its path) is not running: the user is told.
      if (const model::JobSubmission queued =
              host.submitJob(5, Options.NMPI, model::UserName, batch);
          !queued) {
        ui::ShowMessage(queued.failure);
        return;
      }
    } else {
      // Mode 1: ermod gets a terminal of its own, so its progress can be watched.
      host.start("ERmod Run", command, 1);
    }
  } catch (const std::exception&) {
    ui::ShowMessage("Error: Failed to excecute ERmod.");
    return;
  }
  bSuccessLaunchER = true;
}

bool TFormGroERmodStart::SetupRemote(const std::string& shname, const std::string& dirname) {
  try {
    strDirnameDest = stagingFolder(dirname, model::UserFolder());
  } catch (const StagingNameError& e) {
    ui::ShowMessage(e.what());
    return false;
  }
  std::error_code ec;
  // A staging folder is never reused: files left in it would be sent with this job.
  if (fs::exists(strDirnameDest, ec)) {
    ui::ShowMessage("ERROR: " + strDirnameDest + " already exists.");
    return false;
  }
  fs::create_directories(strDirnameDest, ec);
  if (ec) {
    ui::ShowMessage("ERROR: failed to create " + strDirnameDest + ": " + ec.message());
    return false;
  }
  RunERmodTools(true);
  if (!Ready4Ermod()) return false;
  // A script left from an earlier send would be uploaded as if it were this job's.
  return MakeScriptERmodRemote(shname, true, false);
}

std::vector<std::string> TFormGroERmodStart::GetSftpPutCommand() const {
  try {
    return ermodPutCommands(systems(), strDirnameDest, model::AppPath);
  } catch (const remote::RefusedValue& e) {
    ui::ShowMessage(e.what());
    return {};
  }
}

std::vector<std::string> TFormGroERmodStart::GetSftpGetCommand() const {
  try {
    return ermodGetCommands(strDirnameDest);
  } catch (const remote::RefusedValue& e) {
    ui::ShowMessage(e.what());
    return {};
  }
}

}  // namespace mdtools
