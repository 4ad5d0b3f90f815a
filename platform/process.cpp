#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/program_help.h"
#include "platform/spawn.h"
#include "platform/text_case.h"

namespace platform {
namespace {

// The settings are read from worker threads that start and wait for engines.
std::mutex settingsMutex;
std::filesystem::path consoleLogSetting;
std::string terminalSetting;
std::filesystem::path batchInterpreterSetting;

bool isExecutableFile(const std::filesystem::path& path) {
  struct stat info {};
  // S_ISREG too: a folder carries the x bit as well.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// An open descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd = -1) : m_fd(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (m_fd >= 0) close(m_fd);
  }
  int get() const { return m_fd; }

 private:
  int m_fd;
};

int openNull(int flags) {
  // Close-on-exec so a child started later does not inherit this one's descriptors.
  const int fd = open("/dev/null", flags | O_CLOEXEC);
  if (fd < 0) throw StartError(std::string("/dev/null: ") + std::strerror(errno));
  return fd;
}

std::string joinForLog(const ProcessSpec& spec) {
  std::string text = spec.program;
  for (const auto& a : spec.args) text += " " + a;
  return text;
}

// The console log, opened for appending, with a header line for this program.
int openConsoleLog(const ProcessSpec& resolved, const std::string& title) {
  const std::filesystem::path file = consoleLog();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // Owner-only: the log holds command lines with paths and job names.
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  // A log that cannot be opened must not stop the engine from running.
  if (fd < 0) return openNull(O_WRONLY);
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  const std::string header = std::string("==== ") + stamp + (title.empty() ? "" : " " + title) +
                             ": " + joinForLog(resolved) + "\n";
  [[maybe_unused]] const ssize_t w = write(fd, header.data(), header.size());
  return fd;
}

// The terminal emulator to show a console in, when there is a display to show it on.
std::optional<std::filesystem::path> terminalProgram() {
  std::string configured;
  {
    std::lock_guard lock(settingsMutex);
    configured = terminalSetting;
  }
  if (configured.empty()) {
    // A DISPLAY left by an ssh session whose forwarding is gone shows no terminal either.
    if (!displayAnswers()) return std::nullopt;
    configured = "x-terminal-emulator";
  }
  return findProgram(configured);
}

// The ProcessSpec that shows the program in a terminal window, or nothing when none can be
// opened.
std::optional<ProcessSpec> inTerminal(const ProcessSpec& resolved, const std::string& title) {
  const auto terminal = terminalProgram();
  if (!terminal) return std::nullopt;
  ProcessSpec shown = resolved;
  shown.program = terminal->string();
  // Debian's x-terminal-emulator alternatives all take -T title and -e program args.
  shown.args = {"-T",
                title.empty() ? std::filesystem::path(resolved.program).filename().string() : title,
                "-e", resolved.program};
  shown.args.insert(shown.args.end(), resolved.args.begin(), resolved.args.end());
  return shown;
}

// Waits for the child's end or `limit`, whichever comes first; true when it ended.
bool waitUntil(pid_t pid, int pidFd, std::chrono::steady_clock::time_point limit, int& exitCode) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      limit - std::chrono::steady_clock::now());
  const int ms = int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
  if (pidFd >= 0) {
    pollfd p{pidFd, POLLIN, 0};
    // A signal during the wait is not the child's end: poll again.
    while (poll(&p, 1, ms) < 0 && errno == EINTR) {
    }
    if (const auto code = pollExit(pid)) {
      exitCode = *code;
      return true;
    }
    return false;
  }
  // Without process descriptors (old kernels) look every 10 ms.
  for (;;) {
    if (const auto code = pollExit(pid)) {
      exitCode = *code;
      return true;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= limit) return false;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(limit - now, std::chrono::milliseconds(10)));
  }
}

}  // namespace

const std::string& AppPath() {
  static const std::string path = [] {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without /proc (rare), fall back to the working folder rather than fail at start-up.
    std::string folder = ec ? std::filesystem::current_path().string() : exe.parent_path().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
  }();
  return path;
}

