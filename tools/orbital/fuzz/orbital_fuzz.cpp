// libFuzzer target for one PIO file, chosen by QV_FUZZ_FILE: "pio_input" reads the input as
// pio.inp, "matrix" as a matrix file of the extractors and ravik, "punch" runs kalvestro on
// a small fixed Gaussian log with the input as its punch file fort.7. Any outcome but a
// crash or a sanitizer report is fine.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/fuzz/fuzz_folder.h"
#include "tools/grid/fortran_stop.h"
#include "tools/grid/fortran_unit.h"
#include "tools/orbital/extractors.h"
#include "tools/orbital/pio_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::FILE* const sink = std::fopen("/dev/null", "w");
  const std::string_view file = QV_FUZZ_FILE;
  const std::string text(platform::fuzz::asText(data, size));
  (void)grid::runConsoleTool(
      [&] {
        if (file == "pio_input") {
          grid::InputUnit in = grid::InputUnit::fromText(text, "pio.inp");
          (void)orbital::readPioInput(in);
        } else if (file == "matrix") {
          // The count a reader asks for comes from other files; a square of 5 rows here.
          grid::InputUnit in = grid::InputUnit::fromText(text, "pio.lca");
          (void)orbital::readMatrixFile(in, 25);
        } else {
          const auto& folder = platform::fuzz::emptyFolder();
          // Seven basis functions and two occupied orbitals: the counts the punch must serve.
          platform::fuzz::writeFile(folder / "k.log",
                                    " Raffenetti 2 integral format.\n skipped\n     7\n     2\n");
          platform::fuzz::writeFile(folder / "fort.7", text);
          grid::InputUnit answers = grid::InputUnit::fromText("k.log\n");
          return orbital::runExtractor(orbital::Extractor::Kalvestro, folder, answers, sink);
        }
        return 0;
      },
      sink);
  return 0;
}
