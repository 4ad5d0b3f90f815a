#include "engines/qm/output_import.h"

#include "engines/qm/hooks.h"
#include "fileio/central_io.h"

namespace qm {

std::runtime_error coordinateNotFound(const std::string& file) {
  return std::runtime_error(file + "\r\nCoordinate not found");
}

WindowNotAvailable windowNotAvailable(const std::string& window) {
  return WindowNotAvailable(window);
}

void showEngineWindow(const std::function<void()>& show, const char* window) {
  // An empty hook (the window not linked in yet) is told to the caller; the listing stays read.
  if (!show) throw windowNotAvailable(window);
  show();
}

void showMOPlotWindow(const std::string& caption, int status) {
  const Hooks& installed = hooks();
  showEngineWindow(installed.showMOPlot
                       ? std::function<void()>([&] { installed.showMOPlot(caption, status); })
                       : std::function<void()>(),
                   "MO plot");
}

void showMOPlotWindowOrNote(const std::string& caption, int status) {
  try {
    showMOPlotWindow(caption, status);
  } catch (const WindowNotAvailable& e) {
    fileio::noteOfRead(e.what());
  }
}

// The debug memo's lines on how far the orbital tables were filled.
std::vector<std::string> orbitalCountLines(const OrbitalResults& o) {
  const auto n = [](int v) { return std::to_string(v); };
  return {"nbasis,betaflag " + n(o.nbasis) + " " + n(o.betaflag ? 1 : 0),
          "ni,nj,homo " + n(o.ni) + " " + n(o.nj) + " " + n(o.homo),
          "nib,njb,homob " + n(o.nib) + " " + n(o.njb) + " " + n(o.homob),
          "neigen1,2 , neigenb1,2 " + n(o.neigen1) + " " + n(o.neigen2) + " " + n(o.neigenb1) +
              " " + n(o.neigenb2)};
}

}  // namespace qm
