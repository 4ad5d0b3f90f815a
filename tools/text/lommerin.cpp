#include "tools/text/lommerin.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace text {

void TeeStream(std::FILE* in, std::FILE* out, std::FILE* file) {
  for (int c = std::getc(in); c != EOF; c = std::getc(in)) {
    std::putc(c, out);
    if (file) std::putc(c, file);
    // A pipe is fully buffered here: flush at each line so an engine's progress shows as
    // it runs, as it did in a console window.
    if (c == '\n') std::fflush(out);
  }
  std::fflush(out);
}

int runLommerin(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
                std::FILE* err) {
  std::FILE* file = nullptr;
  // One argument names the copy file, written anew; "-a file" appends to it instead.
  if (args.size() == 1) {
    file = std::fopen(args[0].c_str(), "w");
  } else if (args.size() >= 2) {
    // The switch is known by its second character alone, as it always was.
    if (args[0].size() < 2 || args[0][1] != 'a') {
      std::fputs(("lommerin: unknown option " + args[0] + "\n").c_str(), err);
      return 1;
    }
    file = std::fopen(args[1].c_str(), "a");
  }
  if (!args.empty() && !file) {
    const std::string& name = args.size() == 1 ? args[0] : args[1];
    std::fputs(("lommerin: " + name + ": File Open Error: " + std::strerror(errno) + "\n").c_str(),
               err);
    return 1;
  }
  TeeStream(in, out, file);
  if (file) std::fclose(file);
  return 0;
}

}  // namespace text
