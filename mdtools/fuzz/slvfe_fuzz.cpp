// libFuzzer target for the reader of slvfe's stdout.slvfe: it returns what it found or
// refuses the file with a message naming it and the line; anything else (a crash, another
// exception, a sanitizer report) is a fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mdtools/ermod_energy.h"
#include "model/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const mdtools::SlvfeResult r = mdtools::readSlvfeText(text, "fuzz/stdout.slvfe");
    // A block not found leaves its numbers at zero.
    if (!r.hasSolvFreeEnergy && (r.energy.SolvFreeEnergy != 0 || r.energy.ErrSolvFreeEnergy != 0))
      std::abort();
    if (!r.hasSolvEnergy && (r.energy.SolvEnergy != 0 || r.energy.ErrSolvEnergy != 0)) std::abort();
    if (r.hasSolvFreeEnergy)
      (void)mdtools::shownFreeEnergy(r.energy.SolvFreeEnergy, r.energy.ErrSolvFreeEnergy,
                                     mdtools::kKjPerKcal);
  } catch (const model::ParseError& e) {
    if (std::string(e.what()).rfind("fuzz/stdout.slvfe:", 0) != 0 || e.line() < 1) std::abort();
  }
  return 0;
}
