// The builder window over a stand-in main window, with the shipped element table in the
// fixture's program folder.
#pragma once

#include <filesystem>
#include <string>

#include "crystal/builder/forms/form_crystal_builder.h"
#include "crystal/builder/forms/form_crystal_view_setting.h"
#include "crystal/builder/forms/form_periodic_table.h"
#include "crystal/builder/forms/frame_asym.h"
#include "crystal/builder/forms/frame_crystal_wizard.h"
#include "crystal/builder/forms/frame_lattice.h"
#include "model/process_globals.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace crystal::builder::testing {

// Construction only prepares the program folder; no window exists until open() is called. A test
// can therefore set the language or write another element table first. The accessors that go
// through builder need open() to have run.
class BuilderFixture : public ui::testing::FormFixture {
 protected:
  BuilderFixture() {
    model::AppPath = program.path().string() + "/";
    std::filesystem::copy_file(QV_ELEMENT_FILE, program.file("atoms.xjx"));
  }
  ~BuilderFixture() override {
    // Both are process-wide, so a value left here would reach the next test in the same process.
    model::AppPath.clear();
    model::Language.clear();
  }

  // The stand-in main window, then the builder, opened as the main window opens it.
  void open() {
    main = &app->CreateForm<ui::Form>("FormMain", "Quorvalen");
    builder = &app->CreateForm<TFormCrystalBuilder>();
    // The settings window works on the builder's own model, view parameters and controller, so a
    // click there changes what crystal() returns.
    setting = &app->CreateForm<TFormCrystalViewSetting>(builder->m_Model, builder->m_ViewParam,
                                                        builder->m_ViewController);
    builder->FormCrystalViewSetting = setting;
    table = &app->CreateForm<TFormPeriodicTable>();
    // The atom step opens its element picker through this pointer.
    wizard().FrameAsym->FormPeriodicTable = table;
    // The main window is shown first because showing the builder hides it, and tests check both
    // states.
    main->Show();
    builder->ChangeMode(SOLID_MODE_CRYSTAL);
    builder->Show();
  }

  TFrameCrystalWizard& wizard() { return *builder->m_FrameCrystalWizard; }
  TFrameLattice& lattice() { return *wizard().FrameLattice; }
  model::TCrystal& crystal() { return builder->m_Model.m_Crystal; }
  ui::MenuItem& item(const std::string& name) { return builder->find<ui::MenuItem>(name); }
  std::string data(const std::string& name) const {
    return std::string(QV_CRYSTAL_DATA) + "/" + name;
  }

  // These four stay null until open() fills them.
  ui::Form* main = nullptr;
  TFormCrystalBuilder* builder = nullptr;
  TFormCrystalViewSetting* setting = nullptr;
  TFormPeriodicTable* table = nullptr;
};

}  // namespace crystal::builder::testing
