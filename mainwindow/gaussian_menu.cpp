// The Gaussian items of the main menu: keyword setup and import, the run, the output imports,
// FormChk, the log in the editor and the program path.
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/output_store.h"
#include "engines/qm/gamess/forms/gamess_listing_import.h"
#include "engines/qm/gaussian/forms/form_gaussian_setup.h"
#include "engines/qm/gaussian/forms/gaussian_animation_import.h"
#include "engines/qm/gaussian/forms/gaussian_link0_state.h"
#include "engines/qm/gaussian/forms/gaussian_output_import.h"
#include "engines/qm/gaussian/gaussian_animation.h"
#include "engines/qm/gaussian/gaussian_run.h"
#include "engines/qm/gaussian/gaussian_setup.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/recent_files.h"
#include "mainwindow/current_file.h"
#include "mainwindow/engine_setup.h"
#include "mainwindow/form_main.h"
#include "mainwindow/form_program_path.h"
#include "mainwindow/window_file.h"
#include "model/debug_log.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/redraw.h"
#include "model/run_time_text.h"
#include "model/store_symbols.h"
#include "model/undo_redo.h"
#include "model/user_folder.h"
#include "platform/process.h"
#include "ui/failure_box.h"
#include "ui/shown_failure.h"
#include "ui/ui.h"
#include "ui/working_folder.h"

namespace mainwindow {
namespace {

namespace g = qm::gaussian;

// "*.log*" also matches renamed copies such as job.log.1 or job.log2.
constexpr const char* kLogFilter = "LogFile(*.log)|*.log*|LogFile(*.out)|*.out*|All(*.*)|*.*";

bool extensionBegins(const char* prefix) {
  return model::LowerCase(model::CurrentExt).rfind(prefix, 0) == 0;
}

}  // namespace

void runGuarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& e) {
    ui::ShowFailure(e);
  }
}

namespace {

// The run goes on with the keyword text the dialog leaves.
qm::KeywordDialogResult showSetup() {
  std::string written = showEngineSetup("gaussian", model::CurrentFile);
  return {std::move(written), qm::KeywordText};
}

}  // namespace

void QmCommandGroup::addGaussianMenus(ui::MenuHandlers& handlers) {
  const auto importFile = [this](bool mustExist) {
    return chooseOutputToImport(mustExist, ".log");
  };
  // Every import ends with the keyword memos showing the output's texts.
  const auto animation = [this, importFile](int mode) {
    const std::string file = importFile(true);
    if (!file.empty()) runGuarded([&] { g::impGaussAnimeC(mode, file); });
    m_main.showKeywordTexts();
  };
  const auto orbitalsBy = [this, importFile](const std::function<int(const std::string&)>& import) {
    const std::string file = importFile(true);
    if (file.empty()) return;
    model::AddRecentFile(file);
    runGuarded([&] { (void)import(file); });
    m_main.showKeywordTexts();
  };
  const auto orbitals = [orbitalsBy](const char* kind) {
    orbitalsBy([kind](const std::string& file) { return g::impLogMOC(kind, file); });
  };
  const auto frequencies = [this, importFile] {
    const std::string file = importFile(false);
    if (!file.empty()) runGuarded([&] { (void)g::ImportGaussianFrequencies(file); });
    m_main.showKeywordTexts();
  };
  // Each import sits in the engine's own menu and under File > Import: both names, one command.
  for (const char* name : {"impGaussAnime", "importGaussAnime"})
    handlers[name] = [animation] { animation(0); };
  for (const char* name : {"impGaussConv", "importGaussConv"})
    // Mode 1 animates the optimisation steps (IRC, ModRedundant scans), mode 0 the structures.
    handlers[name] = [animation] { animation(1); };
  for (const char* name : {"impGaussMO", "importGaussMO"})
    handlers[name] = [orbitals] { orbitals("Gaussian MO Plot"); };
  for (const char* name : {"impGamessMO", "importGamessMO"})
    // The GAMESS listing is looked for as a Gaussian output is, under the same dialog.
    handlers[name] = [orbitalsBy] {
      orbitalsBy([](const std::string& file) {
        return qm::importOrbitalListing(qm::gamess::importGamessOrbitals, file);
      });
    };
  for (const char* name : {"Archive", "importGaussArchive"})
    handlers[name] = [orbitals] { orbitals("Gaussian Archive"); };
  for (const char* name : {"impGaussFreq", "importGaussFreq"}) handlers[name] = frequencies;

  handlers["gaussParam"] = [this] {
    (void)showSetup();
    m_main.showKeywordTexts();
  };
  handlers["impgausspar"] = [this] { importGaussianKeywordsClick(); };
  handlers["gaussRun"] = [this] {
    const qm::RunHost host = engineRunHost();
    runGuarded([&] {
      const g::GaussianRunStart start =
          g::StartGaussian(model::CurrentFile, host, showSetup, g::GaussianChkFile);
      // The next run, the remote job and Save As go on from the Link 0 lines this one read.
      if (start.link0) g::keepGaussianLink0(*start.link0);
      if (!start.failure.empty()) ui::ShowMessage(start.failure);
      ui::EnterWorkingFolder(start.workFolder);
    });
    m_main.showKeywordTexts();
  };
  handlers["gaussLog"] = [this] { editGaussianLogClick(); };
  handlers["formChk"] = [this] { formChkClick(); };
  handlers["gaussProgLoc"] = [this] {
    auto* dialog = ui::app().form<TFormProgramPath>();
    if (!dialog) return;
    // The path dialog takes its file filter from its hidden label.
    dialog->Label1->SetCaption("*.exe|*.exe|All(*.*)|*.*");
    (void)EditProgramPath(*dialog, "Gaussian Program Path", model::GaussianPath,
                          [this] { UpdateStartMenuItems(); });
  };
}

