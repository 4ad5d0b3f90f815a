// The remote-job dialog through the Qt binding on the display-free platform: a SLURM profile
// with "Advance" ticked shows Slurm's buttons.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <filesystem>
#include <fstream>

#include "model/process_globals.h"
#include "remote/forms/form_llsubmit_setup.h"
#include "remote/forms/form_submit_job.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

QApplication& qtApp() {
  return ui::qt::offscreenApplication();
}

TEST(SubmitJobGui, ASlurmProfileWithAdvanceShowsSlurmsButtons) {
  qtApp();
  const fs::path root = fs::temp_directory_path() / ("qv_remote_gui_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "prog");
  fs::create_directories(root / "work");
  std::ofstream(root / "prog" / "quorva_server.ini", std::ios::binary)
      << "6 2 22 15 \"\" cluster login.hpc.example.org alice A1C9BDE52741F497 g09 \"\" \"\" \r\n";
  const std::string savedApp = model::AppPath;
  model::AppPath = (root / "prog").string() + "/";
  const std::string current = (root / "work" / "h2o").string();  // the main window's file
  {
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    app.setDialogs(&dialogs);
    auto& form = app.CreateForm<remote::TFormSubmitJob>();
    form.FormLlsubmitSetup = &app.CreateForm<remote::TFormLlsubmitSetup>();
    form.windowFile = [&current] { return current; };
    ui::qt::QtBinding binding(app);
    form.Show();
    form.advCheck->userClick();
    QWidget* window = binding.windowOf(form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), "Submit Job");
    auto* bhosts =
        qobject_cast<QAbstractButton*>(binding.widgetOf(form.find<ui::Button>("bhosts")));
    ASSERT_NE(bhosts, nullptr);
    EXPECT_EQ(bhosts->text().toStdString(), "sque");
    EXPECT_FALSE(binding.widgetOf(form.find<ui::Button>("bjobsl"))->isVisibleTo(window));
    EXPECT_TRUE(binding.widgetOf(form.find<ui::Button>("nodes"))->isVisibleTo(window));
    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    const char* keep = ::getenv("QV_SCREENSHOT_DIR");
    const fs::path png = (keep ? fs::path(keep) : root) / "submit_job.png";
    EXPECT_TRUE(shot.save(QString::fromStdString(png.string())));
    form.Close();
    app.setDialogs(nullptr);
  }
  model::AppPath = savedApp;
  fs::remove_all(root);
}

}  // namespace
