// The main menu's items without a handler are exactly those the written list of what is not
// built names (cmake/not_built.txt, which the README's list follows).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

// The README sends the user to menu items as "Menu > Item": each such pair names a menu of the
// main window and an item in it, by the captions the menus show.
TEST(ReadmeMenuNamesTest, EveryMenuPathTheReadmeNamesIsInTheMenus) {
  std::ifstream in(QV_README);
  ASSERT_TRUE(in) << QV_README;
  std::stringstream whole;
  whole << in.rdbuf();
  // The README wraps its lines: a menu path may run across a line end.
  std::string text;
  for (const char c : whole.str()) {
    const bool blank = c == '\n' || c == ' ';
    if (!blank || (!text.empty() && text.back() != ' ')) text += blank ? ' ' : c;
  }
  // As a menu shows it: "&&" is an ampersand, a lone "&" marks the access key.
  const auto shown = [](const std::string& caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
      if (caption[i] != '&') {
        out += caption[i];
      } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
    }
    while (!out.empty() && out.back() == '.') out.pop_back();
    return out;
  };
  // Top-level menus by caption, and each one's items (sub-menus' items too) by caption.
  std::map<std::string, std::vector<std::string>> items;
  std::map<std::string, std::string> menuOf;
  for (const ui::MenuRow& row : MainMenuRows()) {
    const std::string parent = row.parent;
    if (parent.empty()) {
      items[shown(row.caption)];
      menuOf[row.name] = shown(row.caption);
    } else if (menuOf.count(parent)) {
      menuOf[row.name] = menuOf[parent];
      items[menuOf[parent]].push_back(shown(row.caption));
    }
  }
  const std::regex path("([A-Z][A-Za-z0-9]*) > ([A-Z][^,.;:()`]*)");
  int paths = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), path); it != std::sregex_iterator();
       ++it) {
    const std::string menu = (*it)[1], after = (*it)[2];
    SCOPED_TRACE(menu + " > " + after);
    ++paths;
    ASSERT_TRUE(items.count(menu)) << "no menu " << menu;
    const auto& inMenu = items[menu];
    EXPECT_TRUE(std::any_of(
        inMenu.begin(), inMenu.end(),
        [&](const std::string& item) { return !item.empty() && after.rfind(item, 0) == 0; }))
        << "no such item in " << menu;
  }
  EXPECT_GT(paths, 0);
}

}  // namespace
}  // namespace mainwindow
