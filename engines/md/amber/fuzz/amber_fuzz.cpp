// libFuzzer target for the Amber readers, chosen by QV_FUZZ_FILE: "crd" (a coordinate or
// restart file) or "prmtop" (a topology). Any outcome but a crash or a sanitizer report is
// fine; a refused file is one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/md/amber/amber_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    if (std::string(QV_FUZZ_FILE) == "crd") {
      amber::TAmberCrd crd;
      crd.sFilename = "fuzz.crd";
      crd.parse(text);
    } else {
      amber::TAmberPrmtop top;
      top.sFilename = "fuzz.prmtop";
      top.parse(text);
    }
  } catch (const amber::AmberParseError&) {
    return 0;
  }
  return 0;
}
