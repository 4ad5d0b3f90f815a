// The interface builder's Repeat page with the preview of the built cell, and the command
// dialog, shown through the Qt binding on the display-free platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <cstdlib>

#include "mdtools/forms/form_interface_builder.h"
#include "mdtools/forms/form_issue_cygwin_command.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"

// Fontconfig keeps its caches until the process ends; that is not ours to mend.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace mdtools {
namespace {

TEST(InterfaceBuilderGui, RepeatPageShowsThePreview) {
  ui::qt::offscreenApplication();
  model::ResetStore();
  const std::string savedApp = model::AppPath;
  model::AppPath = QV_PROGRAM_DIR "/";
  {
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    auto& main = app.CreateForm<ui::Form>("FormMain", "Quorvalen");
    auto& form = app.CreateForm<TFormInterfaceBuilder>();
    ui::qt::QtBinding binding(app);
    app.setDialogs(&dialogs);
    main.Show();
    form.Show();
    const char* lattice[2][6] = {{"10.0000", "12.0000", "8.0000", "90.0000", "90.0000", "90.0000"},
                                 {"10.0000", "12.0000", "6.0000", "90.0000", "90.0000", "90.0000"}};
    for (std::size_t c = 0; c < 2; ++c)
      for (std::size_t k = 0; k < 6; ++k) form.EditLattice[c][k]->SetText(lattice[c][k]);
    EXPECT_EQ(form.directionImage(), "c1.png");
    ASSERT_TRUE(form.ButtonNext->userClick());
    ASSERT_TRUE(form.ButtonNext->userClick());
    ASSERT_TRUE(form.EditNumber[0][0]->userSetText("2"));
    QApplication::processEvents();
    QWidget* window = binding.windowOf(form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const auto* a = qobject_cast<QLineEdit*>(binding.widgetOf(*form.EditBuilt[0]));
    const auto* c = qobject_cast<QLineEdit*>(binding.widgetOf(*form.EditBuilt[2]));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(a->text().toStdString(), "20.0000");
    EXPECT_EQ(c->text().toStdString(), "20.0000");
    EXPECT_TRUE(a->isVisible());
    if (const char* shot = std::getenv("QV_SCREENSHOT")) window->grab().save(shot);
    // The direction page with its picture.
    ASSERT_TRUE(form.ButtonPrevious->userClick());
    QApplication::processEvents();
    if (const char* shot = std::getenv("QV_SCREENSHOT2")) window->grab().save(shot);
    auto& command = app.CreateForm<TFormIssueCygwinCommand>();
    command.Prepare(TIssueCygwinCommandType::IssueCygwinCommandTypeBabelSmiles);
    command.Show();
    QApplication::processEvents();
    QWidget* commandWindow = binding.windowOf(command);
    ASSERT_NE(commandWindow, nullptr);
    EXPECT_TRUE(commandWindow->isVisible());
    if (const char* shot = std::getenv("QV_SCREENSHOT3")) commandWindow->grab().save(shot);
  }
  model::AppPath = savedApp;
  model::ResetStore();
}

}  // namespace
}  // namespace mdtools
