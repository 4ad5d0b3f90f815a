// libFuzzer target for one grid tool, chosen by QV_FUZZ_TOOL: the input becomes the tool's
// input file (mirtolk: quorva_temp.cube, jorumbek: quorva_new.mgf, welvish: for013) in a
// scratch folder, and the tool runs there as its program does. Any exit code is fine; only a
// crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/fuzz/fuzz_folder.h"
#include "tools/grid/fortran_stop.h"
#include "tools/grid/jorumbek.h"
#include "tools/grid/mirtolk.h"
#include "tools/grid/welvish.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::FILE* const sink = std::fopen("/dev/null", "w");
  const std::string_view tool = QV_FUZZ_TOOL;
  const auto& folder = platform::fuzz::emptyFolder();
  const char* input = tool == "mirtolk"    ? "quorva_temp.cube"
                      : tool == "jorumbek" ? "quorva_new.mgf"
                                           : "for013";
  platform::fuzz::writeFile(folder / input, platform::fuzz::asText(data, size));
  (void)grid::runConsoleTool(
      [&] {
        if (tool == "mirtolk") return grid::runMirtolk(folder, sink);
        if (tool == "jorumbek") return grid::runJorumbek(folder, sink);
        return grid::runWelvish(folder, sink);
      },
      sink);
  return 0;
}
