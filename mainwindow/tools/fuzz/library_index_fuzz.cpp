// libFuzzer target of the molecular library's index reader: any text gives entries or skipped
// lines, never a crash or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mainwindow/tools/molecular_library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t warnings = 0;
  const auto entries = mainwindow::tools::ParseLibraryIndex(
      text, "quorva_mollib.txt", [&](const std::string&) { ++warnings; });
  (void)mainwindow::tools::NextLibraryIndex(entries);
  return 0;
}
