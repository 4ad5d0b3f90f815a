// The main menu's items without a handler are exactly those the written list of what is not
// built names (cmake/not_built.txt, which the README's list follows).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/tests/shell_fixture.h"
#include "ui/menu.h"

namespace mainwindow {
namespace {

std::set<std::string> listedMenuItems() {
  std::ifstream in(QV_NOT_BUILT_LIST);
  EXPECT_TRUE(in) << QV_NOT_BUILT_LIST;
  std::set<std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string kind, name;
    if (words >> kind >> name && kind == "menu") names.insert(name);
  }
  return names;
}

class NotBuiltTest : public testing::ShellFixture {};

TEST_F(NotBuiltTest, OnlyTheListedMenuItemsHaveNoHandler) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  auto& main = *app->form<TFormMain>();
  std::set<std::string> unhandled;
  for (const ui::MenuRow& row : MainMenuRows()) {
    auto* item = main.tryFind<ui::MenuItem>(row.name);
    ASSERT_NE(item, nullptr) << row.name;
    // A hidden item (the debug build's "test1") is no command anyone can choose.
    if (item->needsHandler() && !item->OnClick && item->Visible()) unhandled.insert(row.name);
  }
  const std::set<std::string> listed = listedMenuItems();
  for (const std::string& name : unhandled)
    EXPECT_TRUE(listed.count(name)) << name << " has no handler and is not listed as not built";
  for (const std::string& name : listed)
    EXPECT_TRUE(unhandled.count(name)) << name << " is listed as not built but has a handler";
}

}  // namespace
}  // namespace mainwindow
