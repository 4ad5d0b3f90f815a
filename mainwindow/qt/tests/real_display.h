// The real program on an X display of a test's own, driven as a user drives it: xdotool's
// keys and searches, screenshots with ImageMagick's import, the installed program folder as a
// read-only copy started by a relative name from a work folder, and a fresh HOME.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv_real_display {

namespace fs = std::filesystem;

// A process of the test's, ended with it.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { stop(); }

  // Starts `argv` in `folder` with `env` added to the test's environment; `keepFd` stays
  // open in the child.
  void start(const std::vector<std::string>& argv, const fs::path& folder,
             const std::vector<std::string>& env, int keepFd = -1) {
    m_pid = ::fork();
    if (m_pid < 0) throw std::runtime_error("fork failed");
    if (m_pid == 0) {
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd && fd != null) ::close(fd);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
  }
  // The exit status once it ended by itself; -1 after `seconds`, when it is killed.
  int wait(int seconds) {
    for (int waited = 0; m_pid > 0; ++waited) {
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (waited >= seconds * 10) break;
      ::usleep(100000);
    }
    stop();
    return -1;
  }
  void stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = 0;
  }

 private:
  pid_t m_pid = 0;
};

inline bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

// What a command printed; empty when it failed.
inline std::string run(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (::pclose(pipe) != 0) out.clear();
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Root folders prog (the read-only program folder), home, work and shots, and an X display.
class RealDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!onPath(tool))
        GTEST_SKIP() << tool << " is not installed here (scripts/install-deps.sh --tests)";
    root = fs::temp_directory_path() / ("qv_real_display_" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* folder : {"prog", "home", "work", "shots"})
      fs::create_directories(root / folder);
    // The program folder as installed, read-only: the program and the files it reads there.
    for (const auto& entry : fs::directory_iterator(QV_PROGRAM_DIR)) {
      if (!entry.is_regular_file()) continue;
      const fs::path to = root / "prog" / entry.path().filename();
      std::error_code linked;
      fs::create_hard_link(entry.path(), to, linked);
      if (linked) fs::copy_file(entry.path(), to);
    }
    ::chmod((root / "prog").c_str(), 0555);
    shots = std::getenv("QV_SHOT_DIR") ? fs::path(std::getenv("QV_SHOT_DIR")) : root / "shots";
    startDisplay();
  }
  void TearDown() override {
    display.stop();
    if (fs::exists(root / "prog")) ::chmod((root / "prog").c_str(), 0755);
    fs::remove_all(root);
  }

  // Xvfb tells the display it took once it accepts clients: no waiting on a guess. It is kept
  // from resetting when its last client ends: the restarted program would otherwise meet a
  // server that takes no client until the reset is over, which a loaded machine makes long.
  void startDisplay() {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    display.start({"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", "-noreset"},
                  root, {}, pipe[1]);
    ::close(pipe[1]);
    std::string number;
    char c = 0;
    while (::read(pipe[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(pipe[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    displayName = ":" + number;
  }

  std::string xdo(const std::string& args) {
    return run("DISPLAY=" + displayName + " timeout 120 xdotool " + args + " 2>/dev/null");
  }
  // The shown windows a search finds; none when it found none, and no answer when a window
  // went away while xdotool walked the tree (it then ends on an X error, BadWindow, and has
  // looked at part of the tree only: its "none" would be a guess).
  std::optional<std::vector<std::string>> shownWindows(const std::string& criteria) {
    FILE* pipe = ::popen(("DISPLAY=" + displayName + " timeout 120 xdotool search --onlyvisible " +
                          criteria + " 2>&1")
                             .c_str(),
                         "r");
    if (!pipe) return std::nullopt;
    std::vector<std::string> ids;
    bool failed = false;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
      std::string line(buffer);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
        ids.push_back(line);
      else if (!line.empty())
        failed = true;
    }
    const int status = ::pclose(pipe);
    // xdotool ends with 1 when it found nothing; anything else is a failed search.
    if (failed || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return std::nullopt;
    return ids;
  }
  // The first shown window matching, once there is one; empty after two minutes.
  std::string awaitWindow(const std::string& criteria) {
    for (int k = 0; k < 1200; ++k) {
      if (const auto found = shownWindows(criteria); found && !found->empty())
        return found->front();
      ::usleep(100000);
    }
    return {};
  }
  // The program's main window once it is mapped, with the keyboard's focus.
  std::string mainWindow() {
    const std::string id = awaitWindow("--name '^Quorvalen$'");
    if (!id.empty()) xdo("windowfocus --sync " + id);
    return id;
  }
  // A window's picture, for a look.
  void shot(const std::string& name) {
    (void)run("DISPLAY=" + displayName + " import -window root '" + (shots / name).string() +
              "' 2>/dev/null");
  }
  // Waits until no window of that name shows (the file dialog's close, which no event tells).
  void awaitGone(const std::string& name) {
    for (int k = 0; k < 1200; ++k) {
      if (const auto found = shownWindows("--name '" + name + "'"); found && found->empty()) return;
      ::usleep(100000);
    }
  }

  // Alt+F, and the menu's window once it shows: the one shown window besides the main one.
  std::string openFileMenu(const std::string& window) {
    xdo("key alt+f");
    for (int k = 0; k < 1200; ++k) {
      if (const auto found = shownWindows("--classname ."))
        for (const std::string& id : *found)
          if (id != window) return id;
      ::usleep(100000);
    }
    return {};
  }
  // Waits until no window but the main one shows: a menu closed by a key is unmapped later, and
  // a key sent while it still shows would be lost between it and the next one.
  void awaitMenuClosed(const std::string& window) {
    for (int k = 0; k < 1200; ++k) {
      const auto found = shownWindows("--classname .");
      if (found && std::all_of(found->begin(), found->end(),
                               [&](const std::string& id) { return id == window; }))
        return;
      ::usleep(100000);
    }
  }
  int widthOf(const std::string& id) {
    const std::string geometry = xdo("getwindowgeometry " + id);
    const std::size_t at = geometry.find("Geometry: ");
    return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + 10);
  }
  // Waits until the menu's window is drawn: mapped comes before painted, and a key sent to a
  // menu that is mapped but not yet shown by Qt reaches the main window instead.
  void awaitPainted(const std::string& menu) {
    const std::string grab = (root / "menu.png").string();
    for (int k = 0; k < 1200; ++k) {
      (void)run("DISPLAY=" + displayName + " import -window " + menu + " '" + grab +
                "' 2>/dev/null");
      if (run("convert '" + grab + "' -format '%[fx:standard_deviation>0.05]' info: 2>/dev/null") ==
          "1")
        return;
      ::usleep(100000);
    }
  }
  // The screen's picture once the menu's window is drawn.
  void shotOfMenu(const std::string& menu, const std::string& name) {
    awaitPainted(menu);
    shot(name);
  }

  // File > Open of the file, typed into the dialog as a user would.
  void openFromMenu(const std::string& window, const fs::path& file) {
    xdo("windowfocus --sync " + window);
    // "o" only once the menu shows: sent sooner, on a busy machine it reaches the main window.
    const std::string menu = openFileMenu(window);
    ASSERT_FALSE(menu.empty()) << "no File menu";
    awaitPainted(menu);
    xdo("key o");
    const std::string dialog = awaitWindow("--name '^Open$'");
    ASSERT_FALSE(dialog.empty()) << "no Open dialog";
    xdo("windowfocus --sync " + dialog);
    xdo("type --delay 2 '" + file.string() + "'");
    xdo("key Return");
    awaitGone("^Open$");
    awaitMenuClosed(window);
  }

  void startProgram(Child& program) {
    // A relative name from the work folder, as a user starts it from a shell there.
    program.start({"../prog/quorvalen"}, root / "work",
                  {"HOME=" + (root / "home").string(), "DISPLAY=" + displayName,
                   "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + (root / "home/.config").string(),
                   "XDG_DATA_HOME=" + (root / "home/.local/share").string(),
                   "XDG_RUNTIME_DIR=" + (root / "home/run").string(),
                   // The desktop libraries Qt loads on X keep a few allocations until the end;
                   // a sanitized build would report them as its exit status.
                   "LSAN_OPTIONS=suppressions=" + std::string(qvSourcePath("cmake/lsan.supp"))});
  }

  fs::path root;
  fs::path shots;
  Child display;
  std::string displayName;
};

}  // namespace qv_real_display
