// libFuzzer target for the ZIP reader: the input is an archive. Listing it and reading every
// entry's data may refuse it with a ZipError; any other outcome but a crash, a sanitizer
// report or a hang is fine. A listed entry is never one the unpacking would refuse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "remote/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    std::istringstream in(bytes);
    for (const remote::ZipEntry& e : remote::listZip(in, "fuzz.zip"))
      if (e.name.empty() || e.name.front() == '/' || e.name.find("../") == 0) std::abort();
    std::istringstream again(bytes);
    std::uint64_t total = 0;
    remote::readZip(again, "fuzz.zip", [&](const remote::ZipEntry& e, std::string_view chunk) {
      total += chunk.size();
      if (total > e.size + size * 1100) std::abort();
    });
  } catch (const remote::ZipError&) {
  }
  return 0;
}
