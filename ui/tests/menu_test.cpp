/*
 * Checks shortcuts as text and number, then menus on a headless form: which items a key reaches,
 * what a click from code or from the user does, and how a popup menu takes part. MenuForm gives
 * its three items one handler that appends the sender's name to clicked, so the tests read the
 * order of clicks from that list.
 */
#include "ui/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/list_controls.h"
#include "ui/std_controls.h"

namespace {

TEST(ShortCutTest, TextsConvertBothWays) {
  struct Case {
    const char* text;
    ui::TShortCut shortcut;
  };
  const Case cases[] = {
      {"Ctrl+N", ui::TShortCut(ui::scCtrl | 'N')},
      {"Ctrl+Alt+I", ui::TShortCut(ui::scCtrl | ui::scAlt | 'I')},
      {"Shift+F1", ui::TShortCut(ui::scShift | ui::VK_F1)},
      {"F11", ui::TShortCut(ui::VK_F1 + 10)},
      {"Del", ui::TShortCut(ui::VK_DELETE)},
      {"Ctrl+B", ui::TShortCut(ui::scCtrl | 'B')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ui::TextToShortCut(c.text), c.shortcut);
    EXPECT_EQ(ui::ShortCutToText(c.shortcut), c.text);
  }
  // Checked in one direction only: parsing ignores case, while the text made from a shortcut is
  // capitalised.
  EXPECT_EQ(ui::TextToShortCut("ctrl+alt+c"), ui::TShortCut(ui::scCtrl | ui::scAlt | 'C'));
  // Zero stands for "no shortcut", and it is the answer to a missing key, an unknown modifier, a
  // function key out of range and modifiers alone.
  for (const char* bad : {"", "Ctrl+", "Hyper+X", "F13", "Ctrl+Alt"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ui::TextToShortCut(bad), 0);
  }
}

class MenuForm : public ui::Form {
 public:
  MenuForm() : ui::Form("FormJM", "Quorvalen/JM Job Manager") {
    MainMenu1 = &add<ui::MainMenu>("MainMenu1");
    SetMenu(MainMenu1);
    auto& file = MainMenu1->Add("File1", "File");
    OpenFile = &file.Add("OpenFile", "Open", ui::TextToShortCut("Ctrl+O"));
    file.AddSeparator();
    ExitItem = &file.Add("ExitFormJM", "Exit");
    auto& edit = MainMenu1->Add("Edit1", "Edit");
    DeleteJob = &edit.Add("DeleteJob", "Delete Job", ui::TextToShortCut("Del"));
    OpenFile->SetVisible(false);  // hidden items keep their shortcuts
    for (ui::MenuItem* item : {OpenFile, DeleteJob, ExitItem})
      item->OnClick = [this](ui::Component& s) { clicked.push_back(s.Name()); };
  }
  ui::MainMenu* MainMenu1;
  ui::MenuItem *OpenFile, *ExitItem, *DeleteJob;
  std::vector<std::string> clicked;
};

TEST(MenuTest, ShortcutsReachEnabledItemsHiddenOrNot) {
  ui::Application app;
  auto& form = app.CreateForm<MenuForm>();
  auto& list = form.add<ui::ListBox>("jobList");
  // userKeyDown returns the key that is left for the control: 0 when a menu item took it, the key
  // itself when none did.
  EXPECT_EQ(list.userKeyDown('O', ui::ssCtrl), 0);  // eaten by the menu
  form.DeleteJob->SetEnabled(false);
  // A disabled item does not take its shortcut, so Del passes through to the list and nothing is
  // recorded.
  EXPECT_EQ(list.userKeyDown(ui::VK_DELETE, 0), ui::VK_DELETE);
  form.DeleteJob->SetEnabled(true);
  EXPECT_TRUE(form.userShortCut(ui::VK_DELETE));
  EXPECT_FALSE(form.userShortCut(ui::TShortCut(ui::scCtrl | 'Q')));
  EXPECT_EQ(form.clicked, (std::vector<std::string>{"OpenFile", "DeleteJob"}));
}

TEST(MenuTest, StateChangesFromCodeFireNothing) {
  ui::Application app;
  auto& form = app.CreateForm<MenuForm>();
  form.ExitItem->SetChecked(true);
  form.ExitItem->SetCaption("終了(&X)");
  form.ExitItem->SetEnabled(false);
  EXPECT_TRUE(form.clicked.empty());
  // The user's click on a disabled item is refused and reports false; Click below runs the handler
  // regardless.
  EXPECT_FALSE(form.ExitItem->userClick());
  form.ExitItem->Click();  // code can click a disabled item, as the original
  EXPECT_EQ(form.clicked, (std::vector<std::string>{"ExitFormJM"}));
  EXPECT_EQ(form.ExitItem->Caption(), "終了(&X)");
  // Items(0) is File1; its children are OpenFile, the separator and ExitFormJM, so index 1 is the
  // separator.
  EXPECT_TRUE(form.MainMenu1->Items().Items(0).Items(1).separator());
  EXPECT_EQ(form.ExitItem->ParentItem()->Name(), "File1");
}

TEST(MenuTest, PopupMenuOpensAtThePointAndTellsItsHandler) {
  ui::Application app;
  auto& form = app.CreateForm<MenuForm>();
  auto& popup = form.add<ui::PopupMenu>("PopupMenu1");
  auto& copy = popup.Add("copyclip", "Clipboard", ui::TextToShortCut("Ctrl+B"));
  int popped = 0, copied = 0;
  popup.OnPopup = [&](ui::Component&) { ++popped; };
  copy.OnClick = [&](ui::Component&) { ++copied; };
  popup.Popup(40, 50);
  EXPECT_EQ(popped, 1);
  EXPECT_EQ(popup.popupX(), 40);
  // The popup was not set as the form's menu, yet its shortcut is found, because the form owns it.
  EXPECT_TRUE(form.userShortCut(ui::TShortCut(ui::scCtrl | 'B')));
  EXPECT_EQ(copied, 1);
  EXPECT_EQ(form.find<ui::MenuItem>("copyclip").OwnerForm(), &form);
}

}  // namespace
