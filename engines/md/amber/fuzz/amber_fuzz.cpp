// libFuzzer target for the Amber readers, chosen by QV_FUZZ_FILE: "crd" (a coordinate or
// restart file), "prmtop" (a topology) or "models" (cpptraj's multi-model PDB). Any outcome but a
// crash or a sanitizer report is fine; a refused file is one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/md/amber/amber_files.h"
#include "engines/md/amber/amber_import.h"
#include "model/parse_error.h"
#include "molfile/pdb_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    if (std::string(QV_FUZZ_FILE) == "crd") {
      amber::TAmberCrd crd;
      crd.sFilename = "fuzz.crd";
      crd.parse(text);
    } else if (std::string(QV_FUZZ_FILE) == "models") {
      (void)molfile::readPdbFrames(text, "fuzz.pdb");
    } else {
      amber::TAmberPrmtop top;
      top.sFilename = "fuzz.prmtop";
      top.parse(text);
    }
  } catch (const model::ParseError&) {
    return 0;
  }
  return 0;
}
