// libFuzzer target of the cell builder's molar-mass reader of polymer files.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "fileio/forms/process_tables.h"
#include "mdtools/polymer_jobs.h"
#include "model/element_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    // A small element table of the types the tools write.
    const char* symbols[] = {"X", "H",  "He", "Li", "Be", "B",  "C", "N", "O",
                             "F", "Ne", "Na", "Mg", "Al", "Si", "P", "S", "Cl"};
    model::ElementEntries.count = 0;
    for (const char* symbol : symbols) {
      model::ElementEntries.symbol[model::ElementEntries.count] = symbol;
      model::ElementEntries.mass[model::ElementEntries.count] = model::ElementEntries.count * 2.0;
      ++model::ElementEntries.count;
    }
    return std::filesystem::temp_directory_path().string() + "/mol2_molar_mass_fuzz_" +
           std::to_string(getpid()) + ".mol2";
  }();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    (void)mdtools::GetMol2MolarMass(path);
  } catch (const std::runtime_error&) {
    // The cell builder shows these (a file or line that cannot be read) and derives no box.
  }
  return 0;
}
