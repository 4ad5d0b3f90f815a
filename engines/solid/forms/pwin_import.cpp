#include "engines/solid/forms/pwin_import.h"

#include "engines/solid/pw_input_reader.h"
#include "fileio/forms/main_molecule_io.h"

namespace solid {

void ReadPwin(const std::string& path) {
  fileio::storeReadResult(pwinReadResult(path));
}

}  // namespace solid
