// libFuzzer target for the reader of obabel's SMILES result: any outcome but a crash or a
// sanitizer report is fine; a refused file is one.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "mdtools/cygwin_command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)mdtools::SmilesFromResult(std::string_view(reinterpret_cast<const char*>(data), size),
                                    "fuzz.smi");
  } catch (const std::runtime_error&) {
  }
  return 0;
}
