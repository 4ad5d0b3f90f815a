// libFuzzer targets of the MOPAC and CNDO/S front ends, chosen by QV_FUZZ_KIND: 0 the charge
// and dipole reader, the heats of formation and the run's verdict, 1 the FORCE reader, 2 the
// archive and IRC/STEP/GRID scans, 3 the parameter import and the keyword dialog's parse and build,
// 4 the graphics file's d-exponent clearing and structure reader, 5 the .cnd reader and head parse,
// 6 the .lst reader, 7 the XYZ file of a MOPAC 22 IRC path (its first frame, its second and one
// far on). Any outcome but a crash or a sanitizer report is fine.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engines/qm/cndos/cndos_input.h"
#include "engines/qm/cndos/cndos_listing.h"
#include "engines/qm/mopac/mopac_mgf.h"
#include "engines/qm/mopac/mopac_output.h"
#include "engines/qm/mopac/mopac_scan.h"
#include "engines/qm/mopac/mopac_setup.h"
#include "fileio/settings_file.h"
#include "model/mopac_listing_verdict.h"
#include "registry/fuzz/fuzz_setup.h"

namespace {

void run(const registry::fuzz::Input& input) {
  namespace m = qm::mopac;
  switch (QV_FUZZ_KIND) {
    case 0: {
      (void)m::readMopacCharges(input.text(), {"O", "XX", "H", "Tv", "H"});
      (void)m::readMopacHeats(input.text());
      std::vector<std::string> lines;
      std::istringstream in(std::string(input.bytes()));
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      (void)model::mopacListingFailure(lines);
      break;
    }
    case 1:
      (void)m::readMopacForce(input.text());
      break;
    case 2:
      // The frames' geometry is the animation window's to read (its own fuzzer's).
      for (const std::string& label : m::scanMopacArchive(input.file()).labels)
        (void)m::mopacArchiveFrameText(label);
      (void)m::scanMopacIrc(input.file());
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
    case 6:
      (void)qm::cndos::readCndosListing(input.text(), 5);
      break;
    default:
      for (int frame : {0, 1, 40}) (void)m::readMopacPathFrame(input.file(), frame);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return registry::fuzz::readInput("mopac", data, size, run);
}
