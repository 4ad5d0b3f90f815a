#include "platform/batch_parse.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace platform::batch {
namespace {

bool isBlank(const Ch& ch) {
  return ch.c == ' ' || ch.c == '\t';
}
bool isOperator(const Ch& ch, char c) {
  return !ch.literal && ch.c == c;
}

// Expanded text is marked literal: an & or > inside a value or an argument never acts as an
// operator.
void appendLiteral(Text& out, std::string_view text) {
  for (const char c : text) out.push_back({c, true});
}

std::string modified(const std::string& value, std::string_view modifiers) {
  std::string unquoted = value;
  // The modifiers work on the value without its quotes, as cmd's %~ does.
  if (unquoted.size() >= 2 && unquoted.front() == '"' && unquoted.back() == '"')
    unquoted = unquoted.substr(1, unquoted.size() - 2);
  // An argument that was not given has no path to take parts of (and the library refuses
  // to make an empty path absolute).
  if (modifiers.empty() || unquoted.empty()) return unquoted;
  std::string path = unquoted;
  // A path written with Windows separators still names the file here.
  for (auto& c : path)
    if (c == '\\') c = '/';
  std::error_code error;
  const std::filesystem::path p = std::filesystem::absolute(path, error);
  // A path that cannot be made absolute is given back as written.
  if (error) return unquoted;
  std::string result;
  for (const char m : modifiers) {
    switch (m) {
      case 'f':
        result += p.string();
        break;
      case 'd':
        break;  // no drives here
      case 'p': {
        std::string folder = p.parent_path().string();
        // %~dp0 ends in a separator, so that "%~dp0file" names a file in that folder.
        if (folder.empty() || folder.back() != '/') folder += '/';
        result += folder;
        break;
      }
      case 'n':
        result += p.stem().string();
        break;
      case 'x':
        result += p.extension().string();
        break;
      default:
        break;
    }
  }
  return result;
}

}  // namespace

Text plain(std::string_view text) {
  Text out;
  for (const char c : text) out.push_back({c, false});
  return out;
}

std::string toString(const Text& text) {
  std::string s;
  for (const auto& ch : text) s += ch.c;
  return s;
}

Text expand(std::string_view line,
            const std::function<std::optional<std::string>(std::string_view)>& variable,
            const std::function<std::optional<std::string>(int)>& argument,
            const std::string& allArguments) {
  Text out;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] != '%') {
      out.push_back({line[i++], false});
      continue;
    }
    if (i + 1 >= line.size()) {
      ++i;  // a lone % at the end is dropped, as cmd does in batch files
      continue;
    }
    const char next = line[i + 1];
    if (next == '%') {
      // %% is a plain percent sign, never the start of a variable.
      out.push_back({'%', true});
      i += 2;
    } else if (std::isdigit((unsigned char)next)) {
      // %0 to %9; an argument that was not given expands to nothing.
      appendLiteral(out, argument(next - '0').value_or(""));
      i += 2;
    } else if (next == '*') {
      appendLiteral(out, allArguments);
      i += 2;
    } else if (next == '~') {
      std::size_t j = i + 2;
      while (j < line.size() &&
             std::string_view("fdpnx").find(char(std::tolower((unsigned char)line[j]))) !=
                 std::string_view::npos)
        ++j;
      if (j < line.size() && std::isdigit((unsigned char)line[j])) {
        std::string modifiers;
        for (std::size_t k = i + 2; k < j; ++k)
          modifiers += char(std::tolower((unsigned char)line[k]));
        appendLiteral(out, modified(argument(line[j] - '0').value_or(""), modifiers));
        i = j + 1;
      } else {
        // No argument digit after the modifiers: the % is dropped and the rest reads as text.
        ++i;
      }
    } else {
      const auto close = line.find('%', i + 1);
      // A % that no second one closes is dropped.
      if (close == std::string_view::npos) {
        ++i;
        continue;
      }
      appendLiteral(out, variable(line.substr(i + 1, close - i - 1)).value_or(""));
      i = close + 1;
    }
  }
  return out;
}

