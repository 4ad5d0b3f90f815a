#include "tools/text/lommerin.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace text {

int TeeStream(std::FILE* in, std::FILE* out, std::FILE* file) {
  int fileError = 0;
  for (int c = std::getc(in); c != EOF; c = std::getc(in)) {
    std::putc(c, out);
    if (file && fileError == 0 && std::putc(c, file) == EOF) fileError = errno ? errno : EIO;
    // A pipe is fully buffered here: flush at each line so an engine's progress shows as
    // it runs, as it did in a console window.
    if (c == '\n') std::fflush(out);
  }
  std::fflush(out);
  if (file && fileError == 0 && std::fflush(file) != 0) fileError = errno ? errno : EIO;
  return fileError;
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
  // The words it has always written there, with no line end.
  if (!args.empty() && !file) {
    std::fputs("File Open Error", err);
    return 1;
  }
  // The log is written as the input comes, not replaced at the end: an engine's log is
  // read while it runs. Every write is checked, and a log that refused one fails the run
  // once the input is through, which standard output still got whole.
  int fileError = TeeStream(in, out, file);
  if (file && std::fclose(file) != 0 && fileError == 0) fileError = errno ? errno : EIO;
  if (fileError != 0) {
    const std::string& name = args.size() == 1 ? args[0] : args[1];
    std::fputs(("lommerin: " + name + ": cannot write: " + std::strerror(fileError) + "\n").c_str(),
               err);
    return 1;
  }
  if (std::ferror(out)) {
    std::fputs("lommerin: standard output: cannot write\n", err);
    return 1;
  }
  return 0;
}

}  // namespace text
