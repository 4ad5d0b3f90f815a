#include <cstdio>
#include <filesystem>
#include <string_view>

#include "platform/program_help.h"
#include "tools/grid/fortran_stop.h"
#include "tools/orbital/ravik.h"
#include "tools/orbital/ravik_exit_status.h"

int main(int argc, char** argv) {
  // --help shows the analysis' own usage text; --version is the suite's.
  const std::string usage = orbital::ravikUsage();
  const platform::ProgramHelp suiteHelp{"ravik", "", "", "", 0, -1, usage, "-h"};
  if (const auto done = platform::answerCommandLine(argc, argv, suiteHelp)) return *done;
  // The program takes no arguments: any is a mistake, except a lone -h.
  if (argc > 1) {
    const std::string_view first = argv[1];
    const bool help = argc == 2 && first == "-h";
    std::fputs(usage.c_str(), help ? stdout : stderr);
    return help ? 0 : static_cast<int>(orbital::RavikExit::BadCall);
  }
  return grid::runConsoleTool([] { return orbital::runRavik(std::filesystem::current_path()); },
                              stderr);
}
