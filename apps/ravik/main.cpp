#include <cstdio>
#include <filesystem>
#include <string_view>

#include "tools/grid/fortran_stop.h"
#include "tools/orbital/ravik.h"
#include "tools/orbital/ravik_exit_status.h"

int main(int argc, char** argv) {
  // The program takes no arguments: any is a mistake, except a lone --help or -h.
  if (argc > 1) {
    const std::string_view first = argv[1];
    const bool help = argc == 2 && (first == "--help" || first == "-h");
    std::fputs(orbital::ravikUsage().c_str(), help ? stdout : stderr);
    return help ? 0 : static_cast<int>(orbital::RavikExit::BadCall);
  }
  return grid::runConsoleTool([] { return orbital::runRavik(std::filesystem::current_path()); },
                              stderr);
}
