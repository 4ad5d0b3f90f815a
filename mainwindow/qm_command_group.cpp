#include "mainwindow/qm_command_group.h"

#include <unistd.h>
#include <string>

#include "fileio/engine_table.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/form_main.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "remote/forms/form_submit_job.h"
#include "ui/ui.h"

namespace mainwindow {
namespace {

std::string upper(const std::string& text) {
  return model::UpperCase(text);
}

// The upper-cased file name of a program path without folder and extension.
std::string programName(const std::string& path) {
  return upper(model::GetBaseName(path));
}

}  // namespace

void QmCommandGroup::addMenus(ui::MenuHandlers& handlers) {
  // The four engine menus each carry a submission item; all open the one dialog.
  for (const char* name : {"JobSubmission1", "JobSubmission2", "JobSubmission3", "JobSubmission4"})
    handlers[name] = [this] { jobSubmissionClick(); };
}

void QmCommandGroup::UpdateStartMenuItems() {
  const bool jp = model::Language == "JP";
  auto exists = [](const std::string& path) { return !path.empty() && model::FileExists(path); };
  for (const fileio::EngineRow& engine : fileio::Engines().rows()) {
    for (const fileio::StartMenuItem& start : engine.startItems) {
      std::string& path = fileio::programPathInUse(start.programPathKey);
      // A path that is gone falls back to the engine shipped in the program folder, if any.
      if (!start.defaultProgram.empty() && !exists(path))
        path = model::AppPath + start.defaultProgram;
      ui::MenuItem& menuItem = m_main.item(start.itemName);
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
      for (const std::string& other : start.alsoEnabled) m_main.item(other).SetEnabled(enabled);
    }
  }
  m_main.item("jmol").SetEnabled(exists(model::JmolPath));
  m_main.item("Mercury").SetEnabled(exists(model::MercuryPath));
  m_main.item("MenuTutorial").SetVisible(jp);
}

void QmCommandGroup::jobSubmissionClick() {
  if (m_main.item("superview").Checked()) {
    ui::ShowMessage(ui::LangText("Cannot calculate", "重ね合わせ中は計算できません"));
    return;
  }
  if (auto* dialog = ui::app().form<remote::TFormSubmitJob>()) dialog->Show();
}

}  // namespace mainwindow
