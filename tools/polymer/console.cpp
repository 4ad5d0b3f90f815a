#include "tools/polymer/console.h"

#include <iostream>

namespace polymer {

void Console::progress(const std::string& line) const {
  // Flushed at once, so progress and messages keep their order when both go to one terminal.
  out << line << '\n' << std::flush;
}

void Console::message(const std::string& line) const {
  err << line << '\n' << std::flush;
}

const Console& Console::standard() {
  static const Console console{std::cout, std::cerr};
  return console;
}

}  // namespace polymer
