#include "mainwindow/form_main.h"
#include "engines/md/cell/forms/main_cell.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess/forms/gamess_input_door.h"
#include "engines/qm/gaussian/forms/gaussian_link0_state.h"
#include "engines/qm/mopac/forms/form_mopac_setup.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/shown_file_io.h"
#include "mainwindow/ermod_menu.h"
#include "mainwindow/menu_prerequisites.h"
#include "mainwindow/polymer_menu.h"
#include "mainwindow/window_file.h"
#include "model/user_folder.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include "engines/md/dpd/dpd_cell.h"
#include "engines/md/dpd/forms/dpd_cell_commit.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/gamess/gamess_input_writer.h"
#include "engines/qm/gaussian/gaussian_run.h"
#include "engines/qm/mopac/mopac_run.h"
#include "fileio/central_io.h"
#include "fileio/hooks.h"
#include "fileio/settings_file.h"
#include "mainwindow/conformer_menu.h"
#include "mainwindow/current_file.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/view/view_hooks.h"
#include "model/debug_log.h"
#include "model/element_table.h"
#include "model/hooks.h"
#include "model/messages.h"
#include "model/molecule_arrival.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/process_start.h"
#include "model/redraw.h"
#include "model/run_time_text.h"
#include "model/settings_location.h"
#include "model/store_symbols.h"
#include "model/text_routines.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"
#include "platform/system_info.h"
#include "ui/events.h"
#include "ui/ui.h"
#include "ui/working_folder.h"

namespace fs = std::filesystem;
using model::WriteDebugLog;

