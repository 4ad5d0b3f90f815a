// libFuzzer target for the MD analysis readers, chosen by QV_FUZZ_FILE: "lmplog" (a LAMMPS
// log's thermo block), "evp" (a Quantum ESPRESSO energy file), "amber" (an Amber summary
// file), "gmxterms" (gmx energy's term listing), "avelog" (gmx energy's averages) or "gro"
// (a .gro file's atom names). The text is written to a file, as the readers take paths; a
// refused file (model::ParseError) is a fine outcome, a crash or sanitizer report is not.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "mdtools/energy_data.h"
#include "mdtools/gro_ave_energy.h"
#include "mdtools/xvg_plot.h"
#include "model/file_error.h"
#include "model/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir =
      fs::temp_directory_path() / ("qv_md_fuzz_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string kind = QV_FUZZ_FILE;
  const fs::path file = dir / (kind == "amber" ? "summary.EPTOT" : "input");
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    if (kind == "lmplog") {
      const mdtools::LammpsThermo thermo = mdtools::readLammpsThermo(file.string());
      std::vector<bool> all(thermo.table.terms.size(), true);
      (void)mdtools::energyXvgText("LAMMPS", thermo.table, all, mdtools::lammpsXLabel(thermo),
                                   mdtools::lammpsYLabel(thermo, all));
    } else if (kind == "evp") {
      const mdtools::EnergyTable table = mdtools::readQeEvp(file.string());
      (void)mdtools::energyXvgText("Quantum ESPRESSO", table,
                                   std::vector<bool>(table.terms.size(), true), "Time Steps", "");
    } else if (kind == "amber") {
      (void)mdtools::readAmberSummaries(dir.string());
    } else if (kind == "gmxterms") {
      (void)mdtools::readGmxTermListing(file.string());
    } else if (kind == "avelog") {
      mdtools::TGroAveEnergy ave;
      (void)ave.SetEnergies(file.string());
    } else if (kind == "gro") {
      (void)mdtools::groAtomNames(file.string());
      std::string warning;
      (void)mdtools::nmolFromGro(file.string(), warning);
    }
  } catch (const model::ParseError&) {
  }
  return 0;
}
