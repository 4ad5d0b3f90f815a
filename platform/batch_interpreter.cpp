#include "platform/batch_interpreter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/batch_state.h"
#include "platform/file_masks.h"
#include "platform/spawn.h"
#include "platform/temp_file.h"
#include "platform/text_case.h"

extern char** environ;

namespace platform::batch {
namespace {

const char* const builtins[] = {
    "echo",     "rem",   "set",     "cd",    "chdir", "copy",     "del",         "erase",
    "move",     "ren",   "rename",  "mkdir", "md",    "rmdir",    "rd",          "type",
    "call",     "start", "timeout", "ping",  "exit",  "goto",     "pause",       "setlocal",
    "endlocal", "title", "cls",     "color", "if",    "shutdown", "shutdown.exe"};

// The command word as the dispatcher sees it: "echo." and "cd.." are echo and cd.
std::string commandName(const SimpleCommand& c) {
  if (c.words.empty()) return {};
  std::string name = lowerCase(c.words[0].cooked);
  if (name.rfind("echo.", 0) == 0 || name.rfind("echo:", 0) == 0) return "echo";
  if (name == "cd..") return "cd";
  return name;
}

}  // namespace

void say(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    // A write cut short by a signal is tried again; a reader that went away ends the output
    // quietly.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(std::size_t(n));
  }
}

Interpreter::Interpreter(const BatchOptions& options)
    : m_programFolder(options.programFolder.empty() ? std::filesystem::path(AppPath())
                                                    : options.programFolder),
      m_cwd(std::filesystem::absolute(options.workDir.empty() ? std::filesystem::current_path()
                                                              : options.workDir)),
      m_io{options.in, options.out, options.err} {
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    m_env.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
    // Remembered so a variable the batch deletes can be removed from a child's environment too.
    m_startEnvironmentNames.push_back(entry.substr(0, eq));
  }
}

std::optional<std::string> Interpreter::variable(std::string_view name) const {
  // Names are matched without case, as cmd does ("Path" and "PATH" are one variable).
  for (const auto& [n, v] : m_env)
    if (equalNoCase(n, name)) return v;
  // The dynamic ones come second: a variable set by the batch hides them, as in cmd.
  if (equalNoCase(name, "errorlevel")) return std::to_string(m_errorLevel);
  if (equalNoCase(name, "cd")) return m_cwd.string();
  return std::nullopt;
}

void Interpreter::setVariable(const std::string& name, const std::string& value) {
  const auto it = std::find_if(m_env.begin(), m_env.end(),
                               [&](const auto& entry) { return equalNoCase(entry.first, name); });
  // "set NAME=" with nothing after it deletes the variable.
  if (value.empty()) {
    if (it != m_env.end()) m_env.erase(it);
  } else if (it != m_env.end()) {
    it->second = value;
  } else {
    m_env.emplace_back(name, value);
  }
}

std::vector<std::pair<std::string, std::string>> Interpreter::childEnvironment() const {
  auto result = m_env;
  // An empty value removes a variable that the batch deleted with "set NAME=".
  for (const auto& name : m_startEnvironmentNames)
    if (std::none_of(m_env.begin(), m_env.end(), [&](const auto& e) { return e.first == name; }))
      result.emplace_back(name, "");
  return result;
}

std::filesystem::path Interpreter::operand(std::string text) const {
  // Batch files written for Windows use '\' and "nul".
  std::replace(text.begin(), text.end(), '\\', '/');
  if (equalNoCase(text, "nul") || equalNoCase(text, "nul:")) return "/dev/null";
  std::filesystem::path p(text);
  if (p.is_relative()) p = m_cwd / p;
  return p.lexically_normal();
}

