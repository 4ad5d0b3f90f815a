// File > Superimpose through the real Qt binding on a fresh HOME, as a user drives it: a
// protein of two chains opened, added to the set on three picked atoms, laid over itself, and
// brought back (the window's Quit, and the menu's One Mol.); Save As then writes what it wrote
// before the view.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "mainwindow/form_main.h"
#include "mainwindow/qt/tests/fresh_home_window.h"
#include "mainwindow/superimpose/forms/form_superimpose.h"
#include "mainwindow/superimpose/superimpose_set.h"
#include "model/molecule_store.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/std_controls.h"

namespace fs = std::filesystem;

namespace {

using mainwindow::testing::actionFor;

class SuperimposeGui : public mainwindow::testing::FreshHomeWindow {
 protected:
  void SetUp() override {
    ui::qt::offscreenApplication();
    startIn("qv_superimpose_gui_");
    main->Show();
    window = binding->windowOf(*main);
    QApplication::processEvents();
  }
  void TearDown() override {
    superimpose::superimposeSet() = superimpose::SuperimposeSet{};
    FreshHomeWindow::TearDown();
  }

  void trigger(const std::string& menu, const std::string& name) {
    QAction* action = actionFor(window, main->item(menu).Caption(), main->item(name).Caption());
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
    QApplication::processEvents();
  }

  // Typed into the atom panel's field as the user picks an atom.
  void typeAtom(ui::Edit& field, const std::string& number) {
    auto* line = qobject_cast<QLineEdit*>(binding->widgetOf(field));
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, QString::fromStdString(number));
    QApplication::processEvents();
    ASSERT_EQ(field.Text(), number);
  }

  std::string saveAs(const std::string& name) {
    const fs::path target = root / "work" / name;
    fs::remove(target);
    dialogs.answerFile(target.string());
    trigger("File0", "ShowSaveFile");
    std::ifstream in(target, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  QWidget* window = nullptr;
};

TEST_F(SuperimposeGui, TheMoleculeBroughtBackFromTheViewKeepsItsChains) {
  const fs::path pdb = root / "work" / "two_chains.pdb";
  fs::copy_file(QV_CHAINS_PDB, pdb);
  dialogs.answerFile(pdb.string());
  trigger("File0", "Openfile");
  ASSERT_EQ(model::Store().AtomCount, 14);
  const std::string before = saveAs("before.pdb");
  ASSERT_NE(before.find("CB BLYS A   2A"), std::string::npos) << before;
  ASSERT_NE(before.find("HOH C 101"), std::string::npos) << before;

  auto& setWindow = *app->form<superimpose::TFormSuperimpose>();
  typeAtom(*main->editGroup.no, "3");
  typeAtom(*main->editGroup.no_z, "2");
  typeAtom(*main->editGroup.no_z2, "1");
  trigger("superimpose", "superadd");
  QWidget* shown = binding->windowOf(setWindow);
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(shown->isVisible());
  EXPECT_TRUE(main->item("superview").Checked());
  QPushButton* quit = nullptr;
  for (QPushButton* button : shown->findChildren<QPushButton*>())
    if (button->text().remove('&') == "Quit") quit = button;
  ASSERT_NE(quit, nullptr);
  QTest::mouseClick(quit, Qt::LeftButton, {}, quit->rect().center());
  QApplication::processEvents();
  EXPECT_FALSE(main->item("superview").Checked());
  ASSERT_EQ(model::Store().AtomCount, 14);
  EXPECT_EQ(saveAs("after_quit.pdb"), before);

  // View again, then One Mol. from the menu while the window stays open.
  trigger("superimpose", "superview");
  ASSERT_TRUE(main->item("superview").Checked());
  main->item("superone").userClick();
  QApplication::processEvents();
  EXPECT_EQ(saveAs("after_one_mol.pdb"), before);
  setWindow.Close();
  QApplication::processEvents();
}

}  // namespace
