// The CONFLEX ".ini" reader and the lowest-energy selection on arbitrary bytes: a result or a
// ParseError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engines/qm/conformer/conflex_keywords.h"
#include "engines/qm/conformer/energy_selection.h"
#include "model/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string kind = QV_FUZZ_KIND;
  try {
    if (kind == "ini") {
      qm::conformer::ConflexKeywords k;
      k.iniCB = qm::conformer::conflexIniLine(text, "fuzz.ini");
      qm::conformer::ParseConflexKeywords(k, k.iniCB);
      qm::conformer::forcefieldChange(k);
      qm::conformer::timeConmoChange(k);
    } else {
      for (int n : {1, 4, 100}) (void)qm::conformer::selectLowestEnergyText(n, text, "fuzz.sdf");
    }
  } catch (const model::ParseError&) {
  }
  return 0;
}