int Interpreter::runFile(const std::filesystem::path& file, const std::vector<std::string>& args) {
  // Each nested batch file runs on this thread's stack, so a batch file that starts itself
  // (with or without call, or as the program word of a line, like "for" beside a for.bat)
  // would overflow it. As cmd does, a run that nests too deep stops as a whole.
  if (m_frames.size() >= maxBatchNesting) {
    say(m_io.err, "Batch files are nested more than " + std::to_string(maxBatchNesting) +
                      " deep; the run stops at " + file.string() + "\n");
    m_quit = true;
    m_errorLevel = 1;
    return 1;
  }
  std::error_code folderError;
  // A folder opens as an empty stream: it would pass for a batch file with nothing to do.
  if (std::filesystem::is_directory(file, folderError)) {
    say(m_io.err, "The batch file is a folder: " + file.string() + "\n");
    m_errorLevel = 1;
    return 1;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    say(m_io.err, "The batch file cannot be found: " + file.string() + "\n");
    m_errorLevel = 1;
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  Frame frame;
  frame.file = std::filesystem::absolute(file);
  frame.args = args;
  std::istringstream lines(text.str());
  for (std::string line; std::getline(lines, line);) {
    // Batch files usually carry CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    frame.lines.push_back(line);
  }
  m_frames.push_back(&frame);
  // next moves on before the line runs, so a goto in it can set it anew.
  while (!frame.done && !m_quit && frame.next < frame.lines.size())
    executeLine(frame.lines[frame.next++]);
  m_frames.pop_back();
  return m_errorLevel;
}

int Interpreter::runLine(std::string_view line) {
  // A single line runs as from the command prompt: no echo of the line itself.
  m_echo = false;
  executeLine(line);
  return m_errorLevel;
}

void Interpreter::executeLine(std::string_view line) {
  const Frame* frame = m_frames.empty() ? nullptr : m_frames.back();
  std::string all;
  if (frame)
    for (std::size_t i = 0; i < frame->args.size(); ++i) all += (i ? " " : "") + frame->args[i];
  const Text text = expand(
      line, [this](std::string_view name) { return variable(name); },
      [frame](int n) -> std::optional<std::string> {
        if (!frame) return std::nullopt;
        if (n == 0) return frame->file.string();
        // %1 is args[0]; %0 is the batch file itself.
        if (std::size_t(n) <= frame->args.size()) return frame->args[std::size_t(n) - 1];
        return std::nullopt;
      },
      all);
  Text body = trimLeft(text);
  bool quiet = false;
  // '@' hides the echo of this one line.
  while (!body.empty() && body.front().c == '@' && !body.front().literal) {
    quiet = true;
    body = trimLeft(Text(body.begin() + 1, body.end()));
  }
  // A ':' line is a label (or a "::" comment); it does nothing when reached.
  if (body.empty() || (body.front().c == ':' && !body.front().literal)) return;
  // Echoed as cmd does: a blank line, the prompt, then the command.
  if (m_echo && !quiet) say(m_io.out, "\n" + m_cwd.string() + ">" + toString(body) + "\n");
  executeText(body);
}

void Interpreter::executeText(const Text& text) {
  const auto words = splitWords(text);
  if (words.empty()) return;
  const std::string first = lowerCase(words[0].cooked);
  // rem and if see the whole rest of the line, operators included.
  if (first == "rem") return;
  if (first == "if") {
    cmdIf(text);
    return;
  }
  if (first == "for") {
    cmdFor(text);
    return;
  }
  executeChain(text);
}

void Interpreter::executeChain(const Text& text) {
  const auto pieces = splitCommands(text);
  std::vector<SimpleCommand> stages;
  Connector before = Connector::Always;
  for (const auto& piece : pieces) {
    stages.push_back(parseCommand(piece.text));
    // The stages of a pipe run together, so they are gathered up to the last one.
    if (piece.next == Connector::Pipe) continue;
    const bool run = before == Connector::Always ||
                     (before == Connector::IfSuccess && m_errorLevel == 0) ||
                     (before == Connector::IfFailure && m_errorLevel != 0);
    if (run && !m_quit && !(m_frames.size() && m_frames.back()->done)) {
      if (stages.size() == 1 &&
          lowerCase(stages[0].words.empty() ? "" : stages[0].words[0].cooked) == "if")
        executeText(piece.text);
      else
        m_errorLevel = runPipeline(stages);
    }
    stages.clear();
    before = piece.next;
  }
}

bool Interpreter::isBuiltin(const SimpleCommand& command) const {
  const std::string name = commandName(command);
  if (name.empty()) return true;
  // A drive word ("C:") changes nothing here; treated as a built-in so no program is looked for.
  if (name.size() == 2 && name[1] == ':' && std::isalpha((unsigned char)name[0])) return true;
  return std::any_of(std::begin(builtins), std::end(builtins),
                     [&](const char* b) { return name == b; });
}

bool Interpreter::applyRedirections(const SimpleCommand& command, Io& io,
                                    std::vector<int>& opened) {
  for (const auto& r : command.redirections) {
    int fd;
    if (r.duplicateOf >= 0) {
      // ">&N" takes the handle's target as it is at this point, so "> file 2>&1" sends errors into
      // the file too.
      fd = r.duplicateOf == 0 ? io.in : r.duplicateOf == 1 ? io.out : io.err;
    } else {
      // Read names are found without case, since the batch was written for a case-blind file
      // system.
      const auto path = r.input ? findNoCase(operand(r.target)) : operand(r.target);
      const int flags = r.input ? O_RDONLY : O_WRONLY | O_CREAT | (r.append ? O_APPEND : O_TRUNC);
      fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
      if (fd < 0) {
        say(io.err, r.input ? "The system cannot find the file specified.\n"
                            : "The system cannot find the path specified.\n");
        return false;
      }
      opened.push_back(fd);
    }
    (r.handle == 0 ? io.in : r.handle == 1 ? io.out : io.err) = fd;
  }
  return true;
}

int Interpreter::runPipeline(std::vector<SimpleCommand>& stages) {
  std::vector<int> opened;  // closed when the whole pipeline has ended
  std::vector<pid_t> children;
  int input = m_io.in;
  int code = 0;
  pid_t lastChild = 0;
  // Built-in commands and batch files run here, to their end, one after the other; programs
  // run side by side. "call" of a program is the program itself, so a pipe from it streams.
  std::vector<bool> inline_(stages.size());
  for (std::size_t i = 0; i < stages.size(); ++i) {
    auto& stage = stages[i];
    bool isBatch = false;
    if (commandName(stage) == "call" && stage.words.size() > 1) {
      SimpleCommand inner = stage;
      inner.words.erase(inner.words.begin());
      inner.text = afterWords(stage.text, 1);
      inner.rest = afterWords(inner.text, 1);
      if (!isBuiltin(inner) && resolveExternal(inner.text, isBatch) && !isBatch) stage = inner;
    }
    inline_[i] = isBuiltin(stage) || (resolveExternal(stage.text, isBatch) && isBatch);
  }
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const bool builtin = isBuiltin(stages[i]);
    Io io{input, m_io.out, m_io.err};
    int pipeRead = -1, pipeWrite = -1, spool = -1;
    if (i + 1 < stages.size()) {
      // Two programs side by side stream through a real pipe.
      if (!inline_[i] && !inline_[i + 1]) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return 1;
        pipeRead = fds[0];
        pipeWrite = fds[1];
        io.out = pipeWrite;
      } else {
        // A stage that runs here ends before the next one starts, so the output between them
        // waits in an unlinked temporary file: a pipe could fill up with nobody reading it.
        try {
          spool = unlinkedTempFile("qv_batch");
        } catch (const std::runtime_error&) {
          return 1;
        }
        opened.push_back(spool);
        io.out = spool;
      }
    }
    pid_t pid = 0;
    if (!applyRedirections(stages[i], io, opened)) {
      code = 1;
    } else if (builtin) {
      code = runBuiltin(stages[i], io);
    } else {
      code = runExternal(stages[i], io, false, &pid);
    }
    if (pipeWrite >= 0) close(pipeWrite);
    // The stage holds its own copy of the previous pipe's read end by now, so ours is closed; a
    // spool file is closed with the others at the end.
    if (input != m_io.in && std::find(opened.begin(), opened.end(), input) == opened.end())
      close(input);
    if (pid > 0) {
      // A program writing into a spool file must end before the next stage reads it.
      if (spool >= 0)
        code = waitForExit(pid);
      else
        children.push_back(pid);
    }
    lastChild = pid;
    if (spool >= 0) {
      lseek(spool, 0, SEEK_SET);
      input = spool;
    } else {
      input = pipeRead;
    }
  }
  for (const pid_t pid : children) {
    const int exit = waitForExit(pid);
    // The pipeline's error level is that of its last stage, as in cmd.
    if (pid == lastChild) code = exit;
  }
  for (const int fd : opened) close(fd);
  return code;
}