namespace mainwindow {
namespace {

using ui::Kind;

// clang-format off
// The keyword memos, the debug log and the controls the commands read; the view and the
// panel come next, from their own rows.
const ui::Row kRows[] = {
    {Kind::Memo, "Text1"},
    {Kind::Memo, "Text2"},
    {Kind::Memo, "debug"},
    // The factor on the covalent radii that decides a bond; read into BondFactor at start.
    {Kind::Edit, "Connect", "", {}, "1.15"},
    // Holds the command line's file until the first redraw opens it; "inputEND" means none left.
    {Kind::Edit, "inputdat", "", {}, "inputEND", {}, ui::kHidden},
    {Kind::CheckBox, "Check2", "", {}, "All Atoms"},
    {Kind::Button, "Button1", "", {8, 520, 49, 22}, "Debug", {}, ui::kHidden},
    {Kind::TrackBar, "Slider1"},
    {Kind::TrackBar, "Slider2"},
    {Kind::TrackBar, "Slider3"},
    {Kind::OpenDialog, "OpenDialog1"},
    {Kind::SaveDialog, "SaveDialog1"},
};
// clang-format on

}  // namespace

void ShowProgramNotFound(const std::string& program) {
  ui::ShowMessage(
      program +
      ui::LangText(" not found\ninstall the program, and set the path by [Others]-[Path] menu",
                   "が見つかりません\nプログラムをインストールして、[その他]-[パスの設定]"
                   "メニューでパスを設定してください"));
}

ui::MenuItem& TFormMain::item(const std::string& name) const {
  return find<ui::MenuItem>(name);
}

TFormMain::TFormMain(StartOptions options)
    : ui::Form("FormMain", "Quorvalen"),
      m_options(std::move(options)),
      // The molecule of the start (none, or the command line's file, which is opened) needs
      // no finish of its own.
      m_finishedReplacement(model::MoleculeReplacements()) {
  SetClientSize(788, 552);
  SetMenu(&add<ui::MainMenu>("MainMenu1"));
  ui::Build(*this, kRows);
  bind(qmGroup.Text1, "Text1"), bind(qmGroup.Text2, "Text2"), bind(qmGroup.Check2, "Check2");
  bind(toolGroup.debug, "debug"), bind(editGroup.Connect, "Connect");
  bind(fileGroup.inputdat, "inputdat"), bind(crystalGroup.Button1, "Button1");
  bind(viewGroup.Slider1, "Slider1"), bind(viewGroup.Slider2, "Slider2");
  bind(viewGroup.Slider3, "Slider3");
  bind(fileGroup.OpenDialog1, "OpenDialog1"), bind(fileGroup.SaveDialog1, "SaveDialog1");
  buildView();
  buildPanel();
  editGroup.buildToolBar();
  editGroup.addGestureAndMouse();
  buildMenu();
  // The keyword texts have one owner, the engine library: the memos show them after every
  // read and hand every edit back.
  // Typing in them changes the molecule's input: the next open asks to save. Showing the
  // engine's own text again changes nothing.
  ui::OnChange(*this, {"Text1"}, [this] {
    if (qmGroup.Text1->Text() == qm::KeywordText) return;
    qm::KeywordText = qmGroup.Text1->Text();
    model::Store().MoleculeChanged = 1;
  });
  ui::OnChange(*this, {"Text2"}, [this] {
    if (qmGroup.Text2->Text() == qm::TailText) return;
    qm::TailText = qmGroup.Text2->Text();
    model::Store().MoleculeChanged = 1;
  });
  m_readHandler = fileio::afterReadHandlers().add([this](const std::string& path) {
    // The window's commands that write beside the molecule by a bare name (the orbital-plot
    // files, the engines' scratch names) work in the folder of the file last opened.
    std::error_code ec;
    const std::string folder = model::ExtractFilePath(path);
    if (!folder.empty()) std::filesystem::current_path(folder, ec);
    showKeywordTexts();
    RefreshAtomList();
  });
  // Undo and Redo are enabled exactly while their histories hold a state.
  m_undoHandler = model::undoStateHandlers().add([this] {
    item("undoEdit").SetEnabled(model::Store().UndoCount > 0);
    item("Redo").SetEnabled(model::Store().RedoCount > 0);
  });
  // The debug memo shows the log lines of every part of the program.
  m_logHandler = model::debugLogHandlers().add(
      [this](const std::string& line) { toolGroup.debug->Lines().Add(line); });
  ui::OnCreate(*this, [this] { FormCreate(); });
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnCloseQuery(*this, [this](bool& canClose) { canClose = FormCloseQuery(); });
}

TFormMain::~TFormMain() {
  model::undoStateHandlers().remove(m_undoHandler);
  model::hooks().selectAtom = nullptr;
  model::redrawHandlers().remove(m_redrawHandler);
  if (view::theMainView() == &mainView) view::setTheMainView(nullptr);
  model::debugLogHandlers().remove(m_logHandler);
  fileio::afterReadHandlers().remove(m_readHandler);
}

void TFormMain::showKeywordTexts() {
  // A batch run writes the engine's input from the texts themselves, and no one looks at the
  // memos: a title of megabytes laid out there would hold the run for minutes.
  if (!model::BatchMode.empty()) return;
  if (qmGroup.Text1->Text() != qm::KeywordText) qmGroup.Text1->SetText(qm::KeywordText);
  if (qmGroup.Text2->Text() != qm::TailText) qmGroup.Text2->SetText(qm::TailText);
}

void TFormMain::buildMenu() {
  ui::MenuHandlers handlers;
  fileGroup.addMenus(handlers);
  toolGroup.addMenus(handlers);
  mdGroup.addMenus(handlers);
  qmGroup.addMenus(handlers);
  crystalGroup.addMenus(handlers);
  handlers["impQEAnimation"] = [this] { qmGroup.impQEAnimationClick(); };
  handlers["impQEAnimationMD"] = [this] { qmGroup.impQEAnimationMDClick(); };
  viewGroup.addViewMenuHandlers(handlers);
  editGroup.addMenus(handlers);
  editGroup.addAtomBondMenuHandlers(handlers);
  editGroup.addHydrogenMenuHandlers(handlers);
  editGroup.addPartialMenuHandlers(handlers);
  editGroup.addGroupMenuHandlers(handlers);
  qmGroup.addGaussianMenus(handlers);
  qmGroup.addOrbitalPlotMenus(handlers);
  qmGroup.addMopacMenus(handlers);
  qmGroup.addCndosMenus(handlers);
  mdGroup.addGromacsMenus(handlers);
  mdGroup.addLammpsMenus(handlers);
  mdGroup.addAmberMenus(handlers);
  qmGroup.addNWChemMenus(handlers);
  fileGroup.addSuperimposeMenus(handlers);
  qmGroup.addGamessMenus(handlers);
  qmGroup.addConformerMenus(handlers);
  mdGroup.addCellToolMenus(handlers);
  addPolymerMenus(*this, handlers);
  addErmodMenus(*this, handlers);
  mdGroup.addMDAnalysisMenus(handlers);
  mdGroup.addFreeEnergyBarMenus(handlers);
  toolGroup.addToolMenus(handlers);
  qmGroup.addQEMenus(handlers);
  qmGroup.addSpectrumMenus(handlers);
  // A command that brought a molecule (an engine's import, a builder, the QE and MOPAC
  // readers) ends in the window's finish, whichever handler it was: a new command cannot
  // forget it.
  // A command that names the molecule's file after its finish (an Amber or LAMMPS import) has
  // the view drawn again, since the header shows the name.
  // A command that needs an outside program is refused, the program named, before its handler
  // runs (menu_prerequisites.cpp).
  std::map<std::string, MenuNeed> needs;
  for (const MenuPrerequisite& row : MenuPrerequisites()) needs.emplace(row.item, row.need);
  ui::MenuHandlers finishing;
  for (const auto& [name, handler] : handlers) {
    const auto need = needs.find(name);
    const std::optional<MenuNeed> needed =
        need == needs.end() ? std::nullopt : std::optional<MenuNeed>(need->second);
    finishing[name] = [this, run = handler, needed] {
      if (needed) {
        if (const std::optional<std::string> missing = MissingProgram(*needed)) {
          ShowProgramNotFound(*missing);
          return;
        }
      }
      const std::string file = model::CurrentFile;
      run();
      const bool finished = m_finishedReplacement == model::MoleculeReplacements();
      finishPendingArrival();
      if (finished && model::CurrentFile != file) RedrawMainView();
    };
  }
  // Then the wrapping item the menu table checks is passed on to the cell, before any drawing.
  ui::BuildMenu(*Menu(), MainMenuRows(), finishing);
  mdGroup.packPbcClick("");
}

void TFormMain::FormCreate() {
  toolGroup.debug->Lines().Clear();
  item("test1").SetVisible(false);
  model::MolMultiplicity = 1;
  model::Store().UndoEnabled = true;
  model::Store().UndoDepth = 50;
  model::GamessNCpus = 1;
  qm::gaussian::GaussianChkFile.clear();
  model::SuspendUpdates = 0;
  WriteDebugLog(kApplicationTitle);

  model::InitProcessGlobals();
  // Until a file is opened, Save proposes a scratch name in the folder the program started in.
  setCurrentFile((model::WorkDir == "/" ? model::WorkDir : model::WorkDir + "/") + "temp.dat");
  // A program folder given by the caller (as the tests do) wins over the running program's.
  if (!m_options.appPath.empty())
    model::AppPath = model::IncludeTrailingPathDelimiter(m_options.appPath);
  const std::string& appPath = model::AppPath;
  WriteDebugLog("AppPath " + appPath);
  // The program folder may be read-only and serves every user: what a user's work writes goes
  // to the user's own folders. A program folder given by the caller keeps it all beside it.
  const std::string userData = model::userDataFolder();
  const std::vector<std::string> scratchRoots = model::userScratchRoots();
  const bool userFolders = m_options.appPath.empty() && !userData.empty() && !scratchRoots.empty();
  model::UserPath = userFolders ? userData + "/" : appPath;
  if (userFolders) SeedUserFolder(appPath, model::UserPath);

  // The first instance clears the scratch folders a crash left; later ones leave them, as
  // they may belong to a running instance.
  m_lock = platform::InstanceLock::shared("Quorvalen", m_othersRunning);
  if (m_othersRunning) WriteDebugLog("Quorvalen alreedy exist");
  // The program folder given by a caller keeps its scratch folders beside it; the user's go to
  // the first of the user's folders where one can be made.
  std::string programRoot = appPath;
  if (!programRoot.empty() && programRoot.back() == '/') programRoot.pop_back();
  TakeScratchFolderIn(userFolders ? scratchRoots : std::vector<std::string>{programRoot},
                      m_othersRunning);
  if (userFolders) RemoveScratchFolderOnSignal();
  WriteDebugLog("StackPath " + model::StackPath);
  WriteDebugLog("StackPathNo " + std::to_string(mainwindow::windowState().StackPathNo));
  WriteDebugLog("ComputerName " + model::ComputerName);
  WriteDebugLog("UserName " + model::UserName);
  WriteDebugLog("wine:0");

  item("rotFree").SetChecked(true);
  item("superone").SetVisible(false);
  // The server list is the user's to edit: the shipped default only seeds it once.
  CopyIfMissing(appPath + "default_server.ini", model::UserFile("quorva_server.ini"));

  const int localeId = m_options.localeId >= 0 ? m_options.localeId : platform::userLocaleId();
  m_commandLine = ParseCommandLine(m_options.args);
  m_commandLine.file = ResolveCommandLineFile(m_commandLine.file, model::WorkDir, appPath);
  if (m_commandLine.makeShortcuts) {
    // Such a start opens no window: its messages go where a batch run's go, and a failure
    // is its exit status.
    try {
      fileGroup.createShortcuts(true);
      model::ShowMessage(localeId == 1041
                             ? "Quorvalenのショートカットアイコンを作成しました."
                               "\r\n終了後にQuorvalenを再起動してください."
                             : "Quorvalen shortcut is created.\r\nPlease restart after close.");
      fileio::BatchExitCode = 0;
    } catch (const std::exception& e) {
      model::ShowMessage(std::string("ERROR: ") + e.what());
      fileio::BatchExitCode = 1;
    }
    // It ends once the start is done (below), with the close of any run: "-ss" puts the
    // shipped element table into the settings, which only the close writes.
  }
  model::BatchMode = m_commandLine.batchMode;
  // BatchArgs is 1-based: slot 0 stays unused.
  for (int k = 1; k <= 8; ++k)
    model::BatchArgs[k] = m_commandLine.batchArgs[static_cast<std::size_t>(k - 1)];
  if (!m_commandLine.file.empty()) fileGroup.inputdat->SetText(m_commandLine.file);
  for (std::size_t i = 0; i < m_options.args.size(); ++i) {
    WriteDebugLog("param" + std::to_string(i + 1) + " " + m_options.args[i]);
  }

  SetBounds(33, 40, Width(), Height());
  PanOffsetX = PanOffsetY = 0;
  CopyIfMissing(appPath + "ferrunel/atoms_default.nano", appPath + "ferrunel/atoms.nano");
  // Zoom (shown as position/100), atom size (position/max) and bond width in pixels; the
  // settings read next may move them.
  viewGroup.Slider1->SetRange(0, 300);
  viewGroup.Slider1->SetPosition(100);
  viewGroup.Slider2->SetRange(0, 100);
  viewGroup.Slider2->SetPosition(25);
  viewGroup.Slider3->SetRange(1, 20);
  viewGroup.Slider3->SetPosition(10);

  // The user's settings live in the user's folder, as the program folder may be read-only
  // and serves every user; a program folder given by the caller keeps them beside it.
  const std::string userSettings = model::userSettingsFile();
  model::setWorkingSettingsFile(
      m_options.appPath.empty() && !userSettings.empty() ? userSettings : appPath + "atoms1.xjx");
  try {
    const std::string warning = LoadStartupSettings(appPath, model::workingSettingsFile());
    // A batch mode has no one to close a box: core messages go to its standard error.
    if (!warning.empty()) model::ShowMessage(warning);
    // "-ss": the shipped element table replaces the user's, saved with the settings at close.
    if (m_commandLine.resetElements) fileGroup.ResetElementTable();
  } catch (const std::exception& e) {
    model::ShowMessage(e.what());
  }
  // The settings brought the recent files: the File menu names them from the start.
  UpdateRecentFileMenu();
  WriteNmrReferenceWhenMissing(model::UserFolder());
  // The bead pseudo-elements take their colours once the element table is read.
  dpd::applyBeadElements();
  viewGroup.applyDisplayCheckStates();
  // The choice of the Language items as the last close saved it; without one the language
  // follows what the start was given.
  if (const std::optional<int> saved = fileio::savedLanguage())
    mainwindow::windowState().langNo = *saved;
  WriteDebugLog("LocaleID:" + std::to_string(localeId));
  WriteDebugLog("langNo " + std::to_string(mainwindow::windowState().langNo));
  model::Language = DecideLanguage(mainwindow::windowState().langNo, localeId);
  ui::app().SetLanguage(model::Language);
  fileGroup.CheckDuplicateElements();
  try {
    // A factor that is no number falls back to the shipped default rather than stopping start-up.
    model::BondFactor = model::StrToFloatDot(editGroup.Connect->Text());
  } catch (const std::exception&) {
    model::BondFactor = 1.15;
  }
  model::AllocAtomArrays();
  model::AllocBondArrays();
  // The view frame the axis triad and the unrotated coordinates start from.
  model::ResetViewFrame();
  item("undoEdit").SetEnabled(false);
  item("Redo").SetEnabled(false);
  // The window starts with the default molecule, so drawing works at once; nothing is modified
  // yet, so nothing is asked. A molecule the store holds already (a program that made one
  // before its window) stays.
  if (model::Store().AtomCount == 0) (void)NewMolecule();
  // The Center item and the centring of the store are one setting.
  model::Store().CentreAtOrigin = item("Center").Checked();
  FillElementCombo();
  FillGroupCombo();
  // The group buttons' first group: Repl has a group to put in from the start.
  editGroup.selectGroupEntry("-CH3");
  RefreshAtomList();
  WriteDebugLog("getdir " + model::WorkDir);

  // How far this desktop's frame and fonts make the window differ from its designed 804x591;
  // the spectrum and NMR windows take a share of it off their plots.
  fhdiff = Height() - 591;
  wdiff = Width() - 804;
  WriteDebugLog("FormMain_size " + std::to_string(Width()) + ":" + std::to_string(Height()) +
                " fhdiff,wdiff " + std::to_string(fhdiff) + " " + std::to_string(wdiff));
  // The equatorial cyclohexyl group replaced the plain one: an old copy would still be offered.
  if (model::FileExists(appPath + "-cyclohexyl(eq).xjy") &&
      model::FileExists(appPath + "-cyclohexyl.xjy")) {
    std::error_code ec;
    fs::remove(appPath + "-cyclohexyl.xjy", ec);
  }
  // A batch run needs no window to look at: it is kept small until the run ends.
  if (!model::BatchMode.empty()) SetBounds(Left(), Top(), 100, 100);
  if (!model::FileExists(appPath + "sentrel")) item("N3Dview").SetEnabled(false);
  // The job-manager items follow whether the job manager is shipped beside us.
  const bool jobManager = model::FileExists(appPath + "dowmark");
  item("jobmanager").SetEnabled(jobManager);
  item("runMopacJM").SetEnabled(jobManager);
  item("RunWithJM").SetEnabled(jobManager);
  if (jobManager) {
    item("runMopacJM").SetChecked(qm::mopac::RunMopacWithJM != 0);
  } else {
    item("runMopacJM").SetChecked(false);
    item("RunWithJM").SetChecked(false);
    qm::mopac::RunMopacWithJM = 0;
  }
  SetColor(ui::RGB(166, 202, 240));
  if (ClientHeight() > 600) SetClientHeight(ClientHeight() - 100);
  if (ClientWidth() >= 850) SetClientWidth(ClientWidth() - 100);
  if (m_commandLine.makeShortcuts) {
    // Settings that cannot be written make the close set the failing status.
    (void)FormCloseQuery();
    ui::app().Terminate();
  }
}

void TFormMain::FormShow() {
  WriteDebugLog("FormShow " + std::to_string(Width()) + " " + std::to_string(Height()));
  WriteDebugLog("button " + std::to_string(editGroup.ChangeElm->Left()) + " " +
                std::to_string(crystalGroup.Button1->Top()));
  // The size follows the designed layout once, at the first showing: the layout has been
  // stretched to the window since, and a window shown again (after the crystal builder, which
  // hides it) would grow each time. The right-hand panel needs 1024x768 to show whole.
  if (model::BatchMode.empty() && !m_viewShown) {
    const int width = std::max(editGroup.ChangeElm->Left() * 201 / 100, 1024);
    SetBounds(Left(), Top(), width, width * 75 / 100);
  }
  // The box and the menu item are one setting, which the GAMESS writer reads.
  qmGroup.Check2->SetChecked(item("AllAtoms").Checked());
  qm::gamess::WriteAllAtoms = qmGroup.Check2->Checked();
  if (model::Language == "JP") toolGroup.switchCaptionsToJapanese();
  showKeywordTexts();
  qmGroup.UpdateStartMenuItems();
  m_viewShown = true;
  FormResize();
  // The first full redraw opens the file of the command line.
  RedrawMainView();
}

bool TFormMain::FormCloseQuery() {
  // The question is asked once: a close that comes again (the application ending after the
  // window) must not ask a second time nor save the settings twice.
  if (m_closeAgreed) return true;
  if (model::Store().MoleculeChanged > 0) {
    const int answer = ui::MessageDlg(model::GetMoleculeChangedPrompt(), ui::TMsgDlgType::Warning,
                                      ui::mbYesNoCancel);
    if (answer == ui::mrCancel) return false;
    // A cancelled or failed save keeps the window open, so the molecule is not lost.
    if (answer == ui::mrYes && !fileGroup.saveAsPrompt()) return false;
  }
  const std::string settings = model::workingSettingsFile();
  if (model::FileExists(settings)) {
    viewGroup.storeDisplayCheckStates();
    try {
      // Locked and merged like every other save: another instance closing at the same time
      // keeps its recent files and program paths.
      fileio::saveWorkingSettings(model::workingSettingsFile());
    } catch (const std::exception& e) {
      // The settings are lost: the program's status says so. A batch mode has nobody to
      // close a message box, so its message goes where its other messages go (standard
      // error) and the close goes on.
      fileio::BatchExitCode = 1;
      // The desktop-entry start ("-s") shows no window either.
      if (fileio::IsBatchModeWord(model::BatchMode) || m_commandLine.makeShortcuts)
        model::ShowMessage(e.what());
      else
        ui::ShowMessage(e.what());
    }
    std::error_code ec;
    for (const char* leftover :
         {"input_temp.mm", "input_temp1.mm", "errout0.mm", "errout1.mm", "errout2.mm"}) {
      fs::remove(fs::path(model::WorkDir) / leftover, ec);
    }
    model::SplitCurrentFile();
    // Only the work folders of this instance's ended runs: others may still be in use.
    RemoveEndedWorkFolders();
    RemoveScratchFolder(model::StackPath);
  }
  m_closeAgreed = true;
  return true;
}

}  // namespace mainwindow
