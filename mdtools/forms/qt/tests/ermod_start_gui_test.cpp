// The dialog "Setup Energy Representation" with its three systems chosen, shown through the
// Qt binding on the display-free platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

#include <cstdlib>

#include "mdtools/forms/form_gro_ermod_start.h"
#include "mdtools/forms/form_gro_ermod_start_option.h"
#include "mdtools/forms/form_gro_free_energy_er.h"
#include "registry/registry.h"
#include "ui/application.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"

namespace mdtools {
namespace {

TEST(ErmodStartGui, ShowsTheChosenSystemsAndEnablesStart) {
  ui::qt::offscreenApplication();
  registry::installRegistry();  // the windows ask the format table what a file is
  ui::Application app;
  ui::ScriptedDialogs dialogs;
  auto& main = app.CreateForm<ui::Form>("FormMain", "Quorvalen");
  auto& form = app.CreateForm<TFormGroERmodStart>();
  ui::qt::QtBinding binding(app);
  app.setDialogs(&dialogs);
  main.Show();
  form.strDirnameSln = "/home/user/runs/etohaq_gmx_tmp";
  form.strSummarySln = "number of species : 2\r\nnumber of molecules : 1 500\r\nensemble : NPT";
  form.strDirnameSlv = "/home/user/runs/h2o_gmx_tmp";
  form.strSummarySlv = "number of species : 1\r\nnumber of molecules : 500\r\nensemble : NPT";
  form.strFilenameSlt = "/home/user/runs/etoh.gro";
  form.strSummarySlt = form.GetSoluteSummary();
  form.UpdateView();
  form.Show();
  QApplication::processEvents();
  QWidget* window = binding.windowOf(form);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  const auto* start = qobject_cast<QPushButton*>(binding.widgetOf(*form.ButtonStart));
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->isEnabled());
  EXPECT_FALSE(binding.widgetOf(*form.ButtonSetTestData)->isVisible());
  if (const char* shot = std::getenv("QV_SCREENSHOT")) window->grab().save(shot);
}

// The options and the result window, for a look at their layout (QV_SCREENSHOT names the
// set-up's picture; these go beside it).
TEST(ErmodStartGui, OptionsAndResultWindowsShow) {
  ui::qt::offscreenApplication();
  registry::installRegistry();  // the windows ask the format table what a file is
  ui::Application app;
  ui::ScriptedDialogs dialogs;
  auto& main = app.CreateForm<ui::Form>("FormMain", "Quorvalen");
  auto& options = app.CreateForm<TFormGroERmodStartOption>();
  auto& er = app.CreateForm<TFormGroFreeEnergyER>();
  ui::qt::QtBinding binding(app);
  app.setDialogs(&dialogs);
  main.Show();
  options.LoadErmodOptions(TERmodOption{});
  options.Show();
  er.ERmodEnergy.SolvEnergy = -8.2411;
  er.ERmodEnergy.ErrSolvEnergy = 0.3547;
  er.ERmodEnergy.SolvFreeEnergy = -4.55;
  er.ERmodEnergy.ErrSolvFreeEnergy = 0.123;
  er.bHasSolvEnergy = er.bHasSolvFreeEnergy = true;
  er.strDirnameWork = "/home/user/er run";
  er.ShowErmodEnergies();
  er.Show();
  QApplication::processEvents();
  for (ui::Form* form : {static_cast<ui::Form*>(&options), static_cast<ui::Form*>(&er)}) {
    QWidget* window = binding.windowOf(*form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    if (const char* shot = std::getenv("QV_SCREENSHOT"))
      window->grab().save(QString::fromStdString(std::string(shot) + "." + form->Name() + ".png"));
  }
}

}  // namespace
}  // namespace mdtools
