// libFuzzer target for the GROMACS dialog's text readers, chosen by QV_FUZZ_FILE: "gmxset" (a
// settings file, then the option strings and .mdp text of what it read) or "itp" (the
// molar mass of a solvent's molecule type). Any outcome but a crash or a sanitizer report is
// fine; a refused settings file is one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/md/gromacs/gromacs_box.h"
#include "engines/md/gromacs/gromacs_script.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "model/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (std::string(QV_FUZZ_FILE) == "itp") {
    (void)gromacs::SolventItpMass(text);
    return 0;
  }
  gromacs::GromacsKeywords k;
  try {
    gromacs::ReadSettingText(text, "fuzz.gmxset", k.settings);
  } catch (const model::ParseError&) {
    return 0;
  }
  (void)gromacs::SettingFileText(k.settings);
  (void)k.GetSettingMDP();
  (void)k.GetTopInclude();
  try {
    (void)gromacs::MakeScriptLines(k, "/d/in.mol2", 0, "/a", "");
  } catch (const gromacs::UnsafeSettingError&) {
  }
  return 0;
}
