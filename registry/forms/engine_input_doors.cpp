#include "registry/forms/engine_input_doors.h"

#include <functional>
#include <string>
#include <utility>

#include "engines/qm/cndos/forms/cndos_input_door.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/store_inputs.h"
#include "engines/qm/gamess/forms/gamess_input_door.h"
#include "engines/qm/gaussian/forms/gaussian_link0_state.h"
#include "fileio/central_io.h"
#include "fileio/format_registry.h"
#include "model/number_text.h"

namespace registry {

namespace {

// 1 writes Cartesian lines (the Save as XYZ option), 0 the Z-matrix.
int savedForm() {
  return qm::SaveAsXyz ? 1 : 0;
}

void saveMopacInput(const std::string& path) {
  qm::saveMopacLayoutInput(path, false, savedForm());
}

// The run's processor count and checkpoint are taken from the Link 0 lines of what was just
// written, as after a read; a "%nproc" value that is no number is a note to the caller of the
// save (fileio::noteOfRead), and the file stays written.
void saveGaussianInput(const std::string& path) {
  qm::saveGaussianInput(path, savedForm());
  try {
    qm::gaussian::ReadGaussianLink0();
  } catch (const model::ConvertError& e) {
    fileio::noteOfRead(e.what());
  }
}

}  // namespace

void installEngineInputDoors() {
  const std::pair<const char*, std::function<void(const std::string&)>> doors[] = {
      {"mopac-input", saveMopacInput},
      {"gamess-input", qm::gamess::saveGamessFile},
      {"cndos-input", qm::cndos::WriteCNDOSInput},
      {"gaussian-input", saveGaussianInput},
      // These two are written in Cartesian coordinates.
      {"nwchem-input", qm::saveNwchemInput},
      {"qchem-input", qm::saveQchemInput},
      // Always Cartesian lines for MOSF.
      {"mosf-input", [](const std::string& path) { qm::saveMopacLayoutInput(path, true, 1); }},
      // The Save tool button writes an archive as a MOPAC input.
      {"mopac-archive", saveMopacInput},
  };
  for (const auto& [id, write] : doors) fileio::Formats().setWrite(id, write);
}

}  // namespace registry
