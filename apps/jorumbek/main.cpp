#include <cstdio>
#include <filesystem>

#include "tools/grid/fortran_stop.h"
#include "tools/grid/jorumbek.h"

int main() {
  // No arguments: the files have fixed names in the working folder.
  return grid::runConsoleTool(
      [] { return grid::runJorumbek(std::filesystem::current_path(), stdout); }, stderr);
}
