// libFuzzer targets of the Gaussian front end, chosen by QV_FUZZ_KIND: 0 the output reader,
// 1 the Gaussian animation scan with every frame read, 2 the GAMESS animation scan, 3 the
// Gaussian 98 basis conversion, 4 the keyword import and the keyword dialog's parse and
// build. Any outcome but a crash or a sanitizer report is fine.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engines/qm/gamess_animation.h"
#include "engines/qm/gaussian/basis_print.h"
#include "engines/qm/gaussian/forms/gaussian_animation_import.h"
#include "engines/qm/gaussian/gaussian_animation.h"
#include "engines/qm/gaussian/gaussian_log.h"
#include "engines/qm/gaussian/gaussian_setup.h"
#include "fileio/animation_source.h"
#include "fileio/settings_file.h"
#include "model/molecule_store.h"
#include "registry/fuzz/fuzz_setup.h"

namespace {

void run(const registry::fuzz::Input& input) {
  switch (QV_FUZZ_KIND) {
    case 0:
      (void)qm::gaussian::plotFilesOf(qm::gaussian::readGaussianLog(input.text(), 0));
      break;
    case 1: {
      qm::gaussian::impGaussAnimeC(0, input.file());
      fileio::AnimationSource& source = fileio::animationSource();
      const int frames = static_cast<int>(source.List1.size());
      for (int k : {0, frames - 1, 0})
        if (k >= 0 && source.readFrame) source.readFrame(k);
      break;
    }
    case 2:
      (void)qm::scanGamessAnimation(input.file());
      break;
    case 3:
      // The shell lines name atoms of the molecule.
      qm::gaussian::ConvertGaussianBasisPrint(
          input.file(), registry::fuzz::fuzzFile("gaussian", ".converted"), {"O", "H", "H"});
      break;
    default: {
      const qm::gaussian::GaussianKeywordImport k =
          qm::gaussian::importGaussianKeywords(input.text());
      qm::gaussian::GaussianSetup d;
      qm::gaussian::LoadGaussianSetup(k.keywordText, k.tail, d);
      (void)qm::gaussian::setup_C(d);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return registry::fuzz::readInput("gaussian", data, size, run);
}
