// The dialog "Create/Edit Cell" after "Create" on a small molecule, shown through the Qt
// binding on the display-free platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <cstdlib>

#include "mdtools/forms/form_create_expand_box.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "model/view_frame.h"
#include "ui/application.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"

namespace mdtools {
namespace {

// Clicks Create with two atoms in the store and no cell, then reads the upper x edge from the Qt
// widget itself, so both the form's arithmetic and the binding's transfer of the text are checked.
TEST(CreateExpandBoxGui, CreateShowsTheBoxAroundTheMolecule) {
  ui::qt::offscreenApplication();
  // The store is process-wide, so it is emptied and its arrays allocated before atoms are added.
  // With MDCellSet false the dialog starts without a cell.
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::ResetViewFrame();
  model::MDCellSet = false;
  // The larger x is 1.2, and the box edge expected below is 6.2000, which leaves 5 beyond the
  // outermost atom.
  model::addAtom("C", 6, 0, 0, 0);
  model::addAtom("O", 8, 1.2, 0, 0);
  {
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    auto& main = app.CreateForm<ui::Form>("FormMain", "Quorvalen");
    auto& form = app.CreateForm<TFormCreateExpandBox>();
    ui::qt::QtBinding binding(app);
    app.setDialogs(&dialogs);
    main.Show();
    form.Show();
    ASSERT_TRUE(form.ButtonCreate->userClick());
    QApplication::processEvents();
    QWidget* window = binding.windowOf(form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const auto* xhi = qobject_cast<QLineEdit*>(binding.widgetOf(*form.EditXhi));
    ASSERT_NE(xhi, nullptr);
    EXPECT_EQ(xhi->text().toStdString(), "6.2000");
    EXPECT_TRUE(xhi->isEnabled());
    if (const char* shot = std::getenv("QV_SCREENSHOT")) window->grab().save(shot);
  }
  model::ResetStore();
}

}  // namespace
}  // namespace mdtools