std::optional<std::filesystem::path> Interpreter::findBatch(const std::string& word) const {
  std::string name = word;
  std::replace(name.begin(), name.end(), '\\', '/');
  std::vector<std::string> names{name};
  // A bare name tries .bat before .cmd, as cmd's PATHEXT order has it.
  if (!endsWithNoCase(name, ".bat") && !endsWithNoCase(name, ".cmd"))
    names = {name + ".bat", name + ".cmd"};
  std::vector<std::filesystem::path> folders{m_cwd};
  if (name.find('/') == std::string::npos)
    for (const auto& folder : splitSearchPath(variable("PATH").value_or("")))
      folders.push_back(folder);
  for (const auto& folder : folders)
    for (const auto& n : names) {
      const std::filesystem::path candidate = findNoCase(operand((folder / n).string()));
      std::error_code ec;
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
  return std::nullopt;
}

std::optional<ProcessSpec> Interpreter::resolveExternal(const std::string& line,
                                                        bool& isBatch) const {
  isBatch = false;
  // A program gets its arguments as the Windows run time splits its command line (so \"
  // is a quote inside a quoted argument).
  const auto split = splitCommandLine(line);
  if (split.empty()) return std::nullopt;
  std::string name = split[0];
  std::replace(name.begin(), name.end(), '\\', '/');
  ProcessSpec spec;
  spec.args.assign(split.begin() + 1, split.end());
  spec.workDir = m_cwd;
  spec.environment = childEnvironment();
  const bool batchName = endsWithNoCase(name, ".bat") || endsWithNoCase(name, ".cmd");
  if (batchName) {
    if (const auto found = findBatch(name)) {
      isBatch = true;
      spec.program = found->string();
      return spec;
    }
    return std::nullopt;
  }
  if (endsWithNoCase(name, ".sh")) {
    const auto script = findNoCase(operand(name));
    if (!std::filesystem::exists(script)) return std::nullopt;
    spec.args.insert(spec.args.begin(), script.string());
    // Through bash, so a script needs no execute bit.
    spec.program = "/bin/bash";
    return spec;
  }
  const std::string lookFor = name.find('/') != std::string::npos ? operand(name).string() : name;
  // As cmd does, a program in the current folder comes before those on PATH (GAMESS's rungms
  // is started after a change into the GAMESS folder).
  const std::string searchPath = m_cwd.string() + ":" + variable("PATH").value_or("");
  if (const auto program = findProgram(lookFor, m_programFolder, searchPath)) {
    spec.program = program->string();
    // Arguments are Windows paths, except for a shell, whose arguments are shell text in
    // which a backslash escapes (a blank in "cd my\ dir", a quote).
    static const std::string_view shells[] = {"bash", "sh", "csh", "tcsh", "dash", "ksh", "zsh"};
    const std::string base = program->filename().string();
    if (std::find(std::begin(shells), std::end(shells), base) == std::end(shells))
      for (auto& arg : spec.args) std::replace(arg.begin(), arg.end(), '\\', '/');
    return spec;
  }
  if (const auto found = findBatch(name)) {
    isBatch = true;
    spec.program = found->string();
    return spec;
  }
  return std::nullopt;
}

int Interpreter::runExternal(const SimpleCommand& command, const Io& io, bool viaCall, pid_t* pid) {
  bool isBatch = false;
  const auto spec = resolveExternal(command.text, isBatch);
  if (!spec) {
    say(io.err, "'" + command.words[0].cooked +
                    "' is not recognized as an internal or external command,\n"
                    "operable program or batch file.\n");
    return 9009;
  }
  if (isBatch) {
    const int code = callBatch(spec->program, splitWords(plain(afterWords(command.text, 1))), io);
    // Without call, a batch file started from a batch file does not return to it.
    if (!viaCall && !m_frames.empty()) m_frames.back()->done = true;
    return code;
  }
  try {
    *pid = spawnResolved(*spec, {io.in, io.out, io.err}, false);
  } catch (const StartError& e) {
    say(io.err, std::string(e.what()) + "\n");
    return 9009;
  }
  return 0;
}

int Interpreter::callBatch(const std::filesystem::path& file, const std::vector<Word>& args,
                           const Io& io) {
  std::vector<std::string> raw;
  // Quotes kept: %1 in the called file gives the argument as written, and %~1 takes them off.
  for (const auto& a : args) raw.push_back(a.raw);
  const Io saved = m_io;
  m_io = io;
  const int code = runFile(file, raw);
  m_io = saved;
  return code;
}

int Interpreter::runBuiltin(const SimpleCommand& c, const Io& io) {
  const std::string name = commandName(c);
  if (name.empty() || name == "rem" || name == "title" || name == "cls" || name == "color")
    return m_errorLevel;
  if (name.size() == 2 && name[1] == ':') return m_errorLevel;  // drive change: no drives here
  if (name == "echo") return cmdEcho(c, io);
  if (name == "set") return cmdSet(c, io);
  if (name == "cd" || name == "chdir") return cmdCd(c, io);
  if (name == "copy") return cmdCopy(c, io, false);
  if (name == "move") return cmdCopy(c, io, true);
  if (name == "del" || name == "erase") return cmdDel(c, io);
  if (name == "ren" || name == "rename") return cmdRen(c, io);
  if (name == "mkdir" || name == "md") return cmdMkdir(c, io);
  if (name == "rmdir" || name == "rd") return cmdRmdir(c, io);
  if (name == "type") return cmdType(c, io);
  if (name == "start") return cmdStart(c, io);
  if (name == "timeout") return cmdWait(c, io, false);
  if (name == "ping") return cmdWait(c, io, true);
  if (name == "exit") return cmdExit(c);
  if (name == "goto") return cmdGoto(c, io);
  if (name == "pause") return cmdPause(io);
  if (name == "shutdown" || name == "shutdown.exe") return cmdShutdown(c, io);
  if (name == "setlocal") {
    // endlocal brings back the variables as they were here.
    m_localStack.push_back(m_env);
    return m_errorLevel;
  }
  if (name == "endlocal") {
    if (!m_localStack.empty()) {
      m_env = m_localStack.back();
      m_localStack.pop_back();
    }
    return m_errorLevel;
  }
  if (name == "call") {
    if (c.words.size() < 2) return m_errorLevel;
    SimpleCommand inner = c;
    inner.words.erase(inner.words.begin());
    inner.text = afterWords(c.text, 1);
    inner.rest = afterWords(inner.text, 1);
    if (isBuiltin(inner)) return runBuiltin(inner, io);
    pid_t pid = 0;
    const int code = runExternal(inner, io, true, &pid);
    return pid > 0 ? waitForExit(pid) : code;
  }
  if (name == "if") {
    say(io.err, "The syntax of the command is incorrect.\n");
    return 1;
  }
  return m_errorLevel;
}

}  // namespace platform::batch

namespace platform {

int runBatchFile(const std::filesystem::path& file, const std::vector<std::string>& args,
                 const BatchOptions& options) {
  batch::Interpreter interpreter(options);
  return interpreter.runFile(file, args);
}

int runBatchLine(std::string_view line, const BatchOptions& options) {
  batch::Interpreter interpreter(options);
  return interpreter.runLine(line);
}

}  // namespace platform
