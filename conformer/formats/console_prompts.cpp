#include "conformer/formats/console_prompts.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace conformer::formats {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string trimSpace(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && isSpace(text[begin])) ++begin;
  while (end > begin && isSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

bool askYesNo(std::istream& in, std::ostream& out) {
  for (;;) {
    // The line feed after an answer stays in the stream; the next answer starts with it
    // and trimming removes it.
    std::string answer;
    for (;;) {
      const int c = in.get();
      if (c == std::char_traits<char>::eof()) {
        out << "\nNo answer on standard input, taken as no." << std::endl;
        return false;
      }
      answer.push_back(static_cast<char>(c));
      if (in.peek() == '\n') break;
    }
    const std::string word = trimSpace(answer);
    if (word == "yes" || word == "y" || word == "Y" || word == "YES") return true;
    if (word == "no" || word == "n" || word == "N" || word == "NO") return false;
    out << "Valid answers are 'y', 'yes', 'n', and 'no'.\n"
        << "Please try again: " << std::flush;
  }
}

bool askYesNo() {
  return askYesNo(std::cin, std::cout);
}

bool refuseOverwrite(const char* path, std::istream& in, std::ostream& out) {
  namespace fs = std::filesystem;
  if (!path || !*path) return false;
  const fs::path target(path);
  const fs::file_status status = fs::status(target);
  if (status.type() == fs::file_type::not_found) return false;
  if (fs::is_regular_file(status)) {
    // An empty file holds nothing to lose.
    if (fs::is_empty(target)) return false;
    out << "\nFile " << path << " exists. Overwrite (y|n) ? " << std::flush;
    return !askYesNo(in, out);
  }
  // A directory or a device is never written over, whatever the answer.
  out << "\n" << path << " is not a regular file. Refusing to overwrite." << std::flush;
  return true;
}

bool refuseOverwrite(const char* path) {
  return refuseOverwrite(path, std::cin, std::cout);
}

}  // namespace conformer::formats
