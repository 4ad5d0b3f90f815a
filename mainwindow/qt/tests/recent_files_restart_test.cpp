// The recent files across a restart of the real program, driven as a user drives it: on its
// own X display with xdotool's keys, from a read-only copy of the program folder called by a
// relative name, two launches sharing one fresh HOME. The first opens ibuprofen, paracetamol
// and caffeine through File > Open; the second finds them in its File menu at start-up and
// reopens entry 3 from the keyboard; the list kept is then the reopened file on top and each
// file once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwindow/qt/tests/real_display.h"

namespace {

using namespace qv_real_display;

class RecentFilesRestart : public RealDisplayTest {
 protected:
  void SetUp() override {
    RealDisplayTest::SetUp();
    if (IsSkipped()) return;
    for (const char* name : {"caffeine", "paracetamol", "ibuprofen"})
      fs::copy_file(fs::path(QV_TEST_DATA_DIR) / (std::string(name) + ".sdf"),
                    root / "work" / (std::string(name) + ".sdf"));
  }

  // The recent files the settings file keeps, newest first.
  std::vector<std::string> keptRecentFiles() {
    std::ifstream in(root / "home/.config/quorvalen/atoms1.xjx");
    std::vector<std::string> out;
    const std::string work = (root / "work").string();
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind(work, 0) == 0) out.push_back(fs::path(line).stem().string());
    }
    return out;
  }

  int bareWidth = 0;
};

TEST_F(RecentFilesRestart, EntryThreeReopenedAfterARestartComesToTheTopOnce) {
  fs::create_directories(root / "home/run");
  ::chmod((root / "home/run").c_str(), 0700);
  {
    Child program;
    startProgram(program);
    const std::string window = mainWindow();
    ASSERT_FALSE(window.empty()) << "the main window did not show";
    // The File menu of a fresh HOME has no recent files: its width without them.
    const std::string menu = openFileMenu(window);
    bareWidth = widthOf(menu);
    xdo("key Escape");
    awaitMenuClosed(window);
    for (const char* name : {"ibuprofen", "paracetamol", "caffeine"})
      openFromMenu(window, root / "work" / (std::string(name) + ".sdf"));
    shot("recent_first_run.png");
    xdo("windowfocus --sync " + window);
    awaitPainted(openFileMenu(window));
    xdo("key x");
    EXPECT_EQ(program.wait(120), 0) << "the program did not end through File > Exit";
  }
  EXPECT_EQ(keptRecentFiles(), (std::vector<std::string>{"caffeine", "paracetamol", "ibuprofen"}));
  {
    Child program;
    startProgram(program);
    const std::string window = mainWindow();
    ASSERT_FALSE(window.empty()) << "the main window did not show after the restart";
    // The File menu at start-up, with the three names (looked at in the picture).
    const std::string menu = openFileMenu(window);
    // Named entries widen the menu; bare numbers would not.
    EXPECT_GT(widthOf(menu), bareWidth + 50) << "the File menu shows no names at start-up";
    shotOfMenu(menu, "recent_at_start.png");
    // Entry 3 by its accelerator: ibuprofen. Qt hands the keys on in their order, so the
    // menu opened next is opened after the file was read.
    xdo("key 3");
    awaitMenuClosed(window);
    xdo("windowfocus --sync " + window);
    shotOfMenu(openFileMenu(window), "recent_after_reopen.png");
    xdo("key x");
    EXPECT_EQ(program.wait(120), 0) << "the program did not end through File > Exit";
  }
  EXPECT_EQ(keptRecentFiles(), (std::vector<std::string>{"ibuprofen", "caffeine", "paracetamol"}));
}

}  // namespace
