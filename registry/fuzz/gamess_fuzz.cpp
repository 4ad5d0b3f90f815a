// libFuzzer targets of the GAMESS front end, chosen by QV_FUZZ_KIND: 0 the listing reader with
// the FMO tables, its plot-file input and its molecule, 1 the punch-group collection (the
// Hessian groups a listing's import takes among them) and its net charge,
// 2 the RESP MOL2 rewrite, 3 the keyword import with the dialog's parse and build. Any
// outcome but a crash or a sanitizer report is fine.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engines/qm/gamess/gamess_import.h"
#include "engines/qm/gamess/gamess_listing.h"
#include "engines/qm/gamess/gamess_resp.h"
#include "engines/qm/gamess/gamess_setup.h"
#include "fileio/settings_file.h"
#include "model/molecule_store.h"
#include "registry/fuzz/fuzz_setup.h"

namespace {

void run(const registry::fuzz::Input& input) {
  switch (QV_FUZZ_KIND) {
    case 0: {
      const qm::gamess::GamessListing listing = qm::gamess::readGamessListing(input.text());
      (void)qm::gamess::plotFilesOf(listing);
      (void)qm::gamess::gamessListingMolecule(listing, "");
      break;
    }
    case 1:
      (void)qm::gamess::collectPunchGroups(input.text(), "$VEC");
      (void)qm::gamess::collectPunchGroups(input.text(), "$HESS");
      (void)qm::gamess::punchHessianGroups(input.text());
      (void)qm::gamess::punchNetCharge(input.text());
      break;
    case 2: {
      const std::string target = registry::fuzz::fuzzFile("gamess", ".mol2");
      (void)qm::gamess::RewriteRespMol2(input.file(), target);
      std::error_code ignored;
      std::filesystem::remove(target, ignored);
      break;
    }
    default: {
      const qm::gamess::GamessKeywordImport k = qm::gamess::importGamessKeywords(input.text());
      qm::gamess::GamessSetup d;
      qm::gamess::ParseGamessKeywords(k.keywordText, d);
      (void)qm::gamess::GamessBasisName(d);
      (void)qm::gamess::setup_C(d);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return registry::fuzz::readInput("gamess", data, size, run);
}