std::vector<Piece> splitCommands(const Text& line) {
  std::vector<Piece> pieces(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Ch& ch = line[i];
    // A quote counts even when it came from a variable: inside quotes it can only keep operators
    // literal, so it adds no command.
    if (ch.c == '"') quoted = !quoted;
    if (!quoted && isOperator(ch, '^')) {
      // A ^ at the end of the line escapes nothing and is dropped.
      // The escaped character is marked literal, so no later step takes it for an operator.
      if (i + 1 < line.size()) pieces.back().text.push_back({line[++i].c, true});
      continue;
    }
    // The & of ">&1" belongs to the redirection, not between two commands.
    const bool afterRedirection =
        i > 0 && (isOperator(line[i - 1], '>') || isOperator(line[i - 1], '<'));
    if (!quoted && (isOperator(ch, '&') || isOperator(ch, '|')) && !afterRedirection) {
      const bool doubled = i + 1 < line.size() && isOperator(line[i + 1], ch.c);
      if (ch.c == '&')
        pieces.back().next = doubled ? Connector::IfSuccess : Connector::Always;
      else
        pieces.back().next = doubled ? Connector::IfFailure : Connector::Pipe;
      if (doubled) ++i;
      pieces.emplace_back();
      continue;
    }
    pieces.back().text.push_back(ch);
  }
  return pieces;
}

std::vector<Word> splitWords(const Text& text) {
  std::vector<Word> words;
  bool quoted = false;
  bool inWord = false;
  for (const auto& ch : text) {
    if (!quoted && isBlank(ch)) {
      inWord = false;
      continue;
    }
    if (!inWord) {
      words.emplace_back();
      inWord = true;
    }
    words.back().raw += ch.c;
    // raw keeps the quotes, for commands that pass the word on as written; cooked drops them.
    if (ch.c == '"')
      quoted = !quoted;
    else
      words.back().cooked += ch.c;
  }
  return words;
}

Text trimLeft(const Text& text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  return Text(text.begin() + std::ptrdiff_t(i), text.end());
}

SimpleCommand parseCommand(const Text& text) {
  SimpleCommand command;
  Text kept;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size();) {
    const Ch& ch = text[i];
    if (ch.c == '"') quoted = !quoted;
    if (quoted || !(isOperator(ch, '>') || isOperator(ch, '<'))) {
      kept.push_back(ch);
      ++i;
      continue;
    }
    Redirection r;
    r.input = ch.c == '<';
    r.handle = r.input ? 0 : 1;
    // A single digit right before the operator names the handle ("2>", "0<").
    // Only a digit standing alone counts, so "file2>x" keeps its 2.
    if (!kept.empty() && !kept.back().literal && kept.back().c >= '0' && kept.back().c <= '2' &&
        (kept.size() == 1 || isBlank(kept[kept.size() - 2]))) {
      r.handle = kept.back().c - '0';
      kept.pop_back();
    }
    ++i;
    // ">>" appends.
    if (!r.input && i < text.size() && isOperator(text[i], '>')) {
      r.append = true;
      ++i;
    }
    // ">&1" points the handle at another one instead of naming a file.
    if (i + 1 < text.size() && isOperator(text[i], '&') &&
        std::isdigit((unsigned char)text[i + 1].c)) {
      r.duplicateOf = text[i + 1].c - '0';
      i += 2;
      command.redirections.push_back(r);
      continue;
    }
    // "> file" may have blanks between the operator and the file name.
    while (i < text.size() && isBlank(text[i])) ++i;
    bool targetQuoted = false;
    while (i < text.size()) {
      const Ch& t = text[i];
      if (t.c == '"') {
        targetQuoted = !targetQuoted;
        ++i;
        continue;
      }
      if (!targetQuoted && (isBlank(t) || isOperator(t, '>') || isOperator(t, '<'))) break;
      r.target += t.c;
      ++i;
    }
    command.redirections.push_back(r);
  }
  command.words = splitWords(kept);
  // The rest after the first word keeps the spacing inside it (echo prints it as written).
  Text body = trimLeft(kept);
  std::size_t i = 0;
  bool q = false;
  while (i < body.size() && (q || !isBlank(body[i]))) {
    if (body[i].c == '"') q = !q;
    ++i;
  }
  // Only the one blank after the first word goes; the rest keeps its spacing.
  if (i < body.size()) ++i;
  std::string rest = toString(Text(body.begin() + std::ptrdiff_t(i), body.end()));
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
  command.rest = rest;
  std::string whole = toString(body);
  while (!whole.empty() && (whole.back() == ' ' || whole.back() == '\t')) whole.pop_back();
  command.text = whole;
  return command;
}

std::string afterWords(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  for (std::size_t n = 0; n < count; ++n) {
    skipBlanks();
    bool quoted = false;
    while (i < text.size() && (quoted || (text[i] != ' ' && text[i] != '\t'))) {
      if (text[i] == '"') quoted = !quoted;
      ++i;
    }
  }
  skipBlanks();
  return std::string(text.substr(i));
}

}  // namespace platform::batch
