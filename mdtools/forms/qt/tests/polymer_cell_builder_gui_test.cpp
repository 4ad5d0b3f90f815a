// The dialog "Polymer Cell Builder" with two polymers listed and the derived z edge, shown
// through the Qt binding on the display-free platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mdtools/forms/form_add_polymer.h"
#include "mdtools/forms/form_copolymer_builders.h"
#include "mdtools/forms/form_homo_polymer_builder.h"
#include "mdtools/forms/form_kestrovans.h"
#include "mdtools/forms/form_polymer_cell_builder.h"
#include "mdtools/forms/form_polymer_setting.h"
#include "model/molecule_store.h"
#include "model/tests/temp_dir.h"
#include "ui/application.h"
#include "ui/list_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

// Puts the input in place first, as polymer files in a temporary folder or atoms in the molecule
// store, then creates the forms in a ui::Application, binds them to Qt and asks the binding for
// the window or widget behind a form or control. Pending Qt events are processed before the
// windows are inspected. Each test keeps the application and the binding in an inner block, so
// both are gone before the temporary folder is removed.
TEST(PolymerCellBuilderGui, ShowsTwoPolymersAndTheDerivedLength) {
  ui::qt::offscreenApplication();
  fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
  model::testing::TempDir dir;
  fileio::PolymerFolder = dir.file("zpq");
  fs::create_directories(fileio::PolymerFolder);
  // Climbs five levels from the test data folder to reach the tools tree, so the number of
  // parent_path calls depends on how deep that folder lies.
  const fs::path tools = fs::path(QV_TEST_DATA_DIR)
                             .parent_path()
                             .parent_path()
                             .parent_path()
                             .parent_path()
                             .parent_path() /
                         "tools/polymer/tests/data";
  // The contents are copied unchanged and just the name and extension differ. Both files are
  // needed, because the loop below selects entries 0 and 1.
  fs::copy_file(tools / "propylene.xjo", dir.file("zpq/PP.zpq"));
  fs::copy_file(tools / "ethylene.xjo", dir.file("zpq/PE.zpq"));
  {
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    auto& main = app.CreateForm<ui::Form>("FormMain", "Quorvalen");
    auto& form = app.CreateForm<TFormPolymerCellBuilder>();
    ui::qt::QtBinding binding(app);
    app.setDialogs(&dialogs);
    main.Show();
    form.Show();
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(form.ListBoxPolymerAvailable->userSelect(i));
      form.EditNumber->SetText(i == 0 ? "10" : "20");
      ASSERT_TRUE(form.find<ui::Button>("ButtonAdd").userClick());
    }
    QApplication::processEvents();
    QWidget* window = binding.windowOf(form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(form.ListViewPolymerUsed->ItemCount(), 2);
    // qobject_cast gives null for a widget of another class, so the null check below also proves
    // that the edit is shown as a QLineEdit.
    const auto* z = qobject_cast<QLineEdit*>(binding.widgetOf(*form.EditZAxisLength));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->text().toStdString(), form.EditZAxisLength->Text());
    // The comparison above would also pass if form and widget both held "-", so this check makes
    // sure a length was really derived.
    EXPECT_NE(z->text().toStdString(), "-");
    EXPECT_FALSE(z->isEnabled());
    if (const char* shot = std::getenv("QV_SCREENSHOT")) window->grab().save(shot);
  }
}

// The other polymer dialogs, each shown once; QV_SCREENSHOT_DIR keeps a picture of each.
TEST(PolymerDialogsGui, EachDialogShows) {
  ui::qt::offscreenApplication();
  model::testing::TempDir dir;
  fileio::MonomerFolder = dir.file("xjo");
  fs::create_directories(fileio::MonomerFolder);
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::addAtom("A", 201, 0, 0, 0);
  model::addAtom("B", 202, 3, 0, 0);
  {
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    auto& main = app.CreateForm<ui::Form>("FormMain", "Quorvalen");
    std::vector<ui::Form*> forms = {
        &app.CreateForm<TFormHomoPolymerBuilder>(),   &app.CreateForm<TFormBlockPolymerBuilder>(),
        &app.CreateForm<TFormRandomPolymerBuilder>(), &app.CreateForm<TFormAddPolymer>(),
        &app.CreateForm<TFormPolymerSetting>(),       &app.CreateForm<TFormRegisterMonomer>()};
    auto& map = app.CreateForm<TFormKestrovans>();
    ui::qt::QtBinding binding(app);
    app.setDialogs(&dialogs);
    main.Show();
    // The map is opened by Setup and joins the list after the Show loop, so the visibility check
    // below proves that Setup itself shows it.
    map.Setup();
    for (ui::Form* form : forms) form->Show();
    forms.push_back(&map);
    QApplication::processEvents();
    for (ui::Form* form : forms) {
      SCOPED_TRACE(form->Name());
      QWidget* window = binding.windowOf(*form);
      // ends the test at the first form without a window, since the lines below dereference the
      // pointer; the trace above names that form.
      ASSERT_NE(window, nullptr);
      EXPECT_TRUE(window->isVisible());
      if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        window->grab().save(
            QString::fromStdString(std::string(shots) + "/" + form->Name() + ".png"));
    }
  }
  model::ResetStore();
}

}  // namespace
}  // namespace mdtools
