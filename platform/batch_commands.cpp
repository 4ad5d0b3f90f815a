// The built-in commands of the batch interpreter that steer the batch: echo, set, if, start,
// the pauses, exit, goto and pause.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <fstream>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/batch_state.h"
#include "platform/file_masks.h"
#include "platform/shutdown.h"
#include "platform/spawn.h"
#include "platform/text_case.h"

namespace platform::batch {

namespace fs = std::filesystem;

// The switches cmd's commands take. Only these count as switches: an absolute path such as
// "/home/user/a.chk" also begins with '/', and must stay an operand.
bool isOption(const Word& w) {
  static const std::string_view known[] = {
      "/y", "/-y", "/b",    "/a",   "/v",   "/z",   "/q",      "/f",    "/s", "/p",
      "/d", "/t",  "/wait", "/min", "/max", "/low", "/normal", "/high", "/i", "/nobreak"};
  if (w.raw.empty() || w.raw[0] != '/') return false;
  const std::string word = lowerCase(w.raw);
  return std::find(std::begin(known), std::end(known), word) != std::end(known);
}

// The words after the command word that are not switches.
std::vector<std::string> operands(const SimpleCommand& c) {
  std::vector<std::string> result;
  for (std::size_t i = 1; i < c.words.size(); ++i)
    if (!isOption(c.words[i])) result.push_back(c.words[i].cooked);
  return result;
}

bool hasOption(const SimpleCommand& c, std::string_view option) {
  for (std::size_t i = 1; i < c.words.size(); ++i)
    if (isOption(c.words[i]) && lowerCase(c.words[i].raw) == option) return true;
  return false;
}

std::optional<int> toInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Position in `text` after `count` words and the blanks behind them.

namespace {

std::size_t skipWords(const Text& text, std::size_t from, int count) {
  std::size_t i = from;
  for (int n = 0; n < count; ++n) {
    while (i < text.size() && (text[i].c == ' ' || text[i].c == '\t')) ++i;
    bool quoted = false;
    while (i < text.size() && (quoted || (text[i].c != ' ' && text[i].c != '\t'))) {
      if (text[i].c == '"') quoted = !quoted;
      ++i;
    }
  }
  while (i < text.size() && (text[i].c == ' ' || text[i].c == '\t')) ++i;
  return i;
}

}  // namespace

int Interpreter::cmdEcho(const SimpleCommand& c, const Io& io) {
  const std::string word = c.words[0].cooked;
  if (word.size() > 4 && (word[4] == '.' || word[4] == ':')) {
    // "echo." prints what follows the dot, or an empty line.
    const std::string after = word.substr(5);
    say(io.out, after + (c.rest.empty() ? "" : (after.empty() ? "" : " ") + c.rest) + "\n");
    return m_errorLevel;
  }
  const std::string text = lowerCase(c.rest);
  if (text.empty()) {
    say(io.out, m_echo ? "ECHO is on.\n" : "ECHO is off.\n");
  } else if (text == "off") {
    m_echo = false;
  } else if (text == "on") {
    m_echo = true;
  } else {
    say(io.out, c.rest + "\n");
  }
  return m_errorLevel;
}

int Interpreter::cmdSet(const SimpleCommand& c, const Io& io) {
  std::string rest = c.rest;
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.erase(0, 1);
  bool prompt = false;
  if (lowerCase(rest.substr(0, 2)) == "/a") {
    say(io.err, "set /a is not supported.\n");
    return 1;
  }
  if (lowerCase(rest.substr(0, 2)) == "/p") {
    prompt = true;
    rest.erase(0, 2);
    while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
  }
  // set "NAME=value" keeps blanks after the closing quote out of the value.
  if (rest.size() >= 2 && rest.front() == '"' && rest.rfind('"') > 0)
    rest = rest.substr(1, rest.rfind('"') - 1);
  const auto eq = rest.find('=');
  if (eq == std::string::npos) {
    // "set" and "set NAME" list the variables (whose names begin with NAME).
    bool any = false;
    // Variable names ignore case, as in cmd.
    for (const auto& [name, value] : m_env)
      if (lowerCase(name).rfind(lowerCase(rest), 0) == 0) {
        say(io.out, name + "=" + value + "\n");
        any = true;
      }
    if (!any && !rest.empty()) {
      say(io.err, "Environment variable " + rest + " not defined\n");
      return 1;
    }
    return 0;
  }
  std::string name = rest.substr(0, eq);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
  std::string value = rest.substr(eq + 1);
  if (prompt) {
    // With /p the text after "=" is the prompt, and the answer is the next input line.
    say(io.out, value);
    value.clear();
    char ch;
    while (read(io.in, &ch, 1) == 1 && ch != '\n')
      if (ch != '\r') value += ch;
  }
  if (name.empty()) {
    say(io.err, "The syntax of the command is incorrect.\n");
    return 1;
  }
  if (lowerCase(name) == "path") {
    // The suite's batch files join folders with ';', and the folders are Windows-style.
    std::replace(value.begin(), value.end(), ';', ':');
    std::replace(value.begin(), value.end(), '\\', '/');
  }
  setVariable(name, value);
  return 0;
}

int Interpreter::cmdIf(const Text& text) {
  const auto words = splitWords(text);
  std::size_t w = 1;
  bool negate = false;
  bool noCase = false;
  const auto word = [&](std::size_t i) {
    return i < words.size() ? lowerCase(words[i].cooked) : "";
  };
  if (word(w) == "/i") {
    noCase = true;
    ++w;
  }
  if (word(w) == "not") {
    negate = true;
    ++w;
  }
  bool result = false;
  std::size_t used = 0;  // words of the condition, including "if", "/i" and "not"
  if (word(w) == "exist" && w + 1 < words.size()) {
    const std::string target = words[w + 1].cooked;
    const fs::path path = operand(target);
    std::error_code ec;
    if (hasWildcards(path.filename().string()))
      result = !listMatching(path.parent_path(), path.filename().string(), EntryKind::Both).empty();
    else
      result = fs::exists(findNoCase(path), ec);
    // "X.exe" names the program X here, so "if exist <A>dos2unix.exe" finds <A>dos2unix.
    if (!result && endsWithNoCase(path.string(), ".exe"))
      result = findProgram(path.string(), {}, "").has_value();
    used = w + 2;
  } else if (word(w) == "defined" && w + 1 < words.size()) {
    result = variable(words[w + 1].cooked).has_value();
    used = w + 2;
  } else if (word(w) == "errorlevel" && w + 1 < words.size()) {
    const auto level = toInt(words[w + 1].cooked);
    // "errorlevel N" holds for N and above, as in cmd.
    result = level && m_errorLevel >= *level;
    used = w + 2;
  } else if (w < words.size()) {
    // The words as written, quotes kept, as cmd compares them: "%1"=="" tests for a missing
    // argument. The "==" may touch either word or stand alone.
    std::string left = words[w].raw, right;
    const auto eq = left.find("==");
    if (eq != std::string::npos) {
      right = left.substr(eq + 2);
      left = left.substr(0, eq);
      used = w + 1;
      if (right.empty() && w + 1 < words.size()) {
        right = words[w + 1].raw;
        used = w + 2;
      }
    } else if (w + 2 < words.size() && words[w + 1].raw.rfind("==", 0) == 0) {
      right = words[w + 1].raw.substr(2);
      used = w + 2;
      if (right.empty()) {
        right = words[w + 2].raw;
        used = w + 3;
      }
    } else {
      say(m_io.err, "The syntax of the command is incorrect.\n");
      m_errorLevel = 1;
      return 1;
    }
    result = noCase ? lowerCase(left) == lowerCase(right) : left == right;
  }
  if (used == 0) {
    say(m_io.err, "The syntax of the command is incorrect.\n");
    m_errorLevel = 1;
    return 1;
  }
  if (result != negate) {
    // The command is cut from the expanded text itself, so its literal characters stay literal.
    const std::size_t start = skipWords(text, 0, int(used));
    executeText(Text(text.begin() + std::ptrdiff_t(start), text.end()));
  }
  return m_errorLevel;
}

// "for %V in (list) do command" over a literal list: each item stands for %V in the command,
// and %~zV for the size of the file it names (empty when there is none). Wildcards in the
// list are not expanded and no switch (/f, /l, /d, /r) is known.
int Interpreter::cmdFor(const Text& text) {
  const auto syntaxError = [this] {
    say(m_io.err, "The syntax of the command is incorrect.\n");
    m_errorLevel = 1;
    return 1;
  };
  const auto words = splitWords(text);
  if (words.size() < 3 || words[1].cooked.size() != 2 || words[1].cooked[0] != '%' ||
      !std::isalpha(static_cast<unsigned char>(words[1].cooked[1])) ||
      lowerCase(words[2].cooked) != "in")
    return syntaxError();
  const char name = words[1].cooked[1];
  std::size_t open = skipWords(text, 0, 3);
  if (open >= text.size() || text[open].c != '(') return syntaxError();
  std::size_t close = open + 1;
  // The first ")" closes the list; an item holding one is not supported.
  while (close < text.size() && text[close].c != ')') ++close;
  if (close >= text.size()) return syntaxError();
  std::vector<Text> items(1);
  for (std::size_t i = open + 1; i < close; ++i) {
    const char c = text[i].c;
    // Blanks, commas and semicolons part the items, as in cmd.
    if (c == ' ' || c == '\t' || c == ',' || c == ';') {
      if (!items.back().empty()) items.emplace_back();
    } else {
      items.back().push_back(text[i]);
    }
  }
  if (items.back().empty()) items.pop_back();
  const Text rest(text.begin() + std::ptrdiff_t(close + 1), text.end());
  const auto after = splitWords(rest);
  if (after.empty() || lowerCase(after[0].cooked) != "do") return syntaxError();
  const std::size_t bodyStart = skipWords(rest, 0, 1);
  const Text body(rest.begin() + std::ptrdiff_t(bodyStart), rest.end());
  for (const Text& item : items) {
    std::error_code ec;
    const fs::path file = findNoCase(operand(toString(item)));
    std::string size;
    if (fs::is_regular_file(file, ec)) {
      const auto bytes = fs::file_size(file, ec);
      if (!ec) size = std::to_string(bytes);
    }
    Text command;
    for (std::size_t i = 0; i < body.size(); ++i) {
      const bool sizeForm = body[i].c == '%' && i + 3 < body.size() && body[i + 1].c == '~' &&
                            (body[i + 2].c == 'z' || body[i + 2].c == 'Z') && body[i + 3].c == name;
      if (sizeForm) {
        for (const char c : size) command.push_back({c, true});
        i += 3;
      } else if (body[i].c == '%' && i + 1 < body.size() && body[i + 1].c == name) {
        command.insert(command.end(), item.begin(), item.end());
        ++i;
      } else {
        command.push_back(body[i]);
      }
    }
    // exit /b or goto :eof in the body ends the loop as well.
    if (m_quit || (!m_frames.empty() && m_frames.back()->done)) break;
    executeText(trimLeft(command));
  }
  return m_errorLevel;
}

int Interpreter::cmdStart(const SimpleCommand& c, const Io& io) {
  std::size_t i = 1;
  std::string title;
  // As in cmd, a first word in quotes is the window's title, not the program.
  if (i < c.words.size() && !c.words[i].raw.empty() && c.words[i].raw.front() == '"')
    title = c.words[i++].cooked;
  bool wait = false, hidden = false;
  fs::path folder = m_cwd;
  for (; i < c.words.size() && isOption(c.words[i]); ++i) {
    const std::string option = lowerCase(c.words[i].cooked);
    if (option == "/wait") wait = true;
    if (option == "/b") hidden = true;
    if (option == "/d" && i + 1 < c.words.size()) folder = operand(c.words[++i].cooked);
  }
  if (i >= c.words.size()) return 0;
  bool isBatch = false;
  auto spec = resolveExternal(afterWords(c.text, i), isBatch);
  if (!spec) {
    say(io.err, "The system cannot find the file " + c.words[i].cooked + ".\n");
    // 9009 is cmd's error level for a command it cannot find.
    return 9009;
  }
  spec->workDir = folder;
  try {
    if (wait) {
      WaitOptions options;
      options.console = hidden ? Console::Hidden : Console::Shown;
      return startAndWait(*spec, options).exitCode;
    }
    startDetached(*spec, hidden ? Console::Hidden : Console::Shown, title);
  } catch (const StartError& e) {
    say(io.err, std::string(e.what()) + "\n");
    return 9009;
  }
  return 0;
}

int Interpreter::cmdWait(const SimpleCommand& c, const Io& io, bool ping) {
  int seconds = 0;
  if (ping) {
    // Only the wait idiom "ping -n N localhost" is run; it waits N - 1 seconds.
    bool local = false;
    int count = 4;
    for (std::size_t i = 1; i < c.words.size(); ++i) {
      const std::string w = lowerCase(c.words[i].cooked);
      if (w == "-n" && i + 1 < c.words.size()) count = toInt(c.words[++i].cooked).value_or(4);
      if (w == "localhost" || w == "127.0.0.1") local = true;
    }
    if (!local) {
      say(io.err, "ping: only \"ping -n N localhost\" (a pause) is supported here.\n");
      return 1;
    }
    say(io.out, "Pinging localhost.\n");
    seconds = std::max(0, count - 1);
  } else {
    for (std::size_t i = 1; i < c.words.size(); ++i) {
      const std::string w = lowerCase(c.words[i].cooked);
      if (w == "/t" && i + 1 < c.words.size())
        seconds = toInt(c.words[++i].cooked).value_or(0);
      else if (const auto n = toInt(w))
        seconds = *n;
    }
    // -1 waits for a key; with no keyboard there is nothing to wait for.
    seconds = std::max(0, seconds);
  }
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  return 0;
}

int Interpreter::cmdExit(const SimpleCommand& c) {
  const bool batchOnly = hasOption(c, "/b");
  const auto names = operands(c);
  const int code = names.empty() ? m_errorLevel : toInt(names[0]).value_or(0);
  if (batchOnly && !m_frames.empty())
    m_frames.back()->done = true;
  else
    m_quit = true;
  return code;
}

int Interpreter::cmdGoto(const SimpleCommand& c, const Io& io) {
  if (m_frames.empty() || c.words.size() < 2) return m_errorLevel;
  Frame& frame = *m_frames.back();
  std::string label = lowerCase(c.words[1].cooked);
  // "goto :name" and "goto name" both go to the line ":name".
  if (!label.empty() && label.front() == ':') label.erase(0, 1);
  if (label == "eof") {
    frame.done = true;
    return m_errorLevel;
  }
  for (std::size_t i = 0; i < frame.lines.size(); ++i) {
    const auto words = splitWords(plain(frame.lines[i]));
    if (!words.empty() && lowerCase(words[0].cooked) == ":" + label) {
      frame.next = i + 1;
      return m_errorLevel;
    }
  }
  say(io.err, "The system cannot find the batch label specified - " + c.words[1].cooked + "\n");
  frame.done = true;
  return 1;
}

int Interpreter::cmdPause(const Io& io) {
  say(io.out, "Press any key to continue . . . ");
  char ch;
  // Any key is the next byte of input, which a pipe or a file gives as well.
  [[maybe_unused]] const ssize_t n = read(io.in, &ch, 1);
  say(io.out, "\n");
  return m_errorLevel;
}

// "shutdown -s" powers the machine off through the platform's request, which acts only when
// the user's setting allows it and never forces programs closed; no shutdown program found on
// PATH is ever run. Other kinds of shutdown (restart, log off) are not carried out.
int Interpreter::cmdShutdown(const SimpleCommand& c, const Io& io) {
  bool powerOff = false;
  for (std::size_t i = 1; i < c.words.size(); ++i) {
    const std::string word = lowerCase(c.words[i].cooked);
    powerOff |= word == "-s" || word == "/s";
  }
  if (!powerOff) {
    say(io.err, "shutdown: only -s (power off) is carried out\n");
    return 1;
  }
  // Read when needed, so a user who allowed it while the batch ran is heard.
  if (!shutdownAllowed() && readShutdownSetting(shutdownSettingFile())) setShutdownAllowed(true);
  std::string message;
  switch (requestShutdown(&message)) {
    case ShutdownResult::Requested:
      say(io.out, "Shutdown requested.\n");
      return 0;
    case ShutdownResult::Disabled:
      say(io.err, "Shutdown is not allowed by the settings (AllowShutdown=1 in " +
                      shutdownSettingFile().string() + ")\n");
      return 1;
    case ShutdownResult::Failed:
      break;
  }
  say(io.err, "ERROR: shutdown failed: " + message + "\n");
  return 1;
}

}  // namespace platform::batch
