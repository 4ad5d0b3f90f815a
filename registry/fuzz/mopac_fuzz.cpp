// libFuzzer targets of the MOPAC and CNDO/S front ends, chosen by QV_FUZZ_KIND: 0 the charge
// and dipole reader, 1 the FORCE import, 2 the archive and IRC/STEP/GRID scans with frames
// read, 3 the parameter import and the keyword dialog's parse and build, 4 the graphics
// file's d-exponent clearing and structure reader, 5 the .cnd reader and head parse, 6 the
// .lst reader. Any outcome but a crash or a sanitizer report is fine.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engines/qm/cndos/cndos_input.h"
#include "engines/qm/cndos/cndos_listing.h"
#include "engines/qm/mopac/mopac_mgf.h"
#include "engines/qm/mopac/mopac_output.h"
#include "engines/qm/mopac/mopac_scan.h"
#include "engines/qm/mopac/mopac_setup.h"
#include "fileio/animation_source.h"
#include "fileio/settings_file.h"
#include "model/molecule_store.h"
#include "registry/fuzz/fuzz_setup.h"

namespace {

void scan(const qm::mopac::MopacScan& s, void (*import)(const std::string&),
          const std::string& path) {
  if (s.labels.empty()) return;
  import(path);
  fileio::AnimationSource& source = fileio::animationSource();
  const int frames = static_cast<int>(source.List1.size());
  for (int k : {0, frames - 1, 0})
    if (k >= 0 && source.readFrame) source.readFrame(k);
}

void run(const registry::fuzz::Input& input) {
  namespace m = qm::mopac;
  switch (QV_FUZZ_KIND) {
    case 0:
      (void)m::readMopacCharges(input.text(), {"O", "XX", "H", "H"});
      break;
    case 1:
      (void)m::readMopacForce(input.text());
      break;
    case 2:
      scan(m::scanMopacArchive(input.file()), m::impMopacAnimeC, input.file());
      scan(m::scanMopacIrc(input.file()), m::impMopacIRCC, input.file());
      break;
    case 3: {
      const m::MopacParameters p = m::readMopacParameters(input.text());
      m::MopacSetup d;
      m::ParseMopacKeywords(m::splitMopacHead(p.head).head, "", d);
      (void)m::setup_C(d);
      break;
    }
    case 4:
      (void)m::ClearMgfDExponents(input.file(), registry::fuzz::fuzzFile("mopac", ".cleared"));
      std::filesystem::remove(registry::fuzz::fuzzFile("mopac", ".cleared"));
      (void)m::readMgfStructure(input.text());
      break;
    case 5: {
      const qm::cndos::CndosInput c = qm::cndos::readCndosInput(input.text());
      (void)qm::cndos::cndosHeadOf(qm::cndos::parseCndosHead(c.head), c.title, 3);
      break;
    }
    default:
      (void)qm::cndos::readCndosListing(input.text(), 5);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return registry::fuzz::readInput("mopac", data, size, run);
}
