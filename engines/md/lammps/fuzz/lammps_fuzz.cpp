// libFuzzer target for the LAMMPS readers, chosen by QV_FUZZ_FILE: "data" (a data file, then
// its molecules). Any outcome but a crash or a sanitizer report is fine; a refused file is one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/md/lammps/lammps_data.h"
#include "model/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    lammps::TLammpsData d = lammps::TLammpsData::parse(text, "fuzz.data");
    d.DivideMol();
  } catch (const model::ParseError&) {
    return 0;
  }
  return 0;
}
