// libFuzzer target for the spectrum windows' readers of outside text, chosen by QV_FUZZ_FILE:
// mosf (a MOSF result table) or irscale (the scale-factor table and its factors). Errors
// with a message are fine; only a crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "analysis/orbitals/vib_spectrum.h"
#include "analysis/spectra/mosf.h"
#include "model/molecule_store.h"
#include "platform/fuzz/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view kind = QV_FUZZ_FILE;
  const auto& folder = platform::fuzz::emptyFolder();
  const auto path = folder / (kind == "mosf" ? "x.oms" : "xj_irscale.ref");
  platform::fuzz::writeFile(path, platform::fuzz::asText(data, size));
  try {
    if (kind == "mosf") {
      (void)spectra::readMosfTable(path.string());
    } else {
      for (const std::string& item : orbitals::readIrScaleTable(path.string()))
        (void)orbitals::scaleFactorOf(item);
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
