// libFuzzer target for the orbital plot's readers of outside text, chosen by QV_FUZZ_FILE:
// for010 (the plot molecule), preplot (mo_preplot1.txt), calcomp (calcomp.txt) or punch (a
// GAMESS punch file split into cubes). Errors with a message are fine; only a crash or a
// sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "analysis/orbitals/calcomp_plot.h"
#include "analysis/orbitals/mo_plot_modes.h"
#include "analysis/orbitals/punch_cubes.h"
#include "engines/qm/plot_files.h"
#include "platform/fuzz/fuzz_folder.h"

namespace {

class NullCanvas : public orbitals::PlotCanvas {
 public:
  void setPenWidth(int) override {}
  void line(model::TRGB, double, double, double, double) override {}
  void symbol(double, double, double, const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view kind = QV_FUZZ_FILE;
  const auto& folder = platform::fuzz::emptyFolder();
  const char* input = kind == "for010"    ? "for010"
                      : kind == "preplot" ? "mo_preplot1.txt"
                      : kind == "calcomp" ? "calcomp.txt"
                                          : "x.pun";
  platform::fuzz::writeFile(folder / input, platform::fuzz::asText(data, size));
  try {
    if (kind == "for010") {
      (void)qm::readPlotMolecule(folder.string());
    } else if (kind == "preplot") {
      (void)orbitals::summarize(qm::readPreplot(folder.string()));
    } else if (kind == "calcomp") {
      NullCanvas canvas;
      orbitals::drawCalcomp((folder / input).string(), orbitals::plotFrameFor(0, 0), {}, canvas);
    } else {
      // No GAMESS folder: a $SCUBE block's conversion finds no scubecon and fails quietly.
      (void)orbitals::pun2cube((folder / input).string(), "x.cube", folder,
                               (folder / "none" / "gamess").string());
    }
  } catch (const std::runtime_error&) {
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
