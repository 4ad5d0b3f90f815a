// libFuzzer target for one file of the polymer tools, chosen by QV_FUZZ_FILE: "mol2" reads
// the input as a monomer or polymer MOL2 file, "input" as the tools' key = value input file.
// Any outcome but a crash or a sanitizer report is fine.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "platform/fuzz/fuzz_folder.h"
#include "tools/polymer/console.h"
#include "tools/polymer/dl_system.h"
#include "tools/polymer/input_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file = QV_FUZZ_FILE;
  const auto path = platform::fuzz::emptyFolder() / (file == "mol2" ? "in.mol2" : "job.inp");
  platform::fuzz::writeFile(path, platform::fuzz::asText(data, size));
  std::ostringstream out, err;
  const polymer::Console console{out, err};
  try {
    if (file == "mol2") {
      polymer::TDLSystem system;
      if (system.ReadMol2(path.string(), console)) system.MakeAtomBonds();
    } else {
      polymer::InputSettings settings;
      (void)polymer::ReadInputFile(path.string(), settings, console);
    }
  } catch (const std::exception&) {
    // The tools' mains report these ("Error : ...") and end with exit code 1.
  }
  return 0;
}
