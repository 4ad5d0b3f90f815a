// libFuzzer targets of the GAMESS front end, chosen by QV_FUZZ_KIND: 0 the listing reader with
// the FMO tables and its plot-file input, 1 the punch-group collection and its net charge,
// 2 the RESP MOL2 rewrite, 3 the keyword import with the dialog's parse and build. Any
// outcome but a crash or a sanitizer report is fine.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engines/qm/gamess/gamess_import.h"
#include "engines/qm/gamess/gamess_listing.h"
#include "engines/qm/gamess/gamess_resp.h"
#include "engines/qm/gamess/gamess_setup.h"
#include "fileio/settings_file.h"
#include "model/debug_log.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "registry/registry.h"

namespace {

std::string inFolder(const char* suffix) {
  return (std::filesystem::current_path() /
          ("qv_fuzz_gamess_" + std::to_string(::getpid()) + suffix))
      .string();
}

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  registry::installRegistry();
  fileio::loadParam(QV_ELEMENT_FILE, fileio::LoadAll);
  model::messageHandlers().add([](const std::string&) {});
  model::debugLogHandlers().add([](const std::string&) {});
}

void run(const std::string& path) {
  switch (QV_FUZZ_KIND) {
    case 0:
      (void)qm::gamess::plotFilesOf(qm::gamess::readGamessListing(path));
      break;
    case 1:
      (void)qm::gamess::collectPunchGroups(path, "$VEC");
      (void)qm::gamess::collectPunchGroups(path, "$HESS");
      (void)qm::gamess::punchNetCharge(path);
      break;
    case 2: {
      const std::string target = inFolder(".mol2");
      (void)qm::gamess::RewriteRespMol2(path, target);
      std::error_code ignored;
      std::filesystem::remove(target, ignored);
      break;
    }
    default: {
      const qm::gamess::GamessKeywordImport k = qm::gamess::importGamessKeywords(path);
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
  setUp();
  const std::string path = inFolder(".input");
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  try {
    run(path);
  } catch (const std::exception&) {
    // Bad input is reported by an exception; only crashes and sanitizer reports count.
  }
  return 0;
}
