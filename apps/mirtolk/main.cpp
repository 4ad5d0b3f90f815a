#include <cstdio>
#include <filesystem>

#include "tools/grid/fortran_stop.h"
#include "tools/grid/mirtolk.h"

int main() {
  return grid::runConsoleTool(
      [] { return grid::runMirtolk(std::filesystem::current_path(), stdout); }, stderr);
}