std::optional<std::filesystem::path> findProgram(std::string_view word,
                                                 const std::filesystem::path& programFolder,
                                                 std::string_view searchPath) {
  std::string name(word);
  // Commands written for Windows name programs with '\' and ".exe"; both are tried as given
  // and without the extension.
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.empty()) return std::nullopt;
  std::vector<std::string> names;
  // Without ".exe" first: the Linux build of a program has no extension.
  if (endsWithNoCase(name, ".exe")) names.push_back(name.substr(0, name.size() - 4));
  names.push_back(name);

  // A name with a folder in it is taken as given, never looked up along PATH.
  if (name.find('/') != std::string::npos) {
    for (const auto& n : names)
      if (isExecutableFile(n)) return std::filesystem::absolute(n);
    return std::nullopt;
  }
  std::vector<std::filesystem::path> folders;
  // The program's own folder comes first, so the engines shipped beside it win over others.
  if (!programFolder.empty()) folders.push_back(programFolder);
  for (const auto& folder : splitSearchPath(searchPath)) folders.push_back(folder);
  for (const auto& folder : folders)
    for (const auto& n : names)
      if (isExecutableFile(folder / n)) return std::filesystem::absolute(folder / n);
  return std::nullopt;
}

std::optional<std::filesystem::path> findProgram(std::string_view word) {
  return findProgram(word, AppPath(), environmentValue("PATH"));
}

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  const auto skipBlanks = [&] {
    while (i < line.size() && isBlank(line[i])) ++i;
  };
  skipBlanks();
  if (i >= line.size()) return words;
  // The program name is read without backslash rules: a quote runs to the next quote.
  {
    std::string word;
    bool quoted = false;
    for (; i < line.size() && (quoted || !isBlank(line[i])); ++i) {
      if (line[i] == '"')
        quoted = !quoted;
      else
        word += line[i];
    }
    words.push_back(word);
  }
  for (;;) {
    skipBlanks();
    if (i >= line.size()) break;
    std::string word;
    bool quoted = false;
    while (i < line.size() && (quoted || !isBlank(line[i]))) {
      // Windows command-line rules: 2n backslashes before a quote give n, 2n+1 give n and a
      // literal quote; a doubled quote inside quotes is one quote.
      std::size_t slashes = 0;
      while (i < line.size() && line[i] == '\\') {
        ++slashes;
        ++i;
      }
      if (i < line.size() && line[i] == '"') {
        word.append(slashes / 2, '\\');
        if (slashes % 2 == 1) {
          word += '"';
          ++i;
        } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          word += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        word.append(slashes, '\\');
        if (i < line.size() && (quoted || !isBlank(line[i]))) word += line[i++];
      }
    }
    words.push_back(word);
  }
  return words;
}

void setBatchInterpreter(const std::filesystem::path& program) {
  std::lock_guard lock(settingsMutex);
  batchInterpreterSetting = program;
}

std::filesystem::path batchInterpreter() {
  std::lock_guard lock(settingsMutex);
  return batchInterpreterSetting.empty() ? std::filesystem::path(AppPath() + "qvbatch")
                                         : batchInterpreterSetting;
}

std::string installHint(std::string_view word) {
  // The helper programs the suite starts by name, and the Debian package of each.
  static const std::pair<std::string_view, std::string_view> kPackages[] = {
      {"gracebat", "grace"},
      {"xmgrace", "grace"},
      {"gmx", "gromacs"},
      {"gmx_d", "gromacs"},
      {"obabel", "openbabel"},
      {"mogrify", "imagemagick"},
      {"convert", "imagemagick"},
      {"lmp", "lammps"},
      {"pw.x", "quantum-espresso"},
      {"pp.x", "quantum-espresso"},
      {"dos.x", "quantum-espresso"},
      {"bands.x", "quantum-espresso"},
      {"projwfc.x", "quantum-espresso"},
      {"mopac", "mopac"},
      {"nwchem", "nwchem"},
      {"packmol", "packmol"},
      {"povray", "povray"},
      {"jmol", "jmol"},
      {"plink", "putty-tools"},
      {"psftp", "putty-tools"},
      {"putty", "putty"},
      {"xdg-open", "xdg-utils"},
      {"systemd-inhibit", "systemd"},
      {"x-terminal-emulator", "xterm"},
  };
  std::string name(word);
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return {};
  if (endsWithNoCase(name, ".exe")) name.resize(name.size() - 4);
  for (const auto& [program, package] : kPackages)
    if (name == program) return "; install Debian's package " + std::string(package);
  return {};
}

