// libFuzzer target for the cube generator's and the contour programs' inputs, chosen by
// QV_FUZZ_FILE: fchk (a formatted checkpoint, read as openCubegen and File > Open read it, its
// orbitals then put on a small grid), input (openCubegen_input.txt), for010b (the contour frame
// phicon and phi2 read), level (for009b, phi2's contour level), scale (for008b, its scale),
// section (phicon_section.txt, what phi2 draws), for017 (the grid file phicon cuts) or library (a
// file of NWChem's basis-set library: its shells and the core potentials it holds or names,
// here itself, as a def2 set names def2-ecp). Errors with
// a message are fine; only a crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "analysis/cubegen/basis_library.h"
#include "analysis/cubegen/contour_map.h"
#include "analysis/cubegen/cubegen_input.h"
#include "analysis/cubegen/fchk_wavefunction.h"
#include "analysis/cubegen/open_cubegen.h"
#include "analysis/orbitals/fchk_reader.h"
#include "engines/qm/library_core_potentials.h"
#include "platform/fuzz/fuzz_folder.h"

namespace {

// The good job files the contour variants start from; the fuzzed one replaces its own.
constexpr const char* kFor010b =
    "TITLE\r\nMO # 3\r\n010000 1.0\r\n00\r\n0 COMMENT GOES HERE\r\n"
    " 6          0.500000  0.000000  0.000000\r\n"
    " 8         -0.500000  0.000000  0.000000\r\n"
    "99\r\n0.0000    0.0000    0.0000    1.0       \r\n01\r\n";
constexpr const char* kFor009b = "\r\n 1 1 0 1\r\n0.05\r\n";
constexpr const char* kFor008b = "\r\nAUTO0\r\n  3  3       1.5\r\n";
constexpr const char* kSection = "3 3 0 0 1 1\n0 0.1 0\n0.1 0.5 -0.2\nnan 0 0.1\n";

// A small grid around the molecule: enough to reach every shell's evaluation.
cubegen::Grid smallGrid() {
  cubegen::Grid g;
  for (int k = 0; k < 3; ++k) {
    g.origin[k] = -2;
    g.spacing[k] = 1;
    g.count[k] = 5;
  }
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view kind = QV_FUZZ_FILE;
  const auto& folder = platform::fuzz::emptyFolder();
  const std::string_view text = platform::fuzz::asText(data, size);
  std::FILE* out = std::fopen("/dev/null", "w");
  try {
    if (kind == "fchk") {
      platform::fuzz::writeFile(folder / "x.fchk", text);
      (void)orbitals::readFchk((folder / "x.fchk").string());
      const cubegen::FchkWavefunction f =
          cubegen::readFchkWavefunction((folder / "x.fchk").string());
      cubegen::Wavefunction w;
      w.atoms = f.atoms;
      w.charges = f.charges;
      w.basis = f.basis;
      w.orbitalCount = f.orbitalCount;
      w.alpha = f.alpha;
      w.beta = f.beta;
      cubegen::CubegenInput input;
      input.grid = smallGrid();
      input.kind = "MO";
      (void)cubegen::gridValues(input, w);
      input.kind = "Density";
      input.alphaOccupied = input.betaOccupied = 1;
      (void)cubegen::gridValues(input, w);
    } else if (kind == "library") {
      platform::fuzz::writeFile(folder / "basis", text);
      (void)qm::libraryCorePotentials(folder.string(), "basis");
      (void)cubegen::readLibraryBasis(folder.string(), "basis", {1, 47});
    } else if (kind == "input") {
      platform::fuzz::writeFile(folder / cubegen::kCubegenInputName, text);
      (void)cubegen::readCubegenInput((folder / cubegen::kCubegenInputName).string());
    } else {
      platform::fuzz::writeFile(folder / "for010b", kind == "for010b" ? text : kFor010b);
      platform::fuzz::writeFile(folder / "for009b", kind == "level" ? text : kFor009b);
      platform::fuzz::writeFile(folder / "for008b", kind == "scale" ? text : kFor008b);
      if (kind == "for017") {
        platform::fuzz::writeFile(folder / "for017", text);
        (void)cubegen::runPhicon(folder, out);
      } else {
        platform::fuzz::writeFile(folder / "phicon_section.txt",
                                  kind == "section" ? text : kSection);
        (void)cubegen::runPhi2(folder, out);
      }
    }
  } catch (const std::runtime_error&) {
  } catch (const std::invalid_argument&) {
  }
  if (out) std::fclose(out);
  return 0;
}
