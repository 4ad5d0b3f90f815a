#include <cstdio>
#include <filesystem>

#include "tools/grid/fortran_stop.h"
#include "tools/grid/mirtolk.h"

int main() {
  // No arguments: the files have fixed names in the working folder.
  return grid::runConsoleTool(
      [] { return grid::runMirtolk(std::filesystem::current_path(), stdout); }, stderr);
}
