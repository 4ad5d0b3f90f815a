// libFuzzer target for the LAMMPS readers, chosen by QV_FUZZ_FILE: "data" (a data file, then
// its molecules) or "dump" (a text dump of three atoms). Any outcome but a crash or a sanitizer
// report is fine; a refused file is one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/md/lammps/lammps_data.h"
#include "engines/md/lammps/lammps_dump.h"
#include "model/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    if (std::string(QV_FUZZ_FILE) == "dump") {
      (void)lammps::readLammpsDump(text, "fuzz.dump", 3);
      return 0;
    }
    lammps::TLammpsData d = lammps::TLammpsData::parse(text, "fuzz.data");
    d.DivideMol();
  } catch (const model::ParseError&) {
    return 0;
  }
  return 0;
}
