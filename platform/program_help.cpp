/*
 * Answers the command-line questions the programs share and finds out whether a window can open by
 * connecting to the display's sockets. answerCommandLine looks for the help and version words,
 * then checks the options, then has readCommandLine split the words for the count; a refusal comes
 * back as refuseCall's status. For windows, windowPlatform walks a list of platform names and asks
 * platformAnswers about each, which leads through xServerAnswers or waylandAnswers to connects.
 * Nothing is remembered between calls: the environment is read and the sockets are tried anew. The
 * two select functions act through QT_QPA_PLATFORM alone, so they must run before Qt reads it.
 */
#include "platform/program_help.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {

void put(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// True when the word is one of the blank-separated options, or begins as one ending in "*"
// does; the case of its letters does not matter, as the suite's programs never told -S from -s.
bool isListed(std::string_view options, std::string_view word) {
  // ASCII only, so the match does not change with the locale as std::tolower could.
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  while (!options.empty()) {
    const std::size_t end = std::min(options.find(' '), options.size());
    std::string_view option = options.substr(0, end);
    const bool prefix = !option.empty() && option.back() == '*';
    if (prefix) option.remove_suffix(1);
    // The length test must come first: std::equal reads option.size() characters of the word
    // without checking its end. "-a*" has become "-a" here and so takes "-A5" (2 <= 3), while a
    // plain "-a" refuses it.
    if ((prefix ? option.size() <= word.size() : option.size() == word.size()) &&
        std::equal(option.begin(), option.end(), word.begin(),
                   [&](char a, char b) { return lower(a) == lower(b); }))
      return true;
    // After the last option end + 1 lies one past the view, and removing more than its size is
    // undefined; min leaves it empty and ends the loop.
    options.remove_prefix(std::min(end + 1, options.size()));
  }
  return false;
}

}  // namespace

std::string_view suiteVersion() {
  return QUORVALEN_VERSION;
}

std::string helpText(const ProgramHelp& help) {
  std::string text = "Usage: " + std::string(help.name);
  if (!help.synopsis.empty()) text += " " + std::string(help.synopsis);
  text += "\n" + std::string(help.summary);
  // The summary may or may not bring its own final newline; adding one only when it is missing
  // keeps a single blank line before the next section.
  if (!text.empty() && text.back() != '\n') text += '\n';
  if (!help.details.empty()) {
    text += "\n" + std::string(help.details);
    if (text.back() != '\n') text += '\n';
  }
  text += "\n  --help     show this text and end\n  --version  show the version and end\n";
  text += "\nPart of Quorvalen " + std::string(suiteVersion()) + ".\n";
  return text;
}

std::optional<int> answerCommandLine(const std::vector<std::string>& args,
                                     const ProgramHelp& help) {
  // A pass of its own over all words, so "-z in.txt --help" still gets the help text although "-z"
  // may be unknown.
  for (const std::string& arg : args) {
    // After "--" every word is an operand, a file named "--help" included.
    if (arg == "--") break;
    if (arg == "--help") {
      put(stdout, help.ownText.empty() ? helpText(help) : std::string(help.ownText));
      // Flushing here lets a failure to deliver the buffered text show in the status, which it
      // could not do at exit.
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (arg == "--version") {
      put(stdout, std::string(help.name) + " (Quorvalen) " + std::string(suiteVersion()) + "\n");
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }
  if (!help.readsOwnOptions) {
    for (const std::string& arg : args) {
      // The options end at "--", at "-" (standard input) and at the first operand.
      if (arg == "--" || arg.size() < 2 || arg.front() != '-') break;
      // The word is compared whole: "-ab" is not taken apart into "-a" and "-b".
      if (!isListed(help.options, arg)) return refuseCall(help, "unknown option '" + arg + "'");
    }
  }
  const CommandLine line = readCommandLine(args, help);
  const int count = static_cast<int>(line.operands.size() + line.options.size());
  if (help.maxOperands >= 0 && count > help.maxOperands)
    return refuseCall(help, help.maxOperands == 0
                                ? "takes no arguments (its files are those of the working folder)"
                                : "too many arguments");
  if (count < help.minOperands) return refuseCall(help, "missing argument");
  return std::nullopt;
}

// With argc 0 there is no program name to skip, and argv + 1 would put the start of the range
// behind its end.
std::optional<int> answerCommandLine(int argc, char** argv, const ProgramHelp& help) {
  return answerCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), help);
}

