// libFuzzer target of the point-group tool's result reader: the file lies in a folder other
// programs can write to, so any text must end in a result or a ParseError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crystal/pointgroup/pointgroup_files.h"
#include "model/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)crystal::pointgroup::ReadPointGroupOutput(
        std::string_view(reinterpret_cast<const char*>(data), size), "pgaout.txt");
  } catch (const model::ParseError&) {
    // Shown to the user by the window.
  }
  return 0;
}
