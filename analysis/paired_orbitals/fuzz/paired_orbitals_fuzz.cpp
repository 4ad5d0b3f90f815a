// libFuzzer target for the PIO readers of outside text, chosen by QV_FUZZ_FILE: summary (an
// analysis output read by the summary window) or reverse (a fragment-orbital file whose
// signs are reversed). Errors with a message are fine; only a crash or a sanitizer report is
// a finding.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "analysis/paired_orbitals/pio_summary.h"
#include "analysis/paired_orbitals/pio_writers.h"
#include "platform/fuzz/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view kind = QV_FUZZ_FILE;
  const auto& folder = platform::fuzz::emptyFolder();
  const auto path = folder / (kind == "summary" ? "0pio.out" : "0pio.fraga");
  platform::fuzz::writeFile(path, platform::fuzz::asText(data, size));
  try {
    if (kind == "summary")
      (void)pio::ReadPIOSummary(folder.string(), "0");
    else
      pio::fragReverse(path.string(), (folder / "pio.fraga").string());
  } catch (const std::runtime_error&) {
  }
  return 0;
}
