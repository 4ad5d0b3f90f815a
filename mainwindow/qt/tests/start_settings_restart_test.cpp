// The real program started on settings it cannot use as they are, on an X display of its own
// from a fresh HOME: a damaged settings file and an element table with one symbol twice. Each
// start says so in a message box first, then shows its main window and works on; the damaged
// file is kept beside as NAME.bad, and File > Exit ends the program normally.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "mainwindow/qt/tests/real_display.h"

namespace {

using namespace qv_real_display;

class StartSettingsRestart : public RealDisplayTest {
 protected:
  // Waits until the window of that id no longer shows.
  void awaitUnmapped(const std::string& id) {
    for (int k = 0; k < 1200; ++k) {
      const auto shown = shownWindows("--name .");
      if (shown && std::find(shown->begin(), shown->end(), id) == shown->end()) return;
      ::usleep(100000);
    }
  }
  fs::path settings() const { return root / "home/.config/quorvalen/atoms1.xjx"; }

  // The shipped settings with element 50's symbol made another's.
  static std::string withDuplicateSymbol() {
    std::ifstream in(fs::path(QV_PROGRAM_DIR) / "atoms.xjx", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t row = text.find("\n50 Sn ");
    if (row != std::string::npos) text.replace(row, 7, "\n50 Cl ");
    return text;
  }
};

TEST_F(StartSettingsRestart, AWarningComesFirstAndTheWindowThen) {
  const struct {
    const char* label;
    std::string text;
    bool keptAsBad;
  } cases[] = {
      {"damaged", "garbage\n", true},
      {"duplicate", withDuplicateSymbol(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(root / "home");
    fs::create_directories(settings().parent_path());
    fs::create_directories(root / "home/run");
    ::chmod((root / "home/run").c_str(), 0700);
    std::ofstream(settings(), std::ios::binary) << c.text;
    Child program;
    startProgram(program);
    // The message box, titled as the program is, before any main window; the element
    // table's other users may say it again in boxes of their own, each answered in turn.
    const std::string box = awaitWindow("--name '^Quorvalen V6.019$'");
    ASSERT_FALSE(box.empty()) << "no message box at the start";
    shot(std::string("start_") + c.label + "_warning.png");
    std::string answered = box;
    for (int boxes = 0; boxes < 5 && !answered.empty(); ++boxes) {
      xdo("windowfocus --sync " + answered);
      xdo("key Return");
      awaitUnmapped(answered);
      answered.clear();
      // The next box, or the main window: whichever shows first.
      for (int k = 0; k < 1200 && answered.empty(); ++k) {
        if (const auto main = shownWindows("--name '^Quorvalen$'"); main && !main->empty()) break;
        if (const auto next = shownWindows("--name '^(Quorvalen V6.019|Information)$'");
            next && !next->empty())
          answered = next->front();
        else
          ::usleep(100000);
      }
    }
    const std::string window = mainWindow();
    ASSERT_FALSE(window.empty()) << "the main window did not show after the warning";
    shot(std::string("start_") + c.label + "_window.png");
    EXPECT_EQ(fs::exists(settings().string() + ".bad"), c.keptAsBad);
    if (c.keptAsBad) {
      std::ifstream bad(settings().string() + ".bad");
      std::string first;
      std::getline(bad, first);
      EXPECT_EQ(first, "garbage");
    }
    xdo("windowfocus --sync " + window);
    awaitPainted(openFileMenu(window));
    xdo("key x");
    EXPECT_EQ(program.wait(120), 0) << "the program did not end through File > Exit";
  }
}

}  // namespace
