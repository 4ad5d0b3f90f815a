#include "engines/solid/forms/pwin_import.h"

#include <any>
#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "engines/solid/forms/qe_main_window.h"
#include "engines/solid/pw_input_reader.h"
#include "engines/solid/pw_output_reader.h"
#include "engines/solid/qe.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/spin_state.h"
#include "model/store_main_molecule.h"

namespace solid {

void ReadPwin(const std::string& path) {
  fileio::FormatReadResult result = pwinReadResult(path);
  // Committed here, so the read needs no commit installed for its record.
  result.commit = [keywords = std::any_cast<PwinKeywords>(result.output)] {
    storePwinKeywords(keywords);
  };
  result.output.reset();
  fileio::storeReadResult(result);
}

// A member of TQE (engines/solid/qe.h) defined here: it puts the output's last frame in the
// main molecule, which is the window's to change.
void TQE::ReadPwout(const std::string& file, TQEAnimInfo& info) {
  info = TQEAnimInfo{};
  // A bad output throws before the store changes, and `info` stays as it was cleared.
  PwOutput output = readPwoutFile(file);
  // The store shows the last frame, the run's final structure.
  fileio::storeMolecule(
      fileio::withSpinState(frameMolecule(output, output.frames.size() - 1), output.spin));
  md::storeTrajectory(output.frames, 1);
  model::MakeCellCorners();
  info = std::move(output.info);
}

}  // namespace solid
