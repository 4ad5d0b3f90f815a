#include "remote/terminal_text.h"

namespace remote {
namespace {

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

void TerminalPrompt(std::string& memo) {
  if (memo.empty() || endsWith(memo, "\r\n")) {
    memo += "> ";
  } else if (!endsWith(memo, "> ")) {
    memo += "\r\n> ";
  }
}

void TerminalEcho(std::string& memo, const std::string& text) {
  if (endsWith(memo, "> ")) {
    memo += text;
    return;
  }
  // After output without its line end the echo reads ">> text": the doubled mark is meant.
  if (!memo.empty() && !endsWith(memo, "\r\n")) memo += "\r\n>";
  memo += "> " + text;
}

void TerminalLine(std::string& memo, const std::string& text) {
  if (!memo.empty() && !endsWith(memo, "\r\n")) memo += "\r\n";
  memo += text;
}

}  // namespace remote