// For "-a -- -x" the loop stores "-a", leaves with at = 2, and "-x" becomes the one operand. With
// readsOwnOptions at stays 0 and the whole vector is copied.
CommandLine readCommandLine(const std::vector<std::string>& args, const ProgramHelp& help) {
  CommandLine line;
  std::size_t at = 0;
  if (!help.readsOwnOptions) {
    for (; at < args.size(); ++at) {
      if (args[at] == "--") {
        line.endOfOptions = true;
        ++at;
        break;
      }
      if (args[at].size() < 2 || args[at].front() != '-') break;
      line.options.push_back(args[at]);
    }
  }
  line.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(at), args.end());
  return line;
}

CommandLine readCommandLine(int argc, char** argv, const ProgramHelp& help) {
  return readCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), help);
}

int refuseCall(const ProgramHelp& help, std::string_view message) {
  put(stderr, std::string(help.name) + ": " + std::string(message) + "\nTry '" +
                  std::string(help.name) + " --help' for more information.\n");
  return 2;
}

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  // A string cannot be built from null; callers therefore see an unset variable and an empty one
  // alike.
  return value ? value : "";
}

// A connection to a stream socket; a TCP one gives up after a few seconds, as a display that
// does not answer by then is not there for a window either.
bool connects(int family, const sockaddr* address, socklen_t length) {
  // Non-blocking, so that a TCP connect returns at once with EINPROGRESS and the wait can be
  // bounded by poll.
  const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  bool done = ::connect(fd, address, length) == 0;
  if (!done && errno == EINPROGRESS) {
    pollfd waiting{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    // poll also reports a refused connection as ready, so only SO_ERROR tells whether it was made.
    done = ::poll(&waiting, 1, 3000) == 1 &&
           ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  ::close(fd);
  return done;
}

bool connectsToLocal(const std::string& path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  // Leaves room for the closing zero of a file path: with Linux's 108 bytes, 107 characters pass
  // and 108 do not.
  if (path.size() + offset >= sizeof address.sun_path) return false;
  // For an abstract name the copy starts one byte in; the zero left in front by the initialization
  // is what marks it as abstract.
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  // In an abstract name every byte within the length counts, so no closing zero may be included.
  // "/tmp/.X11-unix/X0" has 17 characters: 2 + 1 + 17 for the abstract form, 2 + 17 + 1 for the
  // path.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                             path.size() + (abstract ? 0 : 1));
  return connects(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length);
}

// An X server at DISPLAY ("[host]:number[.screen]"): the local socket of that number (its
// abstract name first, as the server listens on both), or TCP port 6000 + number on a host, as
// ssh's forwarding gives one ("localhost:10.0").
bool xServerAnswers() {
  const std::string display = variable("DISPLAY");
  // The last colon, as a host may hold colons itself: "::1:0" is host "::1", number 0.
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = display.substr(0, colon);
  // Drops a protocol in front of the host: "tcp/localhost:10" leaves "localhost".
  if (const std::size_t slash = host.rfind('/'); slash != std::string::npos)
    host = host.substr(slash + 1);
  const std::string rest = display.substr(colon + 1);
  const std::string number = rest.substr(0, rest.find('.'));
  // Four digits at most keep the port computed below at 15999 or less, within the valid range.
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
      number.size() > 4)
    return false;
  if (host.empty() || host == "unix") {
    const std::string socketPath = "/tmp/.X11-unix/X" + number;
    return connectsToLocal(socketPath, true) || connectsToLocal(socketPath, false);
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int displayNumber = 0;  // one to four digits, checked above
  (void)std::from_chars(number.data(), number.data() + number.size(), displayNumber);
  const std::string port = std::to_string(6000 + displayNumber);
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
  bool answers = false;
  // Stops at the first address that answers; each silent one before it can cost the full wait in
  // connects.
  for (const addrinfo* a = found; a && !answers; a = a->ai_next)
    answers = connects(a->ai_family, a->ai_addr, a->ai_addrlen);
  ::freeaddrinfo(found);
  return answers;
}

// A Wayland compositor at WAYLAND_DISPLAY (else "wayland-0"), a socket in XDG_RUNTIME_DIR
// unless the name is absolute.
bool waylandAnswers() {
  std::string name = variable("WAYLAND_DISPLAY");
  const std::string runtime = variable("XDG_RUNTIME_DIR");
  if (name.empty()) {
    // Without WAYLAND_DISPLAY a client still tries wayland-0, but only in a session's folder.
    if (runtime.empty()) return false;
    name = "wayland-0";
  }
  if (name.front() != '/') {
    if (runtime.empty()) return false;
    name = runtime + "/" + name;
  }
  return connectsToLocal(name, false);
}

bool platformAnswers(std::string_view name) {
  // Prefixes, since Qt allows arguments after the name ("xcb:...") and has variants such as
  // "wayland-egl".
  if (name.starts_with("xcb")) return xServerAnswers();
  if (name.starts_with("wayland")) return waylandAnswers();
  return !name.empty();
}

}  // namespace

std::string windowPlatform() {
  std::string names = variable("QT_QPA_PLATFORM");
  // Qt's own order: a Wayland session's compositor first, else the X server.
  if (names.find_first_not_of(" ;") == std::string::npos)
    names = variable("XDG_SESSION_TYPE") == "wayland" ? "wayland;xcb" : "xcb;wayland";
  std::size_t start = 0;
  // On the last name end is names.size(), so start becomes one more and the loop ends:
  // "xcb;wayland" gives starts 0, 4 and then 12 against a size of 11.
  while (start <= names.size()) {
    const std::size_t end = std::min(names.find(';', start), names.size());
    const std::string name = names.substr(start, end - start);
    if (platformAnswers(name)) return name;
    start = end + 1;
  }
  return "";
}

bool displayAnswers() {
  return xServerAnswers() || waylandAnswers();
}

bool canShowWindows() {
  return !windowPlatform().empty();
}

// Replaces a whole list by the one name that answered; programs started later inherit it.
bool selectWindowPlatform() {
  const std::string name = windowPlatform();
  if (name.empty()) return false;
  ::setenv("QT_QPA_PLATFORM", name.c_str(), 1);
  return true;
}

void selectWindowlessPlatform() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// Reads only the variables and tries no connection, so its text holds only after windowPlatform()
// has come back empty.
std::string whyNoWindow() {
  const std::string display = variable("DISPLAY"), wayland = variable("WAYLAND_DISPLAY");
  const std::string names = variable("QT_QPA_PLATFORM");
  // A list such as "wayland;xcb" does not count, because there the X display was tried too and may
  // be the one to name.
  const bool onlyWayland = names.starts_with("wayland") && names.find(';') == std::string::npos;
  if (onlyWayland)
    return wayland.empty() ? "QT_QPA_PLATFORM is wayland and WAYLAND_DISPLAY is not set"
                           : "the Wayland display " + wayland + " does not answer";
  if (!display.empty()) return "the display " + display + " does not answer";
  if (!wayland.empty())
    return "DISPLAY is not set and the Wayland display " + wayland + " does not answer";
  return "DISPLAY and WAYLAND_DISPLAY are not set";
}

// Status 1 rather than refuseCall's 2: the call was right, only the display is lacking.
int refuseWithoutDisplay(std::string_view program) {
  put(stderr,
      std::string(program) + ": cannot show a window: no display (" + whyNoWindow() + ")\n");
  return 1;
}

}  // namespace platform