ProcessSpec resolveProcess(const ProcessSpec& spec) {
  ProcessSpec resolved = spec;
  std::string file = spec.program;
  // A Windows build's path ("C:\w\run.bat") has backslashes for separators; in a path of this
  // system's (one holding "/") a backslash is part of a name and stays.
  if (file.find('/') == std::string::npos) std::replace(file.begin(), file.end(), '\\', '/');
  const bool batch = endsWithNoCase(file, ".bat") || endsWithNoCase(file, ".cmd");
  const bool script = endsWithNoCase(file, ".sh");
  // "cmd /c LINE" lines go to our batch interpreter, which runs them as cmd would.
  const std::string word = lowerCase(std::filesystem::path(file).filename().string());
  if (word == "cmd" || word == "cmd.exe") {
    resolved.program = batchInterpreter().string();
    return resolved;
  }
  if (batch || script) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
      throw StartError(spec.program + ": " + std::strerror(ENOENT));
    resolved.program = batch ? batchInterpreter().string() : "/bin/bash";
    resolved.args.insert(resolved.args.begin(), std::filesystem::absolute(file).string());
    return resolved;
  }
  const auto found = findProgram(spec.program);
  if (!found)
    throw StartError(spec.program + ": " + std::strerror(ENOENT) + installHint(spec.program));
  resolved.program = found->string();
  return resolved;
}

void startDetached(const ProcessSpec& spec, Console console, const std::string& title) {
  const ProcessSpec resolved = resolveProcess(spec);
  Fd in(openNull(O_RDONLY));
  if (console == Console::Shown) {
    if (const auto shown = inTerminal(resolved, title)) {
      Fd out(openNull(O_WRONLY));
      // The program's text shows in the window; the terminal's own has nowhere to go.
      spawnResolved(*shown, {in.get(), out.get(), out.get()}, true);
      return;
    }
    // No display: what the console would show goes to the log.
    Fd log(openConsoleLog(resolved, title));
    spawnResolved(resolved, {in.get(), log.get(), log.get()}, true);
    return;
  }
  Fd out(openNull(O_WRONLY));
  spawnResolved(resolved, {in.get(), out.get(), out.get()}, true);
}

pid_t startInProcessGroup(const ProcessSpec& spec, const std::string& title) {
  const ProcessSpec resolved = resolveProcess(spec);
  Fd in(openNull(O_RDONLY));
  Fd log(openConsoleLog(resolved, title));
  return spawnResolvedInGroup(resolved, {in.get(), log.get(), log.get()});
}

WaitResult startAndWait(const ProcessSpec& spec, const WaitOptions& options) {
  const ProcessSpec resolved = resolveProcess(spec);
  Fd in(openNull(O_RDONLY));
  pid_t pid = 0;
  if (options.console == Console::Shown) {
    if (const auto shown = inTerminal(resolved, {})) {
      Fd out(openNull(O_WRONLY));
      pid = spawnResolved(*shown, {in.get(), out.get(), out.get()}, false);
    } else {
      Fd log(openConsoleLog(resolved, {}));
      pid = spawnResolved(resolved, {in.get(), log.get(), log.get()}, false);
    }
  } else {
    Fd out(openNull(O_WRONLY));
    pid = spawnResolved(resolved, {in.get(), out.get(), out.get()}, false);
  }

  // A pidfd lets poll wake at the child's end instead of polling every tick; -1 on old kernels.
  const Fd pidFd(int(syscall(SYS_pidfd_open, pid, 0)));
  const auto start = std::chrono::steady_clock::now();
  const auto tick = std::max(options.tick, std::chrono::milliseconds(1));
  WaitResult result;
  for (;;) {
    auto next = std::chrono::steady_clock::now() + tick;
    const bool limited = options.timeout.count() > 0;
    if (limited) next = std::min(next, start + options.timeout);
    if (waitUntil(pid, pidFd.get(), next, result.exitCode)) break;
    if (limited && std::chrono::steady_clock::now() >= start + options.timeout) {
      // The child runs on past its time; it is reaped at a later start so that it leaves no zombie.
      abandonChild(pid);
      result.timedOut = true;
      result.exitCode = -1;
      return result;
    }
    if (options.onTick) options.onTick();
  }
  // Some engines leave files to be flushed by a helper just after they exit.
  if (options.extraSleep.count() > 0) std::this_thread::sleep_for(options.extraSleep);
  return result;
}

void setConsoleLog(const std::filesystem::path& file) {
  std::lock_guard lock(settingsMutex);
  consoleLogSetting = file;
}

std::filesystem::path consoleLog() {
  {
    std::lock_guard lock(settingsMutex);
    if (!consoleLogSetting.empty()) return consoleLogSetting;
  }
  std::filesystem::path cache = environmentValue("XDG_CACHE_HOME");
  if (cache.empty()) cache = std::filesystem::path(environmentValue("HOME")) / ".cache";
  return cache / "quorvalen" / "console.log";
}

void setTerminalProgram(const std::string& program) {
  std::lock_guard lock(settingsMutex);
  terminalSetting = program;
}

}  // namespace platform
