// The reference-file reader on arbitrary bytes: entries or a ParseError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engines/qm/nmr/nmr_reference.h"
#include "model/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char* element : {"H", "C", "si"}) {
    try {
      (void)qm::nmr::parseNmrReferences(text, "fuzz.ref", element);
    } catch (const model::ParseError&) {
    }
  }
  return 0;
}
