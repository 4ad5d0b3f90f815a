// libFuzzer target for the Ferrunel readers, chosen by QV_FUZZ_FILE: "cfg" (a structure file
// in either layout) or "bin" (a binary trajectory, header and every frame). Any outcome but a
// crash or a sanitizer report is fine; a refused file is one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/md/ferrunel/ferrunel_files.h"
#include "model/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    if (std::string(QV_FUZZ_FILE) == "cfg") {
      (void)ferrunel::readFerrunelCfgText(text, "fuzz.cfg");
      return 0;
    }
    model::RecordFile file = model::RecordFile::fromBytes(std::move(text));
    const ferrunel::FerrunelBinaryHeader h = ferrunel::ReadFerrunelBinaryHeader(file, "fuzz.out");
    std::vector<model::TVector3> positions;
    std::array<model::TVector3, 3> cell{};
    int cellCount = 0;
    while (ferrunel::ReadFerrunelBinaryFrame(file, h, positions, cell, cellCount, "fuzz.out")) {
    }
  } catch (const model::ParseError&) {
    return 0;
  }
  return 0;
}
