#include "mainwindow/file_command_group.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "fileio/animation_source.h"
#include "fileio/central_io.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/hooks.h"
#include "fileio/settings_file.h"
#include "mainwindow/animation/forms/form_animation.h"
#include "mainwindow/current_file.h"
#include "mainwindow/file_commands.h"
#include "mainwindow/form_main.h"
#include "mainwindow/startup.h"
#include "mainwindow/window_file.h"
#include "model/element_table.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/run_time_text.h"
#include "model/user_folder.h"
#include "platform/desktop.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace mainwindow {

void FileCommandGroup::addMenus(ui::MenuHandlers& handlers) {
  handlers["exitApp"] = [this] { m_main.Close(); };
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
  addFileMenus(handlers);
}

void FileCommandGroup::handOffCommandLineFile() {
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

bool FileCommandGroup::saveAsPrompt() {
  return saveAsPrompt(model::CurrentFile);
}

bool FileCommandGroup::saveAsPrompt(const std::string& proposed) {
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
    m_main.RefreshAtomList();
    m_main.RedrawMainView();
  }
  return fileio::SaveAsDone;
}

void FileCommandGroup::EditOutputFile(const std::string& suffix, const std::string& filter) {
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

void FileCommandGroup::CheckDuplicateElements() {
  for (int i = 0; i < model::nel; ++i) {
    // Two rows with one symbol leave a file's atoms ambiguous; the user is told, so that the
    // element file can be mended.
    for (int j = i + 1; j < model::nel; ++j) {
      if (!model::ElementSymbol[i].empty() &&
          model::UpperCase(model::ElementSymbol[i]) == model::UpperCase(model::ElementSymbol[j])) {
        // The line of the later entry, where the file that gave it is known.
        const fileio::ElementTableSource& source = fileio::elementTableSource();
        const std::string where = !source.file.empty() && j < source.entries
                                      ? "\n" + source.file + ":" + std::to_string(j + 2)
                                      : std::string();
        ui::ShowMessage(model::UpperCase(model::ElementSymbol[i]) + "\nalready defined" + where);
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
void FileCommandGroup::ResetElementTable() {
  fileio::loadParam(shippedElementFile(), fileio::LoadElementTable);
  m_main.qmGroup.UpdateStartMenuItems();
}

namespace {

// My Profile is the user's, as the working settings are: it lies beside them.
std::string profileFile() {
  return (fs::path(model::workingSettingsFile()).parent_path() / "quorva_myprof.xjx").string();
}

}  // namespace

void FileCommandGroup::saveMyprofClick() {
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

void FileCommandGroup::loadMyprofClick() {
  try {
    fileio::loadParam(profileFile(), fileio::LoadAll);
    fileio::saveWorkingSettings(model::workingSettingsFile());
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  m_main.qmGroup.UpdateStartMenuItems();
}

void FileCommandGroup::initMyprofClick() {
  try {
    // Back to the shipped settings, but the recent-file list is the user's and is kept.
    fileio::loadParam(shippedElementFile(), fileio::LoadAllButRecentFiles);
    fileio::saveWorkingSettings(model::workingSettingsFile());
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  m_main.qmGroup.UpdateStartMenuItems();
}

void FileCommandGroup::createShortcuts(bool rethrow) {
  try {
    platform::createShortcuts(mainwindow::desktopShortcut(model::AppPath));
  } catch (const std::exception& e) {
    if (rethrow) throw;
    ui::ShowMessage(std::string("ERROR: ") + e.what());
  }
}

}  // namespace mainwindow
