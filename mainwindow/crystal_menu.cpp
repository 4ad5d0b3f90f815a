// The crystal builder's entry in the main window: the Solid menu's "Crystal Builder" (the hidden
// "Debug" button switches the builder's debug mode with the panel's hidden fields).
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
}

}  // namespace mainwindow
