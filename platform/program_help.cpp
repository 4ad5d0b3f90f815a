#include "platform/program_help.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

void put(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

std::string_view suiteVersion() {
  return QUORVALEN_VERSION;
}

std::string helpText(const ProgramHelp& help) {
  std::string text = "Usage: " + std::string(help.name);
  if (!help.synopsis.empty()) text += " " + std::string(help.synopsis);
  text += "\n" + std::string(help.summary);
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
  for (const std::string& arg : args) {
    // After "--" every word is an operand, a file named "--help" included.
    if (arg == "--") break;
    if (arg == "--help") {
      put(stdout, help.ownText.empty() ? helpText(help) : std::string(help.ownText));
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (arg == "--version") {
      put(stdout, std::string(help.name) + " (Quorvalen) " + std::string(suiteVersion()) + "\n");
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }
  const int count = static_cast<int>(args.size());
  if (help.maxOperands >= 0 && count > help.maxOperands)
    return refuseCall(help, help.maxOperands == 0
                                ? "takes no arguments (its files are those of the working folder)"
                                : "too many arguments");
  if (count < help.minOperands) return refuseCall(help, "missing argument");
  return std::nullopt;
}

std::optional<int> answerCommandLine(int argc, char** argv, const ProgramHelp& help) {
  return answerCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), help);
}

int refuseCall(const ProgramHelp& help, std::string_view message) {
  put(stderr, std::string(help.name) + ": " + std::string(message) + "\nTry '" +
                  std::string(help.name) + " --help' for more information.\n");
  return 2;
}

bool canShowWindows() {
  if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) return true;
  if (!isSet("QT_QPA_PLATFORM")) return false;
  const std::string_view platform = std::getenv("QT_QPA_PLATFORM");
  // xcb and wayland are the platforms that need a display.
  return !platform.starts_with("xcb") && !platform.starts_with("wayland");
}

int refuseWithoutDisplay(std::string_view program) {
  put(stderr, std::string(program) +
                  ": cannot show a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)\n");
  return 1;
}

}  // namespace platform
