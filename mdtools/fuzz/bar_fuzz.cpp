// libFuzzer target for what the BAR windows read, chosen by QV_FUZZ_FILE: "gmxbar" (gmx bar's
// report: the total, the accumulated points, their graph and the shown values) or "barinfo"
// (the state count of barinfo.txt). A refused file (model::ParseError) is a fine outcome, a
// crash or sanitizer report is not.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "mdtools/bar_result.h"
#include "mdtools/bar_setup.h"
#include "model/line_ends.h"
#include "model/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const std::string kind = QV_FUZZ_FILE;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (kind == "gmxbar") {
    std::vector<std::string> lines;
    for (std::string_view line : model::SplitLineViews(text)) lines.emplace_back(line);
    const mdtools::TFiniteVal total = mdtools::readGmxBarTotal(lines);
    (void)mdtools::cumulativeGraphLines(mdtools::cumulativeFreeEnergy(lines));
    for (double factor : {1.0, 0.239})
      (void)mdtools::shownValue(total.Ave, total.Ave, total.Err, factor);
  } else if (kind == "barinfo") {
    static const fs::path dir =
        fs::temp_directory_path() / ("qv_bar_fuzz_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "barinfo.txt";
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(size));
    try {
      (void)mdtools::readBarInfoCount(file.string());
    } catch (const model::ParseError&) {
    }
  }
  return 0;
}
