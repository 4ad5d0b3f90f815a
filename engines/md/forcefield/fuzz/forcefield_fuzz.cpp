// libFuzzer target for the cell builder's MOL2 species reader or GROMACS's residue-type table
// reader, chosen by QV_FUZZ_FILE (mol2, dat). Any outcome but a crash or a sanitizer report is
// fine.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engines/md/forcefield/cell_builder.h"
#include "engines/md/forcefield/residue_types.h"
#include "model/messages.h"
#include "model/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    model::messageHandlers().add([](const std::string&) {});
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (std::string_view(QV_FUZZ_FILE) == "dat") {
    (void)forcefield::parseResidueTypes(text);
    return 0;
  }
  static const std::string path =
      (std::filesystem::current_path() / ("qv_fuzz_input_" + std::to_string(::getpid()) + ".mol2"))
          .string();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  try {
    (void)forcefield::readMol2Species(path);
  } catch (const model::ParseError&) {
    // A malformed file is refused by file and line; anything else thrown is a fault.
  }
  return 0;
}
