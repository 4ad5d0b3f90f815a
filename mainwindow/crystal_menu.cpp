// The crystal builder's entries in the main window: the Solid menu's "Crystal Builder" and
// the hidden "Debug" button.
#include "crystal/builder/forms/form_crystal_builder.h"
#include "mainwindow/form_main.h"
#include "ui/application.h"
#include "ui/menu_rows.h"
#include "ui/std_controls.h"

namespace mainwindow {

void TFormMain::addCrystalMenus(ui::MenuHandlers& handlers) {
  handlers["CrystalBuilder"] = [] {
    auto* builder = ui::app().form<crystal::builder::TFormCrystalBuilder>();
    if (builder == nullptr) return;
    builder->ChangeMode(crystal::SOLID_MODE_CRYSTAL);
    builder->Show();
  };
  Button1->OnClick = [this](ui::Component&) {
    m_crystalDebug = !m_crystalDebug;
    if (auto* builder = ui::app().form<crystal::builder::TFormCrystalBuilder>())
      builder->DebugMode(m_crystalDebug);
  };
}

}  // namespace mainwindow
