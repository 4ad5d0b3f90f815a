/*
 * Checks names and paths meant for batch text and refuses unsuitable ones with a message instead
 * of escaping them. Names are checked character by character, paths only for mixed separators.
 */
#include "platform/batch_name.h"

namespace platform {
namespace {

std::string describe(char c) {
  switch (c) {
    case ' ':
      return "a blank";
    case '\t':
      return "a tab";
    case '\r':
    case '\n':
      return "a line end";
    default:
      break;
  }
  // Tab and line ends are below 0x20 too, so the switch has to name them first.
  if ((unsigned char)c < 0x20 || c == 0x7f) return "a control character";
  return std::string("\"") + c + "\"";
}

}  // namespace

std::string batchName(std::string_view name, BatchQuoting quoting) {
  // % and ! expand even between quotes (! under delayed expansion), and a quote would end the
  // quoting. Outside quotes the second set splits or redirects a command.
  static constexpr std::string_view always = "%\"!$`";
  static constexpr std::string_view unquoted = "&|<>^();,= \t";
  for (const char c : name) {
    // Without the cast, UTF-8 bytes would be negative where char is signed and count as control
    // characters.
    const bool control = (unsigned char)c < 0x20 || c == 0x7f;
    // "a b" passes when quoted but is refused unquoted; "50%" is refused either way.
    const bool special =
        always.find(c) != std::string_view::npos ||
        (quoting == BatchQuoting::Unquoted && unquoted.find(c) != std::string_view::npos);
    if (control || special)
      throw UnsafeBatchNameError("The name \"" + std::string(name) + "\" holds " + describe(c) +
                                 ", which a batch file would treat as part of a command. "
                                 "Rename it and try again.");
  }
  return std::string(name);
}

// An empty result means accepted: "a/b\c" is refused, while "a\b", with no '/', passes.
std::string batchPathRefusal(std::string_view path) {
  if (path.find('/') == std::string_view::npos || path.find('\\') == std::string_view::npos)
    return {};
  return "The name \"" + std::string(path) +
         "\" holds \"\\\", which a batch file would take for a folder separator. Rename it and "
         "try again.";
}

void refuseBatchPath(std::string_view path) {
  if (std::string refusal = batchPathRefusal(path); !refusal.empty())
    throw UnsafeBatchNameError(refusal);
}

}  // namespace platform
