// libFuzzer target for the DPD potential file reader ("dpdpot"), then the text of what it read.
// Any outcome but a crash or a sanitizer report is fine; a refused file is one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/md/dpd/dpd_potential.h"
#include "model/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    (void)dpd::DPDPotentialText(dpd::parseDPDPotential(text, "fuzz.dpdpot"));
  } catch (const model::ParseError&) {
    return 0;
  }
  return 0;
}
