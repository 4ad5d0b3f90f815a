// The remote-job dialog through the Qt binding on the display-free platform: a SLURM profile
// with "Advance" ticked shows Slurm's buttons.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engines/md/lammps/forms/lammps_record.h"

#include "model/process_globals.h"
#include "remote/forms/form_llsubmit_setup.h"
#include "remote/forms/form_submit_job.h"
#include "remote/tool_run.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

// Both tests call this first, since Qt needs a QApplication before any widget is made.
QApplication& qtApp() {
  return ui::qt::offscreenApplication();
}

TEST(SubmitJobGui, ASlurmProfileWithAdvanceShowsSlurmsButtons) {
  qtApp();
  // The process id keeps test processes running side by side apart. A folder left by an earlier
  // process with the same id is cleared before use.
  const fs::path root = fs::temp_directory_path() / ("qv_remote_gui_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "prog");
  fs::create_directories(root / "work");
  // The leading 6 selects SLURM and the third field, 22, is the port. Binary mode writes the
  // closing "\r\n" as given.
  std::ofstream(root / "prog" / "quorva_server.ini", std::ios::binary)
      << "6 2 22 15 \"\" cluster login.hpc.example.org alice A1C9BDE52741F497 g09 \"\" \"\" \r\n";
  const std::string savedApp = model::AppPath;
  // Set before the dialog is created, so that the profile above is the one it finds. The path
  // carries its own closing slash.
  model::AppPath = (root / "prog").string() + "/";
  const std::string current = (root / "work" / "h2o").string();  // the main window's file
  {
    // The block ends the binding, the dialogs and the application, in that order, before the
    // program path is put back and the folder removed.
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    app.setDialogs(&dialogs);
    auto& form = app.CreateForm<remote::TFormSubmitJob>();
    form.FormLlsubmitSetup = &app.CreateForm<remote::TFormLlsubmitSetup>();
    // The lambda holds a reference, so the path is declared outside the block and outlives the
    // form.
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
    // The button keeps its one name for every queue, so the caption is what shows that SLURM was
    // recognised.
    EXPECT_EQ(bhosts->text().toStdString(), "sque");
    // isVisibleTo asks whether the button would show along with the window, so a button hidden by
    // the form itself is told apart from one whose window is not on screen.
    EXPECT_FALSE(binding.widgetOf(form.find<ui::Button>("bjobsl"))->isVisibleTo(window));
    EXPECT_TRUE(binding.widgetOf(form.find<ui::Button>("nodes"))->isVisibleTo(window));
    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // With QV_SCREENSHOT_DIR set the picture outlives the test. Otherwise it goes into the
    // temporary root and is removed with it.
    const char* keep = ::getenv("QV_SCREENSHOT_DIR");
    const fs::path png = (keep ? fs::path(keep) : root) / "submit_job.png";
    EXPECT_TRUE(shot.save(QString::fromStdString(png.string())));
    form.Close();
    // The scripted dialogs are declared after the application and so are destroyed before it.
    // Taking the pointer back here keeps the application from holding a dead one.
    app.setDialogs(nullptr);
  }
  model::AppPath = savedApp;
  fs::remove_all(root);
}

// A LAMMPS job sent with a click on "Send+Submit" to a host where nothing listens: the data file's
// input was written for it, yet the molecule's folder is left as it was and the terminal says
// why nothing went.
TEST(SubmitJobGui, ASendClickedToAnUnreachableHostLeavesTheFolderAsItWas) {
  qtApp();
  const fs::path root =
      fs::temp_directory_path() / ("qv_remote_gui_send_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "prog");
  fs::create_directories(root / "work");
  // The third field is a free port of this machine, so the login fails without any outside
  // network.
  std::ofstream(root / "prog" / "quorva_server.ini", std::ios::binary)
      << "3 2 " << remote::FreeLocalPort()
      << " 5 \"\" sge 127.0.0.1 alice A1C9BDE52741F497 lammps \"\" \"\" \r\n";
  auto put = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(root / "work" / name, std::ios::binary) << bytes;
  };
  put("box.pdb", "REMARK box\r\nEND\r\n");
  put("box.data", "LAMMPS data\n\n0 atoms\n");
  // A script from an earlier send. If the new send overwrites or drops it, the comparison of the
  // folder fails.
  put("quorva_script.txt", "#!/bin/sh\r\nearlier\r\n");
  // Maps each file name to its full bytes. Comparing two such maps finds added, removed and
  // changed files, and the order in which the directory is listed does not matter.
  auto folder = [&] {
    std::map<std::string, std::string> files;
    for (const auto& item : fs::directory_iterator(root / "work")) {
      std::ifstream in(item.path(), std::ios::binary);
      files[item.path().filename().string()] =
          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
  };
  // This is a reference to settings shared by the whole process, so a copy is kept and written
  // back after the block.
  auto& keywords = lammps::lammpsKeywords();
  const auto savedSettings = keywords.settings;
  keywords.settings.bSpecifyData = true;
  keywords.settings.strDataFile = (root / "work" / "box.data").string();
  const std::string savedApp = model::AppPath, savedUser = model::UserNameAscii;
  model::AppPath = (root / "prog").string() + "/";
  model::UserNameAscii = "alice";                              // the remote base folder
  std::string current = (root / "work" / "box.pdb").string();  // the main window's file
  // Taken after the three files are in place and before the dialog exists, so whatever the dialog
  // leaves behind counts as a difference.
  const auto before = folder();
  {
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    auto& form = app.CreateForm<remote::TFormSubmitJob>();
    form.FormLlsubmitSetup = &app.CreateForm<remote::TFormLlsubmitSetup>();
    form.windowFile = [&current] { return current; };
    // Writes a change of file back into the variable, so the check of the path after the send
    // would notice the main window being moved to another file.
    form.fileChanged = [&current](const std::string& path) { current = path; };
    ui::qt::QtBinding binding(app);
    // The binding brings Qt's own boxes; the test answers them in their place.
    app.setDialogs(&dialogs);
    form.Show();
    QWidget* send = binding.widgetOf(form.find<ui::Button>("sendsub"));
    ASSERT_NE(send, nullptr);
    // A click on a hidden or disabled button would start nothing, and the later checks would then
    // fail without showing why.
    ASSERT_TRUE(send->isVisible() && send->isEnabled());
    // Sends a real mouse event through Qt, where userClick in the test above acts on the form's
    // control directly.
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    QApplication::processEvents();
    EXPECT_FALSE(form.bSucceedSend);
    // Any message box counts as a failure here: the unreachable host is to be reported in the
    // terminal memo alone.
    for (const auto& m : dialogs.messages()) ADD_FAILURE() << m;
    const std::string memo = form.MemoTerminal->Text();
    // Shows that the send got as far as preparing box.in from box.pdb. Without this, an unchanged
    // folder could just mean that nothing had been written.
    EXPECT_NE(memo.find("put \"box.in_unix\" \"box.in\""), std::string::npos) << memo;
    EXPECT_NE(memo.find("Cannot learn the host key of 127.0.0.1"), std::string::npos) << memo;
    EXPECT_EQ(folder(), before);
    EXPECT_EQ(current, (root / "work" / "box.pdb").string());
    form.Close();
    app.setDialogs(nullptr);
  }
  keywords.settings = savedSettings;
  model::AppPath = savedApp;
  model::UserNameAscii = savedUser;
  fs::remove_all(root);
}

}  // namespace
