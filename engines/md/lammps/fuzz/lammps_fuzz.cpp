// libFuzzer target for the LAMMPS readers, chosen by QV_FUZZ_FILE: "data" (a data file, then
// its molecules), "dump" (a text dump of three atoms), "lmpset" (a settings file, then its
// template and text again) or "summary" (an input script's summary, outside commands and
// style checks, the text also read as lmp -h output). Any outcome but a crash or a sanitizer
// report is fine; a refused file is one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/md/lammps/lammps_data.h"
#include "engines/md/lammps/lammps_dump.h"
#include "engines/md/lammps/lammps_run.h"
#include "engines/md/lammps/lammps_settings.h"
#include "engines/md/lammps/lammps_summary.h"
#include "model/line_ends.h"
#include "model/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const std::string kind = QV_FUZZ_FILE;
    if (kind == "lmpset") {
      lammps::LammpsSettings settings;
      const lammps::PotentialLister lister = {[](const std::string&, const std::string&) {
        return std::vector<std::string>{"Cu_u3.eam"};
      }};
      (void)lammps::ReadSettingText(text, settings, lister);
      (void)lammps::SettingFileText(settings);
      (void)lammps::GenerateInContents(settings);
      return 0;
    }
    if (kind == "summary") {
      (void)lammps::summaryOfInput(text);
      std::vector<std::string> lines;
      for (std::string_view line : model::SplitLineViews(text)) lines.emplace_back(line);
      (void)lammps::OutsideCommandLines(lines);
      (void)lammps::MissingStyles(lammps::ParseHelpStyles(text), lines);
      (void)lammps::RestartConversionOption(text);
      return 0;
    }
    if (kind == "dump") {
      (void)lammps::readLammpsDump(text, "fuzz.dump", 3);
      return 0;
    }
    lammps::TLammpsData d = lammps::TLammpsData::parse(text, "fuzz.data");
    d.DivideMol();
  } catch (const model::ParseError&) {
    return 0;
  }
  return 0;
}
