// The editing dialogs through the Qt binding on the display-free platform: Copy Group and
// the three-button question of Partially Delete.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "mainwindow/form_copy_group.h"
#include "mainwindow/form_msg_dlg.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/std_controls.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

// Collects the texts of a window's line edits, push buttons and labels into one flat list, which
// the test below uses to check two forms in turn. Each form is shown, looked up through the
// binding as a real widget, compared by title and texts, saved as a picture and closed. The list
// does not say which widget held a text, so a match proves only that one of them did.
QStringList texts(QWidget& window) {
  QStringList shown;
  for (QLineEdit* edit : window.findChildren<QLineEdit*>()) shown << edit->text();
  for (QPushButton* button : window.findChildren<QPushButton*>()) shown << button->text();
  for (QLabel* label : window.findChildren<QLabel*>()) shown << label->text();
  return shown;
}

TEST(EditDialogsGui, CopyGroupAndTheDeleteQuestionShow) {
  ui::qt::offscreenApplication();
  // QV_SHOT_DIR keeps the pictures for a look.
  const char* kept = std::getenv("QV_SHOT_DIR");
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const fs::path shots =
      kept ? fs::path(kept)
           : fs::temp_directory_path() / ("qv_edit_dialogs_" + std::to_string(::getpid()));
  fs::create_directories(shots);
  {
    ui::Application app;
    auto& copy = app.CreateForm<mainwindow::TFormCopyGroup>();
    auto& box = app.CreateForm<mainwindow::TFormMsgDlg>();
    // Declared after the application, so it is destroyed first, while the forms it was bound to
    // still exist.
    ui::qt::QtBinding binding(app);
    copy.Show();
    QWidget* copyWindow = binding.windowOf(copy);
    ASSERT_NE(copyWindow, nullptr);
    EXPECT_EQ(copyWindow->windowTitle().toStdString(), "Copy Group");
    const QStringList copyTexts = texts(*copyWindow);
    // The match is on whole strings: "2" is not satisfied by an entry such as "2.0".
    for (const char* text : {"5.0", "2", "1", "OK", "Cancel", "Difference", "Number", "X"})
      EXPECT_TRUE(copyTexts.contains(text)) << text;
    const QImage copyShot = copyWindow->grab().toImage();
    EXPECT_FALSE(copyShot.isNull());
    EXPECT_TRUE(copyShot.save(QString::fromStdString((shots / "copy_group.png").string())));
    copy.Close();

    // The box as the partial delete fills it before it goes modal.
    box.SetCaption("Selection");
    box.Label1->SetCaption("Delete or Leave?");
    box.Button1->SetCaption("Delete");
    box.Button2->SetCaption("Leave");
    box.Button3->SetCaption("Cancel");
    // Shown without a modal loop, so the test carries on without a button being pressed.
    box.Show();
    QWidget* boxWindow = binding.windowOf(box);
    ASSERT_NE(boxWindow, nullptr);
    EXPECT_EQ(boxWindow->windowTitle().toStdString(), "Selection");
    const QStringList boxTexts = texts(*boxWindow);
    for (const char* text : {"Delete or Leave?", "Delete", "Leave", "Cancel"})
      EXPECT_TRUE(boxTexts.contains(text)) << text;
    const QImage boxShot = boxWindow->grab().toImage();
    EXPECT_FALSE(boxShot.isNull());
    EXPECT_TRUE(boxShot.save(QString::fromStdString((shots / "delete_or_leave.png").string())));
    box.Close();
  }
  // Deletes only the temporary folder; one named by QV_SHOT_DIR stays.
  if (!kept) fs::remove_all(shots);
}

}  // namespace
