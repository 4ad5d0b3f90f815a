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
  const platform::CommandLine line = platform::readCommandLine(argc, argv, suiteHelp);
  if (!line.options.empty() || !line.operands.empty()) {
    const bool help = line.operands.empty() && line.options.size() == 1 && line.options[0] == "-h";
    std::fputs(usage.c_str(), help ? stdout : stderr);
    return help ? 0 : static_cast<int>(orbital::RavikExit::BadCall);
  }
  return grid::runConsoleTool([] { return orbital::runRavik(std::filesystem::current_path()); },
                              stderr);
}
