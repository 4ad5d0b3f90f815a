#include <cstdio>
#include <filesystem>

#include "analysis/cubegen/contour_map.h"
#include "tools/grid/fortran_stop.h"

int main() {
  // No arguments: the plot files have fixed names in the working folder.
  return grid::runConsoleTool(
      [] { return cubegen::runPhi2(std::filesystem::current_path(), stdout); }, stderr);
}
