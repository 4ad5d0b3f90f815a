// The Amber items of the main menu: the two keyword dialogs, the runs and the imports.
#include <functional>
#include <optional>
#include <string>

#include "engines/md/amber/amber_run.h"
#include "engines/md/amber/amber_settings.h"
#include "engines/md/amber/forms/amber_import.h"
#include "engines/md/amber/forms/amber_record.h"
#include "engines/md/amber/forms/form_amber_keywords.h"
#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/ferrunel/forms/ferrunel_state.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "mainwindow/animation/frame_loaders.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/window_file.h"
#include "model/number_text.h"
#include "ui/ui.h"
#include "ui/working_folder.h"

namespace mainwindow {

void MdCommandGroup::addAmberMenus(ui::MenuHandlers& handlers) {
  amber::AmberHooks& hooks = amber::amberHooks();
  hooks.askYes = [](const std::string& text) {
    return ui::MessageDlg(text, ui::TMsgDlgType::Warning, ui::mbYes | ui::mbNo) == ui::mrYes;
  };
  hooks.structureShown = [this] {
    // The loaded structure carries no engine keywords: the boxes show none, and their change
    // handlers empty the texts behind them.
    m_main.qmGroup.Text1->SetText("");
    m_main.qmGroup.Text2->SetText("");
    m_main.RefreshAtomList();
  };
  // The player takes an Amber trajectory's frames from the stored trajectory the import
  // filled, like GROMACS's.
  animation::setFrameLoader("Amber", animation::LoadMdFrame);
  // The dialogs are made after the main window, so they are looked up when used.
  const auto show = [](auto* form) {
    if (form) form->Show();
  };
  handlers["KeywordsSetupLeap"] = [show] { show(ui::app().form<amber::TFormAmberLeapKeywords>()); };
  handlers["KeywordsSetupAmber"] = [this, show] {
    auto* form = ui::app().form<amber::TFormAmberKeywords>();
    if (form && !form->atomRange)
      form->atomRange = [this](int& start, int& stop) {
        return model::TryStrToInt(m_main.editGroup.no->Text(), start) &&
               model::TryStrToInt(m_main.editGroup.no_z->Text(), stop);
      };
    if (form) form->SetCurrentFile(model::CurrentFile);
    show(form);
  };
  // A file the run or import names for the molecule it showed becomes the window's file.
  const auto makeCurrent = [](const std::optional<std::string>& file) {
    if (!file) return;
    setCurrentFile(*file);
  };
  // A warning is shown when it comes, and the work goes on behind it.
  const auto warn = [](const std::string& text) { ui::ShowMessage(text); };
  handlers["LeapRun"] = [this, makeCurrent, warn] {
    runGuarded([&] {
      amber::AmberKeywords& k = amber::amberKeywords();
      const std::optional<std::string> crd =
          amber::TAmber::StartLeap(model::CurrentFile, k, mdRunContext());
      if (!crd) return;
      // The pair tLEaP built is shown as the Amber import shows one; a pair that cannot be
      // shown throws its error for the window to show.
      amber::TAmberImport::LoadAmberStructure(*crd, k.EditTopology, warn);
      makeCurrent(crd);
    });
  };
  handlers["SanderRun"] = [this] {
    runGuarded([this] {
      amber::TAmber::StartSander(model::CurrentFile, amber::amberKeywords(), mdRunContext());
    });
  };
  handlers["AmberRun"] = [this, warn] {
    runGuarded([&] {
      amber::TAmber::StartAmber(model::CurrentFile, amber::amberKeywords(), mdRunContext(), warn);
    });
  };
  // The keyword texts are kept for their "undo" before a structure replaces the molecule.
  const auto import = [](std::function<void()> command) {
    return [command] {
      qm::undotextStack();
      runGuarded(command);
    };
  };
  handlers["ImportAmbCrd"] = import([makeCurrent, warn] {
    makeCurrent(
        amber::TAmberImport::ImportAmberCrd(model::CurrentFile, amber::amberKeywords(), warn));
  });
  handlers["ImportRst"] = import([warn] {
    ui::EnterWorkingFolder(amber::TAmberImport::ImportAmberRestart(model::CurrentFile, warn));
  });
  handlers["ImportMdcrd"] = import([warn] {
    ui::EnterWorkingFolder(amber::TAmberImport::ImportAmberMdcrd(model::CurrentFile, warn));
  });
  // A check item: Ferrunel .cfg files are saved in the plain counted layout while it is on.
  handlers["SaveCfgPlain"] = [this] {
    ui::MenuItem& check = m_main.item("SaveCfgPlain");
    check.SetChecked(!check.Checked());
    ferrunel::SavePlainCfg = check.Checked();
  };
}

}  // namespace mainwindow
