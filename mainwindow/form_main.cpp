#include "mainwindow/form_main.h"
#include "engines/md/cell/forms/main_cell.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess/forms/gamess_input_door.h"
#include "engines/qm/gaussian/forms/gaussian_link0_state.h"
#include "engines/qm/mopac/forms/form_mopac_setup.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/shown_file_io.h"
#include "mainwindow/ermod_menu.h"
#include "mainwindow/menu_prerequisites.h"
#include "mainwindow/polymer_menu.h"
#include "model/user_folder.h"
#include "mainwindow/window_file.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engines/md/cell/md_cell.h"
#include "engines/md/dpd/dpd_cell.h"
#include "engines/md/dpd/forms/dpd_cell_commit.h"
#include "engines/md/forcefield/forms/form_md_cell_builder.h"
#include "engines/md/gromacs/forms/gromacs_import.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/gamess/gamess_input_writer.h"
#include "engines/qm/gaussian/gaussian_run.h"
#include "engines/qm/mopac/mopac_run.h"
#include "fileio/animation_source.h"
#include "fileio/central_io.h"
#include "fileio/engine_table.h"
#include "fileio/format_registry.h"
#include "fileio/hooks.h"
#include "fileio/settings_file.h"
#include "mainwindow/animation/forms/form_animation.h"
#include "mainwindow/conformer_menu.h"
#include "mainwindow/current_file.h"
#include "mainwindow/file_commands.h"
#include "mainwindow/help_menu.h"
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
#include "platform/desktop.h"
#include "platform/system_info.h"
#include "remote/forms/form_submit_job.h"
#include "ui/events.h"
#include "ui/tool_bar.h"
#include "ui/ui.h"
#include "ui/working_folder.h"

namespace fs = std::filesystem;
using model::WriteDebugLog;

