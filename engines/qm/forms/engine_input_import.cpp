#include "engines/qm/forms/engine_input_import.h"

#include "engines/qm/engine_inputs.h"
#include "engines/qm/gamess_input.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/molecule_data.h"
#include "fileio/parts_file.h"
#include "model/edit_host.h"

namespace qm {

void readMopacInput(const std::string& path) {
  fileio::storeReadResult(mopacInputResult(path));
}

void ReadGamessInput(const std::string& path) {
  fileio::storeReadResult(gamessInputResult(path));
}

void readMOP(const std::string& kind, const std::string& path) {
  if (kind != "xjy") {
    readMopacInput(path);
    return;
  }
  const fileio::PartsGroup group = fileio::readPartsFile(path);
  fileio::storeMolecule(group.molecule);
  model::editHost().no_temp = std::to_string(group.continuation);
}

}  // namespace qm
