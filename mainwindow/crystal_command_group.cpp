#include "mainwindow/crystal_command_group.h"

#include "crystal/builder/forms/form_crystal_builder.h"
#include "crystal/pointgroup/forms/form_point_group.h"
#include "ui/application.h"
#include "ui/menu_rows.h"
#include "ui/std_controls.h"

namespace mainwindow {

void CrystalCommandGroup::addMenus(ui::MenuHandlers& handlers) {
  handlers["CrystalBuilder"] = [] {
    auto* builder = ui::app().form<crystal::builder::TFormCrystalBuilder>();
    if (builder == nullptr) return;
    builder->ChangeMode(crystal::SOLID_MODE_CRYSTAL);
    builder->Show();
  };
  handlers["PGAnalysis"] = [] {
    if (auto* window = ui::app().form<crystal::pointgroup::TFormPointGroup>()) window->Show();
  };
}

}  // namespace mainwindow