std::string QmCommandGroup::chooseOutputToImport(bool mustExist, const std::string& extension) {
  if (model::Store().MoleculeChanged > 0) {
    const int answer = ui::MessageDlg(model::GetMoleculeChangedPrompt(), ui::TMsgDlgType::Warning,
                                      ui::mbYesNoCancel);
    // Only No goes on to the import, which replaces the molecule; Yes saves and leaves the
    // import for another try.
    if (answer == ui::mrYes) (void)m_main.fileGroup.saveAsPrompt();
    if (answer != ui::mrNo) return {};
  }
  const std::string file = chooseLog(extension);
  if (!file.empty() && mustExist && !model::FileExists(file)) {
    ui::ShowMessage(file + " not found");
    return {};
  }
  return file;
}

qm::RunHost QmCommandGroup::runEnvironment() {
  qm::RunHost host;
  host.keywordText = qm::KeywordText;
  host.batchMode = !model::BatchMode.empty();
  host.japanese = model::Language == "JP";
  host.moleculeEdited = [] { return model::Store().MoleculeChanged > 0; };
  // What a save before the run would write, without the cell-corner and dipole-arrow atoms.
  host.runElements = [] {
    std::vector<int> elements;
    const int atoms = model::moleculeAtomCount();
    elements.reserve(static_cast<std::size_t>(atoms > 0 ? atoms : 0));
    for (int i = 1; i <= atoms; ++i) elements.push_back(model::Store().AtomElement[i]);
    return elements;
  };
  host.userName = model::UserName;
  host.appPath = model::AppPath;
  host.queueFolder = model::UserFolder();
  host.computerName = model::ComputerName;
  host.platformId = model::PlatformId;
  host.programPaths = model::ProgramPathsInUse;
  // The command line gives the mode's arguments from entry 1 on; entry 0 is kept for callers
  // that put "-y" there.
  host.saveAsked = model::UpperCase(model::BatchArgs[0]) == "-Y" ||
                   model::UpperCase(model::BatchArgs[1]) == "-Y";
  return host;
}

qm::RunHost QmCommandGroup::engineRunHost() {
  qm::RunHost host = runEnvironment();
  host.showProgramNotFound = ShowProgramNotFound;
  host.superimposeOn = [this] { return m_main.item("superview").Checked(); };
  host.saveChangedMolecule = [this](const std::string& proposed) {
    return saveBeforeRun(proposed);
  };
  host.saveInputAs = [this](const std::string& proposed) { return saveAsProposing(proposed); };
  host.runWithJM = m_main.item("RunWithJM").Checked();
  host.noteWorkFolder = NoteWorkFolder;
  return host;
}

// The engine reads the molecule from a file, so a changed molecule is saved before a run.
std::optional<std::string> QmCommandGroup::saveBeforeRun(const std::string& proposed) {
  if (ui::MessageDlg(model::GetMoleculeChangedPrompt(), ui::TMsgDlgType::Warning, ui::mbYesNo) !=
      ui::mrYes)
    return std::nullopt;
  return saveAsProposing(proposed);
}

std::optional<std::string> QmCommandGroup::saveAsProposing(const std::string& proposed) {
  // Save As makes the file it wrote the current one.
  if (!m_main.fileGroup.saveAsPrompt(proposed)) return std::nullopt;
  return model::CurrentFile;
}

void renameCurrentFileFor(const std::string& formatId) {
  if (const std::optional<std::string> renamed =
          fileio::PathWithFormatExtension(formatId, model::CurrentFile))
    setCurrentFile(*renamed);
}

std::string adoptWrittenInput(const std::string& written) {
  if (!written.empty()) setCurrentFile(written);
  return written;
}

std::string QmCommandGroup::chooseInputToImport(const std::string& extension,
                                                const std::string& filter,
                                                const std::string& missingPrefix,
                                                const std::string& missingSuffix) {
  m_main.fileGroup.OpenDialog1->SetInitialDir(model::CurrentFolder);
  m_main.fileGroup.OpenDialog1->SetFileName(model::CurrentBaseName + extension);
  m_main.fileGroup.OpenDialog1->SetFilter(filter);
  m_main.fileGroup.OpenDialog1->SetFilterIndex(1);
  if (!m_main.fileGroup.OpenDialog1->Execute()) return {};
  const std::string file = m_main.fileGroup.OpenDialog1->FileName();
  if (!model::FileExists(file)) {
    ui::ShowMessage(missingPrefix + file + missingSuffix);
    return {};
  }
  return file;
}

