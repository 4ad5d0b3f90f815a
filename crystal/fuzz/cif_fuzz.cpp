// libFuzzer target of the CIF reader, which takes files the user opens or drops from
// anywhere: a read that succeeds is also built into its unit cell, as the builder does.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "crystal/crystal_file.h"
#include "crystal/crystal_maker.h"
#include "platform/fuzz/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const crystal::THM table;
  const auto path = platform::fuzz::emptyFolder() / "input.cif";
  platform::fuzz::writeFile(path, platform::fuzz::asText(data, size));
  model::TCrystal crystal;
  try {
    (void)crystal::ReadCIF(path.string(), crystal, table);
    crystal::TCrystalMaker().MakeCryst(crystal);
  } catch (const std::exception&) {
    // Refused files are reported to the user by the callers.
  }
  return 0;
}
