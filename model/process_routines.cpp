#include "model/process_routines.h"

#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

#include "model/hooks.h"
#include "platform/desktop.h"
#include "platform/process.h"

namespace model {

namespace {

platform::ProcessSpec specOf(const std::string& commandLine, const std::string& folder = {}) {
  // Split into words and started directly, never through a shell: no text in it is run as shell
  // code.
  std::vector<std::string> words = platform::splitCommandLine(commandLine);
  if (words.empty()) throw platform::StartError("empty command line");
  platform::ProcessSpec spec;
  spec.program = words.front();
  spec.args.assign(words.begin() + 1, words.end());
  spec.workDir = folder;
  return spec;
}

// The words the user reads for a program that cannot be started, around the system's reason.
[[noreturn]] void throwStartFailure(const platform::StartError& e) {
  throw platform::StartError(std::string("実行できません (") + e.what() + ")");
}

platform::Console consoleFor(int show) {
  return show == 1 ? platform::Console::Shown : platform::Console::Hidden;
}

bool waitWithLimit(const platform::ProcessSpec& spec, int show, int limitMilliseconds) {
  try {
    platform::WaitOptions options;
    options.console = consoleFor(show);
    // A zero time-out would mean no limit at all; 0 or less waits 1 ms.
    options.timeout = std::chrono::milliseconds(std::max(limitMilliseconds, 1));
    // Pending events are let through once, after the start; the wait itself blocks.
    bool first = true;
    options.onTick = [&first] {
      if (std::exchange(first, false)) ProcessMessages();
    };
    return platform::startAndWait(spec, options).timedOut;
  } catch (const platform::StartError& e) {
    throwStartFailure(e);
  }
}

bool isShellPlain(char c) {
  // Characters bash takes literally; every other one is backslash-escaped below.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
         c == '.' || c == '_' || c == '-' || c == '+' || c == ',' || c == ':' || c == '@' ||
         c == '%' || static_cast<unsigned char>(c) >= 0x80;
}

// A drive (C:) or a network share (\\host) starts a Windows path.
bool isWindowsPath(const std::string& path) {
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive || path.rfind("\\\\", 0) == 0;
}

}  // namespace

void ProcessMessages() {
  if (hooks().processMessages) hooks().processMessages();
}

void ExecNoWait(const std::string& title, const std::string& commandLine, int mode) {
  execNoWaitIn({}, title, commandLine, mode);
}

void execNoWaitIn(const std::string& folder, const std::string& title,
                  const std::string& commandLine, int mode) {
  try {
    platform::startDetached(specOf(commandLine, folder), consoleFor(mode), title);
  } catch (const platform::StartError& e) {
    throwStartFailure(e);
  }
}

void ExecAndWait(const std::string& commandLine, int show, int extraMilliseconds) {
  execAndWaitIn({}, commandLine, show, extraMilliseconds);
}

void execAndWaitIn(const std::string& folder, const std::string& commandLine, int show,
                   int extraMilliseconds) {
  try {
    platform::WaitOptions options;
    options.onTick = [] { ProcessMessages(); };
    options.tick = std::chrono::milliseconds(100);
    options.extraSleep = std::chrono::milliseconds(std::max(extraMilliseconds, 0));
    options.console = consoleFor(show);
    (void)platform::startAndWait(specOf(commandLine, folder), options);
  } catch (const platform::StartError& e) {
    throwStartFailure(e);
  }
}

bool ExecAndWaitTimeout(const std::string& commandLine, int show, int limitMilliseconds) {
  platform::ProcessSpec spec;
  // specOf throws on an empty line, before waitWithLimit's own catch.
  try {
    spec = specOf(commandLine);
  } catch (const platform::StartError& e) {
    throwStartFailure(e);
  }
  return waitWithLimit(spec, show, limitMilliseconds);
}

std::string WinPathToCygwin(const std::string& path, const std::string& cygwinRoot) {
  std::string p = path;
  // Only in a Windows path is a backslash a folder separator. Here it is an ordinary
  // character of a name, and rewriting it would let a folder named bs\..\x stand for x.
  if (isWindowsPath(p))
    for (char& c : p)
      if (c == '\\') c = '/';
  std::string root = cygwinRoot;
  if (isWindowsPath(root))
    for (char& c : root)
      if (c == '\\') c = '/';
  while (!root.empty() && root.back() == '/') root.pop_back();
  // A path inside the Cygwin root becomes a path from the Cygwin /.
  if (!root.empty() && p.compare(0, root.size(), root) == 0 &&
      (p.size() == root.size() || p[root.size()] == '/')) {
    p = p.substr(root.size());
    if (p.empty()) p = "/";
  } else if (p.size() >= 2 && p[1] == ':' &&
             ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
    // Other drives are reached through /cygdrive/<letter>, in lower case.
    p = "/cygdrive/" + std::string(1, static_cast<char>(p[0] | 0x20)) + p.substr(2);
  }
  std::string out;
  for (char c : p) {
    if (c == '\n') {
      out += "$'\\n'";  // a backslash cannot escape a line break
    } else {
      if (!isShellPlain(c)) out += '\\';
      out += c;
    }
  }
  return out;
}

bool RunInCygwin(const std::string& command, int show, int timeoutMilliseconds,
                 const std::string& cygwinRoot) {
  std::string root = cygwinRoot;
  while (!root.empty() && (root.back() == '/' || root.back() == '\\')) root.pop_back();
  // --login, so Cygwin's profile sets PATH the way an interactive shell has it.
  const platform::ProcessSpec spec(root + "/bin/bash", {"--login", "-c", command});
  return waitWithLimit(spec, show, timeoutMilliseconds);
}

bool RunInCygwinDir(const std::string& folder, const std::string& command, int show,
                    int timeoutMilliseconds, const std::string& cygwinRoot) {
  // The folder is escaped; the command is the caller's own shell text.
  return RunInCygwin("cd " + WinPathToCygwin(folder, cygwinRoot) + ";" + command, show,
                     timeoutMilliseconds, cygwinRoot);
}

void OpenInEditor(const std::string& file, const std::string& editorPath) {
  // The configured editor, if it is there. Older settings named vim, which started without a
  // terminal shows nothing: it counts as no choice.
  if (!editorPath.empty() && editorPath != "/usr/bin/vim" && platform::findProgram(editorPath)) {
    platform::startDetached(platform::ProcessSpec(editorPath, {file}));
    return;
  }
  // The user's own editor is a terminal program by convention: it gets a terminal of its own.
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    const char* editor = std::getenv(variable);
    if (!editor || !*editor || !platform::findProgram("x-terminal-emulator")) continue;
    std::vector<std::string> words = platform::splitCommandLine(editor);
    if (words.empty()) continue;
    words.insert(words.begin(), "-e");
    words.push_back(file);
    platform::startDetached(platform::ProcessSpec("x-terminal-emulator", words));
    return;
  }
  // Else the desktop's default for the file.
  platform::shellOpen(file);
}

}  // namespace model