void QmCommandGroup::importGaussianKeywordsClick() {
  const std::string file = chooseInputToImport(".gjf", "*.gjf|*.gjf|*.com|*.com|All(*.*)|*.*");
  if (file.empty()) return;
  runGuarded([&] {
    // The whole input is read first: a bad charge line changes nothing.
    const g::GaussianKeywordImport k = g::importGaussianKeywords(file);
    model::RemoveDipoleArrow();
    qm::KeywordText = k.keywordText;
    qm::TailText = k.tail;
    if (!k.title.empty()) model::Store().MolTitle = k.title;
    model::Store().MolCharge = k.charge;
    model::MolMultiplicity = k.multiplicity;
    renameCurrentFileFor("gaussian-input");
    m_main.showKeywordTexts();
    model::Redraw();
  });
}

std::string QmCommandGroup::chooseLog(const std::string& proposedExtension) {
  m_main.fileGroup.OpenDialog1->SetInitialDir(model::CurrentFolder);
  // A current log or output file is proposed itself; otherwise the molecule's name with the
  // engine's extension. Filter 1 is .log, 2 is .out.
  m_main.fileGroup.OpenDialog1->SetFileName(extensionBegins("log") || extensionBegins("out")
                                                ? model::CurrentFileName
                                                : model::CurrentBaseName + proposedExtension);
  m_main.fileGroup.OpenDialog1->SetFilter(kLogFilter);
  m_main.fileGroup.OpenDialog1->SetFilterIndex(extensionBegins("log")        ? 1
                                               : extensionBegins("out")      ? 2
                                               : proposedExtension == ".log" ? 1
                                                                             : 2);
  return m_main.fileGroup.OpenDialog1->Execute() ? m_main.fileGroup.OpenDialog1->FileName()
                                                 : std::string();
}

void QmCommandGroup::editGaussianLogClick() {
  editLogFile(".log");
}

void QmCommandGroup::editLogFile(const std::string& proposedExtension) {
  const std::string file = chooseLog(proposedExtension);
  if (file.empty()) return;
  if (!model::FileExists(file)) {
    ui::ShowMessage(file + " not found");
    return;
  }
  runGuarded([&] {
    // Notepad shows LF-only line ends as one long line: it gets a CR LF copy in the scratch
    // folder.
    if (model::EditorPath == "notepad" && model::GetLineEndKind(file) == 10) {
      const std::string copy = model::StackPath + model::PathDelim + "quorva_temp2.out";
      model::CopyFileCrlf(file, copy);
      model::OpenInEditor(copy, model::EditorPath);
    } else {
      std::error_code ignored;  // there is usually none to remove
      std::filesystem::remove(model::CurrentFolder + model::PathDelim + "quorva_temp.out", ignored);
      model::OpenInEditor(file, model::EditorPath);
    }
  });
}

void QmCommandGroup::formChkClick() {
  if (m_main.item("impGamessAnime").Checked()) return;
  m_main.fileGroup.OpenDialog1->SetInitialDir(model::CurrentFolder);
  m_main.fileGroup.OpenDialog1->SetFileName(model::CurrentBaseName + ".chk");
  m_main.fileGroup.OpenDialog1->SetFilter("Chk File(*.chk)|*.chk|All(*.*)|*.*");
  m_main.fileGroup.OpenDialog1->SetFilterIndex(1);
  if (!m_main.fileGroup.OpenDialog1->Execute()) return;
  const std::string chk = m_main.fileGroup.OpenDialog1->FileName();
  if (!model::FileExists(chk)) {
    ui::ShowMessage(chk + " is not found");
    return;
  }
  // A double quote in the name would end the quoted argument early.
  if (chk.find('"') != std::string::npos) {
    ui::ShowMessage("invalid(" + chk + ")");
    return;
  }
  std::string folder, name, base, ext;
  model::SplitDirName(chk, folder, name);
  model::SplitBaseExt(name, base, ext);
  model::CurrentFile = folder + model::PathDelim + base + "." + model::CurrentExt;
  model::SplitCurrentFile();
  model::Redraw();
  std::string gaussianFolder, program;
  model::SplitDirName(model::GaussianPath, gaussianFolder, program);
  // formchk is shipped beside the Gaussian program.
  const std::string command = gaussianFolder + model::PathDelim + "formchk \"" + chk + "\"";
  model::WriteDebugLog(command);
  ui::ShowingFailure<platform::StartError>([&command] { model::ExecAndWait(command, 0, 0); });
  model::CurrentFile = chk;
  model::SplitCurrentFile();
  // The formatted checkpoint is looked for as <name>.fch beside the checkpoint.
  model::OpenInEditor(folder + model::PathDelim + base + ".fch", model::EditorPath);
}

}  // namespace mainwindow