namespace mainwindow {
namespace {

std::string upper(const std::string& text) {
  return model::UpperCase(text);
}

// The upper-cased file name of a program path without folder and extension.
std::string programName(const std::string& path) {
  return upper(model::GetBaseName(path));
}

// The Japanese captions of the menus and the hints of the edit panel's buttons.
struct JapaneseText {
  const char* name;
  const char* text;
};
constexpr JapaneseText kJapaneseCaptions[] = {
    {"File0", "ファイル(&F)"},
    {"MenuEdit1", "編集1(&E)"},
    {"MenuEdit2", "編集2& "},
    {"draw", "表示(&V)"},
    {"MenuQM1", "QM1(&Q)"},
    {"MenuQM2", "QM2& "},
    {"MenuMD", "MD(&M)"},
    {"MenuSolid", "固体(&S)"},
    {"Others2", "その他& "},
    {"Help", "ヘルプ(&H)"},
    {"Openfile", "開く(&O)"},
    {"exitApp", "終了(&X)"},
    {"Savefile", "上書き保存(&S)"},
    {"ShowSaveFile", "名前を付けて保存(&A)"},
    {"undoEdit", "元に戻す(&U)"},
    {"Mopac6", "(1)MOPAC6実行(&6) "},
    {"OldQuorvalen", "旧Quorvalen& "},
    {"ConformerSearch", "配座探索(Vorlune)& "},
    {"runMopacJM", "ジョブマネージャで実行& "},
    {"RunWithJM", "ジョブマネージャで実行& "},
    {"jobmanager", "ジョブマネージャ起動& "},
    {"setPath", "パスの設定& "},
    {"mutFile", "oms(mut)ファイル編集& "},
    {"MenuTutorial", "チュートリアル(&T)"},
};
constexpr JapaneseText kJapaneseHints[] = {
    {"AddButton", "原子追加"},   {"ButtonDelAtom", "原子削除"}, {"Combo1", "部品選択"},
    {"partsAdd", "部品置換"},    {"ChangeElm", "元素変更"},     {"AtomCombo", "元素選択"},
    {"Csp3", "-CH3選択"},        {"Csp2", "-C2H3選択"},         {"C6H6", "-C6H5選択"},
    {"ToolButton3", "結合付加"}, {"ToolButton4", "結合削除"},   {"ToolButton5", "水素付加"},
    {"ToolButton6", "クリーン"}, {"text1Button", "拡大・縮小"}, {"text2Button", "拡大・縮小"},
};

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
// Made after the atom list, so that ChangeElm shows above the list where the panel puts it.
// Behind Open and Save the edit buttons, in the order of the panel: the atom buttons, the
// group buttons, then the bond, clean and hydrogen buttons, whose hints say what their short
// captions mean. The widths fit the captions, so that the bar stays under the view.
const ui::Row kToolRows[] = {
    {Kind::Button, "ChangeElm", "", {400, 8, 57, 22}, "Chg", {}, ui::kShowHint, -1, "Change Element"},
    {Kind::ToolBar, "ToolBar1"},
    {Kind::ToolButton, "ToolButton1", "ToolBar1", {0, 0, 36, 22}, "Open", {}, ui::kShowHint, -1, "Open"},
    {Kind::ToolButton, "ToolButton2", "ToolBar1", {0, 0, 36, 22}, "Save", {}, ui::kShowHint, -1, "Save"},
    {Kind::ToolButton, "AddButton", "ToolBar1", {0, 0, 30, 22}, "Add", {}, ui::kShowHint, -1, "Add Atom"},
    {Kind::ToolButton, "ButtonDelAtom", "ToolBar1", {0, 0, 30, 22}, "Del", {}, ui::kShowHint, -1, "Delete Atom"},
    {Kind::ToolButton, "partsAdd", "ToolBar1", {0, 0, 34, 22}, "Repl", {}, ui::kShowHint, -1, "Replace Group"},
    {Kind::ToolButton, "Csp3", "ToolBar1", {0, 0, 36, 22}, "-CH3", {}, ui::kShowHint, -1, "Select -CH3 group"},
    {Kind::ToolButton, "Csp2", "ToolBar1", {0, 0, 42, 22}, "-C2H3", {}, ui::kShowHint, -1, "Select -C2H3 Group"},
    {Kind::ToolButton, "C6H6", "ToolBar1", {0, 0, 42, 22}, "-C6H5", {}, ui::kShowHint, -1, "Select -C6H5 Group"},
    {Kind::ToolButton, "ToolButton3", "ToolBar1", {0, 0, 42, 22}, "+Bond", {}, ui::kShowHint, -1, "Add Bond"},
    {Kind::ToolButton, "ToolButton4", "ToolBar1", {0, 0, 42, 22}, "-Bond", {}, ui::kShowHint, -1, "Delete Bond"},
    {Kind::ToolButton, "ToolButton6", "ToolBar1", {0, 0, 38, 22}, "Clean", {}, ui::kShowHint, -1, "Clean"},
    {Kind::ToolButton, "ToolButton5", "ToolBar1", {0, 0, 26, 22}, "+H", {}, ui::kShowHint, -1, "Add Hydrogen"},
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

void TFormMain::CreateMDCellClick() {
  // Made on first use: each showing resets it, so nothing is lost by making it late.
  auto* builder = ui::app().form<forcefield::TFormMDCellBuilder>();
  if (!builder) builder = &ui::app().CreateForm<forcefield::TFormMDCellBuilder>();
  builder->SetCurrentFile(model::CurrentFile);
  builder->ShowModal();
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
  MainMenu1 = &add<ui::MainMenu>("MainMenu1");
  SetMenu(MainMenu1);
  ui::Build(*this, kRows);
  QV_BIND(Text1), QV_BIND(Text2), QV_BIND(debug), QV_BIND(Connect), QV_BIND(inputdat);
  QV_BIND(Check2), QV_BIND(Button1), QV_BIND(Slider1), QV_BIND(Slider2), QV_BIND(Slider3);
  QV_BIND(OpenDialog1), QV_BIND(SaveDialog1);
  buildView();
  buildPanel();
  buildToolBar();
  addGestureAndMouse();
  buildMenu();
  // The keyword texts have one owner, the engine library: the memos show them after every
  // read and hand every edit back.
  // Typing in them changes the molecule's input: the next open asks to save. Showing the
  // engine's own text again changes nothing.
  ui::OnChange(*this, {"Text1"}, [this] {
    if (Text1->Text() == qm::KeywordText) return;
    qm::KeywordText = Text1->Text();
    model::Store().MoleculeChanged = 1;
  });
  ui::OnChange(*this, {"Text2"}, [this] {
    if (Text2->Text() == qm::TailText) return;
    qm::TailText = Text2->Text();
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
  m_logHandler =
      model::debugLogHandlers().add([this](const std::string& line) { debug->Lines().Add(line); });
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

void TFormMain::buildToolBar() {
  ui::Build(*this, kToolRows);
  QV_BIND(ChangeElm), QV_BIND(ToolBar1), QV_BIND(ToolButton1), QV_BIND(ToolButton2);
  int width = 0;
  for (const ui::Control* button : ToolBar1->children()) width += button->Width();
  // The view's panel keeps the top of the window; the bar sits under it (FormResize).
  ToolBar1->SetAlign(ui::TAlign::None);
  ToolBar1->SetBounds(0, 451, width, 26);
  ui::OnClick(*this, "ChangeElm", [this] { ChangeElmClick(); });
  ui::OnClick(*this, "ToolButton1", [this] { ToolButton1Click(); });
  ui::OnClick(*this, "ToolButton2", [this] { ToolButton2Click(); });
  ui::OnClick(*this, "AddButton", [this] { AddButtonClick(); });
  ui::OnClick(*this, "ButtonDelAtom", [this] { ButtonDelAtomClick(); });
  ui::OnClick(*this, "partsAdd", [this] { partsAddClick(); });
  ui::OnClick(*this, "Csp3", [this] { Csp3Click(); });
  ui::OnClick(*this, "Csp2", [this] { Csp2Click(); });
  ui::OnClick(*this, "C6H6", [this] { C6H6Click(); });
  ui::OnClick(*this, "ToolButton3", [this] { ToolButton3Click(); });
  ui::OnClick(*this, "ToolButton4", [this] { ToolButton4Click(); });
  ui::OnClick(*this, "ToolButton6", [this] { ToolButton6Click(); });
  ui::OnClick(*this, "ToolButton5", [this] { ToolButton5Click(); });
}

void TFormMain::showKeywordTexts() {
  // A batch run writes the engine's input from the texts themselves, and no one looks at the
  // memos: a title of megabytes laid out there would hold the run for minutes.
  if (!model::BatchMode.empty()) return;
  if (Text1->Text() != qm::KeywordText) Text1->SetText(qm::KeywordText);
  if (Text2->Text() != qm::TailText) Text2->SetText(qm::TailText);
}

void TFormMain::buildMenu() {
  ui::MenuHandlers handlers;
  handlers["exitApp"] = [this] { Close(); };
  handlers["Locale"] = [this] { languageClick(0, "Changed to Locale."); };
  handlers["Japanese"] = [this] { languageClick(1, "Changed to Japanese."); };
  handlers["English"] = [this] { languageClick(2, "Changed to English."); };
  handlers["saveMyprof"] = [this] { saveMyprofClick(); };
  handlers["loadMyprof"] = [this] { loadMyprofClick(); };
  handlers["initMyprof"] = [this] { initMyprofClick(); };
  handlers["Savefile"] = [this] { (void)saveUnderCurrentName(); };
  handlers["ShowSaveFile"] = [this] { (void)saveAsPrompt(); };
  handlers["makeshortcut"] = [this] {
    if (ui::MessageDlg("Create Shortcut?", ui::TMsgDlgType::Warning, ui::mbYesNo) == ui::mrYes) {
      createShortcuts();
    }
  };
  handlers["AboutQuorvalen"] = [this] { aboutClick(); };
  // The page is made from the element file at build time and shipped in the program folder.
  handlers["PeriodicTable"] = [] {
    const std::string page = model::AppPath + "PeriodicTable.html";
    if (!model::FileExists(page)) {
      ui::ShowMessage(page + " not found");
      return;
    }
    runGuarded([&page] { platform::shellOpen(page); });
  };
  addHelpMenuHandlers(handlers);
  handlers["impQEAnimation"] = [this] { impQEAnimationClick(); };
  handlers["impQEAnimationMD"] = [this] { impQEAnimationMDClick(); };
  for (const char* name : {"MenuPackPBC_None", "MenuPackPBC_Atom", "MenuPackPBC_Mol"}) {
    handlers[name] = [this, n = std::string(name)] { packPbcClick(n); };
  }
  // The molecule stays attached to the structure file and its folder, not to the run's output.
  handlers["ImportGRO"] = [] {
    runGuarded([] {
      const std::string structure = model::CurrentFile;
      if (!gromacs::ImportGRO(structure).empty())
        ui::EnterWorkingFolder(model::ExtractFilePath(structure));
    });
  };
  handlers["ImportTRR"] = [] {
    runGuarded([] {
      const std::string structure = model::CurrentFile;
      const gromacs::TrrImport imported = gromacs::ImportTRR(structure);
      if (!imported.failure.empty()) ui::ShowMessage(imported.failure);
      if (!imported.gro.empty()) ui::EnterWorkingFolder(model::ExtractFilePath(structure));
    });
  };
  addViewMenuHandlers(handlers);
  addEditMenuHandlers(handlers);
  addAtomBondMenuHandlers(handlers);
  addHydrogenMenuHandlers(handlers);
  addPartialMenuHandlers(handlers);
  addGroupMenuHandlers(handlers);
  // The four engine menus each carry a submission item; all open the one dialog.
  for (const char* name : {"JobSubmission1", "JobSubmission2", "JobSubmission3", "JobSubmission4"})
    handlers[name] = [this] { jobSubmissionClick(); };
  addGaussianMenus(handlers);
  addOrbitalPlotMenus(handlers);
  handlers["CreateMDCell"] = [] { CreateMDCellClick(); };
  addMopacMenus(handlers);
  addCndosMenus(handlers);
  addGromacsMenus(handlers);
  addLammpsMenus(handlers);
  addAmberMenus(handlers);
  addNWChemMenus(handlers);
  addSuperimposeMenus(handlers);
  addGamessMenus(handlers);
  addCrystalMenus(handlers);
  addPointGroupMenus(handlers);
  addSterimolMenus(handlers);
  addConformerMenus(handlers);
  addCellToolMenus(handlers);
  addPolymerMenus(*this, handlers);
  addErmodMenus(*this, handlers);
  addMDAnalysisMenus(handlers);
  addFreeEnergyBarMenus(handlers);
  addFileMenus(handlers);
  addToolMenus(handlers);
  addQEMenus(handlers);
  addSpectrumMenus(handlers);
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
  ui::BuildMenu(*MainMenu1, MainMenuRows(), finishing);
  packPbcClick("");
}

void TFormMain::jobSubmissionClick() {
  if (item("superview").Checked()) {
    ui::ShowMessage(ui::LangText("Cannot calculate", "重ね合わせ中は計算できません"));
    return;
  }
  if (auto* dialog = ui::app().form<remote::TFormSubmitJob>()) dialog->Show();
}

void TFormMain::FormCreate() {
  debug->Lines().Clear();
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
      createShortcuts(true);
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
  if (!m_commandLine.file.empty()) inputdat->SetText(m_commandLine.file);
  for (std::size_t i = 0; i < m_options.args.size(); ++i) {
    WriteDebugLog("param" + std::to_string(i + 1) + " " + m_options.args[i]);
  }

  SetBounds(33, 40, Width(), Height());
  PanOffsetX = PanOffsetY = 0;
  CopyIfMissing(appPath + "ferrunel/atoms_default.nano", appPath + "ferrunel/atoms.nano");
  // Zoom (shown as position/100), atom size (position/max) and bond width in pixels; the
  // settings read next may move them.
  Slider1->SetRange(0, 300);
  Slider1->SetPosition(100);
  Slider2->SetRange(0, 100);
  Slider2->SetPosition(25);
  Slider3->SetRange(1, 20);
  Slider3->SetPosition(10);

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
    if (m_commandLine.resetElements) ResetElementTable();
  } catch (const std::exception& e) {
    model::ShowMessage(e.what());
  }
  // The settings brought the recent files: the File menu names them from the start.
  UpdateRecentFileMenu();
  WriteNmrReferenceWhenMissing(model::UserFolder());
  // The bead pseudo-elements take their colours once the element table is read.
  dpd::applyBeadElements();
  applyDisplayCheckStates();
  // The choice of the Language items as the last close saved it; without one the language
  // follows what the start was given.
  if (const std::optional<int> saved = fileio::savedLanguage())
    mainwindow::windowState().langNo = *saved;
  WriteDebugLog("LocaleID:" + std::to_string(localeId));
  WriteDebugLog("langNo " + std::to_string(mainwindow::windowState().langNo));
  model::Language = DecideLanguage(mainwindow::windowState().langNo, localeId);
  ui::app().SetLanguage(model::Language);
  CheckDuplicateElements();
  try {
    // A factor that is no number falls back to the shipped default rather than stopping start-up.
    model::BondFactor = model::StrToFloatDot(Connect->Text());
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
  selectGroupEntry("-CH3");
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
  WriteDebugLog("button " + std::to_string(ChangeElm->Left()) + " " +
                std::to_string(Button1->Top()));
  // The size follows the designed layout once, at the first showing: the layout has been
  // stretched to the window since, and a window shown again (after the crystal builder, which
  // hides it) would grow each time. The right-hand panel needs 1024x768 to show whole.
  if (model::BatchMode.empty() && !m_viewShown) {
    const int width = std::max(ChangeElm->Left() * 201 / 100, 1024);
    SetBounds(Left(), Top(), width, width * 75 / 100);
  }
  // The box and the menu item are one setting, which the GAMESS writer reads.
  Check2->SetChecked(item("AllAtoms").Checked());
  qm::gamess::WriteAllAtoms = Check2->Checked();
  if (model::Language == "JP") switchCaptionsToJapanese();
  showKeywordTexts();
  UpdateStartMenuItems();
  m_viewShown = true;
  FormResize();
  // The first full redraw opens the file of the command line.
  RedrawMainView();
}

void TFormMain::switchCaptionsToJapanese() {
  for (const auto& entry : kJapaneseCaptions) item(entry.name).SetCaption(entry.text);
  for (const auto& entry : kJapaneseHints) find<ui::Control>(entry.name).SetHint(entry.text);
}

void TFormMain::handOffCommandLineFile() {
  if (inputdat->Text().empty() || inputdat->Text() == "inputEND") return;
  const std::string path = inputdat->Text();
  // Cleared before the open, so that a redraw during the read does not open the file again.
  inputdat->SetText("inputEND");
  if (!openAsCurrentFile(path) && fileio::IsBatchModeWord(model::BatchMode)) {
    // The caller of a batch mode (a batch file, the job manager) reads status 0 as a run
    // done; a file that could not be read has had none. It closes as a batch run does.
    fileio::BatchExitCode = 1;
    if (fileio::hooks().endProgram)
      fileio::hooks().endProgram(1);
    else
      ui::app().Terminate();
    return;
  }
  // A file named on the command line that is not there leaves nothing to work on; the caller
  // learns of it from the status as well as from the message.
  if (!model::FileExists(model::CurrentFile)) {
    fileio::BatchExitCode = 1;
    ui::app().Terminate();
  }
}

bool TFormMain::saveAsPrompt() {
  return saveAsPrompt(model::CurrentFile);
}

bool TFormMain::saveAsPrompt(const std::string& proposed) {
  std::string folder, name;
  model::SplitDirName(proposed, folder, name);
  // While the animation window shows an SD file, the shown record's stem is proposed, with
  // the current file's extension so that the proposal names a format.
  if (auto* animation = ui::app().form<animation::TFormAnimation>();
      animation && animation->Visible() && fileio::animationSource().LabelProg == "SDF") {
    if (const std::string stem = animation->sdffn(); !stem.empty())
      name = stem + model::ExtractFileExt(name);
  }
  SaveDialog1->SetInitialDir(folder);
  SaveDialog1->SetFileName(name);
  SaveDialog1->SetFilter(fileio::Formats().saveFilter());
  // The proposal keeps the opened file's format: its entry is the one shown.
  std::string ext = model::ExtractFileExt(name);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  SaveDialog1->SetFilterIndex(SaveFilterIndex(ext));
  fileio::SaveAsDone = false;
  if (!SaveDialog1->Execute()) return false;
  const std::string chosen = SaveDialog1->FileName();
  // The dialog itself does not ask (its own question could not be scripted, nor answered in
  // the user's language): an existing file, the one just opened included, is replaced only
  // on Yes.
  if (model::FileExists(chosen) &&
      ui::MessageDlg(chosen + ui::LangText(" already exists.\nDo you want to replace it?",
                                           " は既に存在します。\n置き換えますか?"),
                     ui::TMsgDlgType::Warning, ui::mbYesNo) != ui::mrYes)
    return false;
  fileio::SaveAsDone = fileio::saveFile(chosen);
  if (fileio::SaveAsDone) {
    setCurrentFile(chosen);
    // The header names the file, and a format's writer may have renumbered or retitled it.
    RefreshAtomList();
    RedrawMainView();
  }
  return fileio::SaveAsDone;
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
    if (answer == ui::mrYes && !saveAsPrompt()) return false;
  }
  const std::string settings = model::workingSettingsFile();
  if (model::FileExists(settings)) {
    storeDisplayCheckStates();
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

void TFormMain::UpdateStartMenuItems() {
  const bool jp = model::Language == "JP";
  auto exists = [](const std::string& path) { return !path.empty() && model::FileExists(path); };
  for (const fileio::EngineRow& engine : fileio::Engines().rows()) {
    for (const fileio::StartMenuItem& start : engine.startItems) {
      std::string& path = fileio::programPathInUse(start.programPathKey);
      // A path that is gone falls back to the engine shipped in the program folder, if any.
      if (!start.defaultProgram.empty() && !exists(path))
        path = model::AppPath + start.defaultProgram;
      ui::MenuItem& menuItem = item(start.itemName);
      bool enabled = exists(path);
      if (enabled) {
        const std::string name = programName(path);
        // The caption names the program actually set, so the user sees which one will run.
        menuItem.SetCaption(jp ? start.number + name + " 実行& " : "Start " + start.number + name);
        if (start.needsExecutable) {
          // A batch file stands for a set-up the front end cannot start; a program can.
          const std::string ext = upper(model::GetExtension(path));
          enabled = ext == "EXE" || (ext != "BAT" && ::access(path.c_str(), X_OK) == 0);
        }
      }
      menuItem.SetEnabled(enabled);
      for (const std::string& other : start.alsoEnabled) item(other).SetEnabled(enabled);
    }
  }
  item("jmol").SetEnabled(exists(model::JmolPath));
  item("Mercury").SetEnabled(exists(model::MercuryPath));
  item("MenuTutorial").SetVisible(jp);
}

void TFormMain::EditOutputFile(const std::string& suffix, const std::string& filter) {
  model::SplitCurrentFile();
  OpenDialog1->SetInitialDir(model::CurrentFolder);
  OpenDialog1->SetFileName(model::CurrentBaseName + suffix);
  OpenDialog1->SetFilter(filter);
  OpenDialog1->SetFilterIndex(1);
  if (!OpenDialog1->Execute()) return;
  const std::string path = OpenDialog1->FileName();
  if (model::FileExists(path)) {
    model::OpenInEditor(path, model::EditorPath);
  } else {
    ui::ShowMessage("ERROR:" + path + " not found");
  }
}

void TFormMain::CheckDuplicateElements() {
  for (int i = 0; i < model::nel; ++i) {
    // Two rows with one symbol leave a file's atoms ambiguous; the user is told, so that the
    // element file can be mended.
    for (int j = i + 1; j < model::nel; ++j) {
      if (!model::ElementSymbol[i].empty() &&
          upper(model::ElementSymbol[i]) == upper(model::ElementSymbol[j])) {
        // The line of the later entry, where the file that gave it is known.
        const fileio::ElementTableSource& source = fileio::elementTableSource();
        const std::string where = !source.file.empty() && j < source.entries
                                      ? "\n" + source.file + ":" + std::to_string(j + 2)
                                      : std::string();
        ui::ShowMessage(upper(model::ElementSymbol[i]) + "\nalready defined" + where);
      }
    }
  }
}

namespace {

// The shipped settings as this version made them: "atoms_new.xjx", which the program folder's
// "atoms.xjx" is a copy of where the installation has not replaced it.
std::string shippedElementFile() {
  const std::string fresh = model::AppPath + "atoms_new.xjx";
  return model::FileExists(fresh) ? fresh : model::AppPath + "atoms.xjx";
}

}  // namespace

// The shipped table replaces the user's; only the settings line and the element rows are
// read back, the other settings stay as the user had them.
void TFormMain::ResetElementTable() {
  fileio::loadParam(shippedElementFile(), fileio::LoadElementTable);
  UpdateStartMenuItems();
}

// The captions are set once at start, so the choice is only stored and takes effect on restart.
void TFormMain::languageClick(int langNo, const char* message) {
  mainwindow::windowState().langNo = langNo;
  // Saved with the settings at close, for the next start to decide by.
  fileio::chooseLanguage(langNo);
  ui::ShowMessage(std::string(message) + "\nPlease restart Quorvalen.");
}

namespace {

// My Profile is the user's, as the working settings are: it lies beside them.
std::string profileFile() {
  return (fs::path(model::workingSettingsFile()).parent_path() / "quorva_myprof.xjx").string();
}

}  // namespace

void TFormMain::saveMyprofClick() {
  const std::string profile = profileFile();
  if (model::FileExists(profile) &&
      ui::MessageDlg("overwrite profile OK?", ui::TMsgDlgType::Warning, ui::mbYesNo) != ui::mrYes) {
    return;
  }
  try {
    fileio::saveParam(profile);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormMain::loadMyprofClick() {
  try {
    fileio::loadParam(profileFile(), fileio::LoadAll);
    fileio::saveWorkingSettings(model::workingSettingsFile());
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  UpdateStartMenuItems();
}

void TFormMain::initMyprofClick() {
  try {
    // Back to the shipped settings, but the recent-file list is the user's and is kept.
    fileio::loadParam(shippedElementFile(), fileio::LoadAllButRecentFiles);
    fileio::saveWorkingSettings(model::workingSettingsFile());
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  UpdateStartMenuItems();
}

void TFormMain::createShortcuts(bool rethrow) {
  try {
    platform::createShortcuts(mainwindow::desktopShortcut(model::AppPath));
  } catch (const std::exception& e) {
    if (rethrow) throw;
    ui::ShowMessage(std::string("ERROR: ") + e.what());
  }
}

void TFormMain::aboutClick() {
  ui::MessageBox(
      Caption() + "\n\nMolecular modelling with outside quantum-chemistry and MD engines.",
      "About");
}

void TFormMain::packPbcClick(const std::string& name) {
  // An empty name only passes the menu's choice on, as at start-up.
  if (!name.empty()) {
    if (item(name).Checked()) return;
    for (const char* other : {"MenuPackPBC_None", "MenuPackPBC_Atom", "MenuPackPBC_Mol"}) {
      item(other).SetChecked(name == other);
    }
  }
  // The cell's wrapping reads the choice when the view draws.
  md::packMode = item("MenuPackPBC_Atom").Checked()  ? md::PackMode::Atom
                 : item("MenuPackPBC_Mol").Checked() ? md::PackMode::Molecule
                                                     : md::PackMode::None;
  if (!name.empty()) RedrawMainView();
}

}  // namespace mainwindow
