/*
 * Runs the pio input writer for Gaussian outputs in the working folder, prompts answered on
 * standard input, and returns runConsoleTool's status.
 */
#include <cstdio>
#include <filesystem>

#include "tools/grid/fortran_stop.h"
#include "tools/orbital/pio_input_writer.h"

int main() {
  return grid::runConsoleTool(
      [] {
        grid::InputUnit answers = grid::InputUnit::standardInput();
        return orbital::runPioInputWriter(orbital::EngineOutput::Gaussian,
                                          std::filesystem::current_path(), answers);
      },
      stderr);
}
