/*
 * Runs the desktop functions against a temporary home folder and reads back the launcher entries,
 * icons and MIME package written there. The fixture saves the environment, points HOME at its
 * folder and clears the XDG variables before each test, then restores everything afterwards. Tests
 * that need a particular opener or a missing tool set PATH themselves, relying on that same
 * restoring.
 */
#include "platform/desktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/process.h"
#include "platform/tests/temp_folder.h"

namespace {

// Points HOME and the XDG folders at a temporary folder for one test.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "PATH"}) {
      const char* v = std::getenv(name);
      // Copied into a string, since a later setenv may invalidate the pointer from getenv. An
      // unset variable is kept apart from an empty one, so TearDown can unset it again.
      saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    setenv("HOME", dir.path().c_str(), 1);
    // With these set, entries could land in the real user's folders instead of below the temporary
    // HOME.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
  }

  TempFolder dir;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(DesktopTest, WritesMenuAndDesktopEntries) {
  std::filesystem::create_directories(dir.path() / ".config");
  // The desktop folder's name comes from this file, and the test does not create the folder
  // itself.
  dir.write(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  platform::Shortcut shortcut{"quorvalen", "Quorvalen", "/opt/q v/100%/quorvalen", {}, ""};
  const auto files = platform::createShortcuts(shortcut);
  // Stops the test here on a wrong count, as the next lines index both entries: the menu's first,
  // then the desktop's.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], dir.path() / ".local/share/applications/quorvalen.desktop");
  EXPECT_EQ(files[1], dir.path() / "Schreibtisch/quorvalen.desktop");
  const std::string text = dir.read("Schreibtisch/quorvalen.desktop");
  EXPECT_NE(text.find("Name=Quorvalen\n"), std::string::npos);
  // Blanks stay inside the quotes; % is doubled so the launcher keeps it.
  EXPECT_NE(text.find("Exec=\"/opt/q v/100%%/quorvalen\"\n"), std::string::npos) << text;
  EXPECT_EQ(dir.read(".local/share/applications/quorvalen.desktop"), text);
}

TEST_F(DesktopTest, EscapesProgramPathsForTheLauncher) {
  // The path is /a"b$c`d\e. Its single backslash ends up as four: Exec quoting makes two of it,
  // and the entry value doubles those.
  platform::Shortcut shortcut{"q", "Q", "/a\"b$c`d\\e", {}, ""};
  const std::string text = platform::desktopEntryText(shortcut);
  // Exec quoting escapes " $ ` \ with a backslash; the entry value then doubles backslashes.
  EXPECT_NE(text.find("Exec=\"/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e\"\n"), std::string::npos) << text;
}

TEST_F(DesktopTest, AnEntryWithFormatsTakesFilesAndBringsItsIconAndTypes) {
  std::filesystem::create_directories(dir.path() / "prog/icons/hicolor/48x48/apps");
  dir.write("prog/icons/hicolor/48x48/apps/q.png", "png");
  dir.write("prog/q-mime.xml", "<mime-info/>\n");
  platform::Shortcut shortcut{"q", "Q", "/opt/q/q", "q", "Molecules"};
  shortcut.mimeTypes = {"chemical/x-pdb", "chemical/x-mol2"};
  shortcut.iconThemes = dir.path() / "prog/icons";
  shortcut.mimePackage = dir.path() / "prog/q-mime.xml";
  // No update-mime-database on PATH: the package is still put in place.
  setenv("PATH", (dir.path() / "nothing").c_str(), 1);
  platform::createShortcuts(shortcut);
  const std::string text = dir.read(".local/share/applications/q.desktop");
  EXPECT_NE(text.find("Exec=\"/opt/q/q\" %F\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Icon=q\n"), std::string::npos) << text;
  EXPECT_NE(text.find("MimeType=chemical/x-pdb;chemical/x-mol2;\n"), std::string::npos) << text;
  EXPECT_EQ(dir.read(".local/share/icons/hicolor/48x48/apps/q.png"), "png");
  // The installed package is named after the shortcut, q.xml, not after its source q-mime.xml.
  EXPECT_EQ(dir.read(".local/share/mime/packages/q.xml"), "<mime-info/>\n");
  // Without formats the program is started alone.
  EXPECT_NE(platform::desktopEntryText({"r", "R", "/opt/r", {}, ""}).find("Exec=\"/opt/r\"\n"),
            std::string::npos);
}

TEST_F(DesktopTest, OpensTargetsThroughXdgOpenAsOneArgument) {
  std::filesystem::create_directories(dir.path() / "bin");
  dir.writeScript("bin/xdg-open", "printf '%s' \"$1\" > \"$HOME/opened.txt\"\n");
  // PATH holds nothing but this folder, so the script makes do with printf, which shells have
  // built in.
  setenv("PATH", (dir.path() / "bin").c_str(), 1);
  platform::shellOpen("/data/a b;touch x.csv");
  // The opener may still be running when shellOpen returns, hence the wait.
  ASSERT_TRUE(dir.waitFor("opened.txt"));
  EXPECT_EQ(dir.read("opened.txt"), "/data/a b;touch x.csv");
}

TEST_F(DesktopTest, AMissingOpenerIsNamedWithTheTarget) {
  setenv("PATH", (dir.path() / "nothing").c_str(), 1);
  try {
    platform::shellOpen("/data/ir spectrum.csv");
    FAIL() << "no opener, yet the open succeeded";
  } catch (const platform::StartError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("xdg-open"), std::string::npos) << message;
    EXPECT_NE(message.find("/data/ir spectrum.csv"), std::string::npos) << message;
    // The system's error text would read as though the spectrum were missing, when it is the
    // opener that is.
    EXPECT_EQ(message.find("No such file"), std::string::npos) << message;
  }
}

}  // namespace
