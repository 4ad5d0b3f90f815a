// Splitting batch lines into commands, words and redirections (inside the batch interpreter).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::batch {

// One character of an expanded line. Characters that came from a variable or an argument are
// literal: they are never operators, so outside text cannot add a command to a line.
struct Ch {
  char c;
  bool literal;
};
using Text = std::vector<Ch>;

Text plain(std::string_view text);
std::string toString(const Text& text);

// Expands %% , %0 to %9, %*, %~[dpnx]N and %NAME% (undefined names give nothing).
// `variable` answers a name (nothing when undefined); `argument` answers 0 to 9 (nothing past
// the last). `allArguments` is %*.
Text expand(std::string_view line,
            const std::function<std::optional<std::string>(std::string_view)>& variable,
            const std::function<std::optional<std::string>(int)>& argument,
            const std::string& allArguments);

enum class Connector { None, Always, IfSuccess, IfFailure, Pipe };

// A command and how it joins the next one (`next` is None for the last command of a line).
struct Piece {
  Text text;
  Connector next = Connector::None;
};

// Splits at the operators & && || | outside quotes; ^ makes the next character literal.
std::vector<Piece> splitCommands(const Text& line);

struct Redirection {
  int handle;  // 0, 1 or 2
  bool append = false;
  bool input = false;
  int duplicateOf = -1;  // >&N
  std::string target;    // file name with quotes removed
};

struct Word {
  std::string raw;     // as written, quotes kept
  std::string cooked;  // quotes removed
};

struct SimpleCommand {
  std::vector<Word> words;
  std::vector<Redirection> redirections;
  std::string rest;  // the text after the first word and one delimiter, redirections removed
  std::string text;  // the whole command without its redirections, trimmed
};

// The text after the first `count` words (split as splitWords does), leading blanks skipped.
std::string afterWords(std::string_view text, std::size_t count);

// Takes the redirections out of one command and splits the rest into words.
SimpleCommand parseCommand(const Text& text);

// Splits text into words at blanks outside quotes.
std::vector<Word> splitWords(const Text& text);

// The text with leading blanks removed.
Text trimLeft(const Text& text);

}  // namespace platform::batch
