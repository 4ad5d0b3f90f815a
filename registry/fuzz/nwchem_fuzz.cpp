// libFuzzer targets of the NWChem front end and the Q-Chem input, chosen by QV_FUZZ_KIND: 0 the
// output reader with its plot files' input, 1 the animation scan with frames read, 2 the .nw
// input reader and the keyword dialog's parse and build of its deck, 3 the Q-Chem input
// reader. Any outcome but a crash or a sanitizer report is fine.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/nwchem/forms/nwchem_animation_import.h"
#include "engines/qm/nwchem/nwchem_animation.h"
#include "engines/qm/nwchem/nwchem_input.h"
#include "engines/qm/nwchem/nwchem_output.h"
#include "engines/qm/nwchem/nwchem_setup.h"
#include "engines/qm/qchem_input.h"
#include "fileio/animation_source.h"
#include "fileio/format_registry.h"
#include "fileio/settings_file.h"
#include "model/molecule_store.h"
#include "registry/fuzz/fuzz_setup.h"

namespace {

void run(const registry::fuzz::Input& input) {
  switch (QV_FUZZ_KIND) {
    case 0:
      (void)qm::nwchem::plotFilesOf(qm::nwchem::readNWChemOutput(input.text()));
      break;
    case 1: {
      qm::nwchem::ImportNWChemAnimation(input.file());
      fileio::AnimationSource& source = fileio::animationSource();
      const int frames = static_cast<int>(source.List1.size());
      for (int k : {0, frames - 1, 0})
        if (k >= 0 && source.readFrame) source.readFrame(k);
      break;
    }
    case 2: {
      // The deck is built from the keywords the input's record carries; its molecule stays a
      // record, as a reader gives it.
      const fileio::FormatReadResult read = qm::nwchem::nwchemInputResult(input.text());
      qm::nwchem::NWChemSetup d;
      qm::nwchem::Setup(read.settings.keywordTexts->keywords, d);
      (void)qm::nwchem::buildNWChemDeck(d);
      break;
    }
    default:
      (void)qm::qchemInputResult(input.text());
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return registry::fuzz::readInput("nwchem", data, size, run);
}
