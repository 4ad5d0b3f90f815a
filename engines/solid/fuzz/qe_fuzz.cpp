// libFuzzer target for one Quantum ESPRESSO reader, chosen by QV_FUZZ_KIND: "pwin", "pwout",
// "fermi" (the Fermi energy of an output), "pos" / "cel" (the other file of the pair fixed,
// two atoms), or the post-processing files: "lowdin" (projwfc.x's log, two Si atoms),
// "cube", "bands", "dos", "potential" (average.x's log or avg.dat), "esm1" (joined), "conv"
// and "bav" (FDMNES's spectrum and energies). Any outcome but a crash or a sanitizer report
// is fine.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engines/solid/fdmnes.h"
#include "engines/solid/pw_input_reader.h"
#include "engines/solid/pw_output_reader.h"
#include "engines/solid/qe.h"
#include "engines/solid/qe_post.h"
#include "model/debug_log.h"
#include "model/messages.h"

namespace {

std::string scratch(const std::string& extension) {
  return (std::filesystem::current_path() /
          ("qv_fuzz_qe_" + std::to_string(::getpid()) + "." + extension))
      .string();
}

void writeFile(const std::string& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    model::messageHandlers().add([](const std::string&) {});
    model::debugLogHandlers().add([](const std::string&) {});
    return true;
  }();
  (void)quiet;
  const std::string kind = QV_FUZZ_KIND;
  const std::string input = scratch(kind);
  writeFile(input, reinterpret_cast<const char*>(data), size);
  try {
    if (kind == "pwin") {
      (void)solid::readPwinFile(input);
    } else if (kind == "pwout") {
      (void)solid::readPwoutFile(input);
    } else if (kind == "fermi") {
      (void)solid::TQE::GetFermiEnergyQE(input, {}, "EN");
    } else if (kind == "lowdin") {
      solid::QEValences valences;
      valences.speciesCount = 1;
      valences.valence["si"] = 4;
      (void)solid::ReadLowdinCharges(input, valences, 2);
    } else if (kind == "cube") {
      (void)solid::CompleteCubeGridFile(input, scratch("out.cube"));
    } else if (kind == "bands" || kind == "dos" || kind == "potential" || kind == "esm1" ||
               kind == "conv") {
      solid::GraceBox box;
      const std::string grace = scratch("xvg");
      if (kind == "bands") (void)solid::PlotBands(input, grace, "", box, {}, "EN");
      if (kind == "dos") (void)solid::PlotDos(input, grace, "", box, {}, "EN");
      if (kind == "esm1") (void)solid::PlotESM1(input, grace, box);
      if (kind == "conv") (void)solid::WriteXafsGraph(input, grace, box);
      if (kind == "potential") {
        const std::string potential = scratch("potential.dat");
        solid::MakePotentialFile(input, input, potential);
        (void)solid::PlotPotential(potential, grace, "", box, {}, "EN");
        (void)solid::EstimateWorkFunction("", potential, {}, "EN");
      }
    } else if (kind == "bav") {
      (void)solid::ReadFermiEnergy(input, {});
      (void)solid::ReadEdgeEnergy(input, {});
    } else {
      static const std::string pos = scratch("fixed.pos"), cel = scratch("fixed.cel");
      static const bool written = [] {
        const std::string p = "10 0.1\n0 0 0\n1 1 1\n";
        const std::string c = "10 0.1\n1 0 0\n0 1 0\n0 0 1\n";
        writeFile(pos, p.data(), p.size());
        writeFile(cel, c.data(), c.size());
        return true;
      }();
      (void)written;
      if (kind == "pos")
        (void)solid::readPosCel(input, cel, 2, {0, 2, 1});
      else
        (void)solid::readPosCel(pos, input, 2, {0, 2, 1});
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
