#include <cstdio>
#include <filesystem>

#include "tools/grid/fortran_stop.h"
#include "tools/orbital/extractors.h"

int main() {
  return grid::runConsoleTool(
      [] {
        // The prompts' answers come on standard input; the files are those of the working folder.
        grid::InputUnit answers = grid::InputUnit::standardInput();
        return orbital::runExtractor(orbital::Extractor::Elkotar, std::filesystem::current_path(),
                                     answers, stdout);
      },
      stderr);
}
