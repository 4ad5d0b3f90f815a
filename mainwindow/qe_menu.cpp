// The main window's Quantum ESPRESSO items: the keyword dialog, the run and the output file.
#include "engines/solid/forms/form_kpath.h"
#include "engines/solid/forms/form_qe_keywords.h"
#include "engines/solid/qe.h"
#include "engines/solid/qe_run.h"
#include "mainwindow/form_main.h"
#include "ui/ui.h"

namespace mainwindow {

void TFormMain::addQEMenus(ui::MenuHandlers& handlers) {
  // The dialog is made after the main window, so it is looked up when used.
  const auto dialog = []() -> solid::TFormQEKeywords* {
    auto* form = ui::app().form<solid::TFormQEKeywords>();
    if (form && !form->FormKPath) form->FormKPath = ui::app().form<solid::TFormKPath>();
    return form;
  };
  solid::QEStartHooks& hooks = solid::qeStartHooks();
  hooks.setupAndStart = [dialog] {
    if (auto* form = dialog()) form->SetupAndStartQE();
  };
  hooks.superimposeOn = [this] { return item("superview").Checked(); };
  hooks.askYesNo = [](const std::string& text) {
    return ui::MessageDlg(text, ui::TMsgDlgType::Warning, ui::mbYesNo) == ui::mrYes;
  };
  hooks.askYesCancel = [](const std::string& text) {
    return ui::MessageDlg(text, ui::TMsgDlgType::Warning, ui::mbYes | ui::mbCancel) == ui::mrYes;
  };
  hooks.saveAs = [this] { return saveAsPrompt(); };
  hooks.runWithJM = [this] { return item("RunWithJM").Checked(); };
  handlers["QEParam"] = [dialog] {
    if (auto* form = dialog()) form->Setup();
  };
  handlers["QERun"] = [] { runGuarded([] { solid::TQE::Start(); }); };
  handlers["QELog"] = [this] {
    EditOutputFile(".pwout", "PWscf Output File(*.pwout)|*.pwout*|All(*.*)|*.*");
  };
}

}  // namespace mainwindow
