#include <cstdio>
#include <filesystem>

#include "tools/grid/fortran_stop.h"
#include "tools/grid/ostrun.h"

int main() {
  // No arguments: the files have fixed names in the working folder.
  return grid::runConsoleTool(
      [] { return grid::runOstrun(std::filesystem::current_path(), stdout); }, stderr);
}
