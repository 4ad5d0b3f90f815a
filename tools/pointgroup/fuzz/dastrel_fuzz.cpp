// libFuzzer target of dastrel's input file: the input becomes pgain.txt in a scratch folder
// that holds the element file, and dastrel runs there as its program does. Any exit code is
// fine; only a crash or a sanitizer report is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "platform/fuzz/fuzz_folder.h"
#include "tools/pointgroup/dastrel_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& folder = platform::fuzz::emptyFolder();
  // Inputs name the element file "atoms.xjx" or rely on the one in the current folder.
  std::filesystem::copy_file(QV_ELEMENT_FILE, folder / "atoms.xjx");
  platform::fuzz::writeFile(folder / "pgain.txt", platform::fuzz::asText(data, size));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  std::ostringstream out, err;
  try {
    (void)pointgroup::runDastrel({"pgain.txt", "pgaout.txt"}, out, err);
  } catch (const std::exception&) {
    // The program's main reports these ("error: ...", exit 1).
  }
  std::filesystem::current_path(before);
  return 0;
}
