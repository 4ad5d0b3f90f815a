// What the importers of engine outputs share without the store: the errors and windows an
// output can lead to, and the records of vibrations and orbitals a listing gives (the window
// stores them: forms/output_store.h).
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qm {

// "<file>\r\nCoordinate not found": an output that holds no molecule, thrown once what it does
// hold (charges, orbitals, the plot files) is stored. The molecule shown stays.
std::runtime_error coordinateNotFound(const std::string& file);
// "The <window> window is not available in this version": a program without that window (a
// batch mode, a console build) asked to show it. Its own type, so that a read whose molecule is
// stored by then can make it a note instead.
class WindowNotAvailable : public std::runtime_error {
 public:
  explicit WindowNotAvailable(const std::string& window)
      : std::runtime_error("The " + window + " window is not available in this version") {}
};
WindowNotAvailable windowNotAvailable(const std::string& window);

// Runs `show` (a window hook a program installed); without one throws windowNotAvailable
// ("MO plot", "vibration"); what was read stays.
void showEngineWindow(const std::function<void()>& show, const char* window);
// The MO plot window after an engine listing was read: hooks().showMOPlot(caption, status).
// Throws as showEngineWindow.
void showMOPlotWindow(const std::string& caption, int status);
// The same at the end of a file opened through the format table: a program without the window
// gets its words as a note of the read (fileio::noteOfRead), which stored the molecule.
void showMOPlotWindowOrNote(const std::string& caption, int status);
// The vibrations of a listing: by mode from index 1, displacements [atom][mode]. Absent
// tables (nullptr) are stored as 0.
struct VibrationResults {
  int count = 0, irCount = 0, ramanCount = 0, depolPCount = 0, depolUCount = 0, vcdCount = 0;
  const std::vector<double>*freq = nullptr, *ir = nullptr, *raman = nullptr, *depolP = nullptr,
        *depolU = nullptr, *vcd = nullptr;
  const std::vector<std::vector<double>>*vecX = nullptr, *vecY = nullptr, *vecZ = nullptr;
};

// The orbital counts and energies of a listing (hartree, by orbital from 1).
struct OrbitalResults {
  int homo = 0, homob = 0, nbasis = 0;
  bool betaflag = false;
  int ni = 0, nj = 0, nib = 0, njb = 0;
  int neigen1 = 0, neigen2 = 0, neigenb1 = 0, neigenb2 = 0;
  const std::vector<double>*moEnergy = nullptr, *moEnergyBeta = nullptr;
};
// The counts and energies of a listing read into fields of these names (the GAMESS and the
// Gaussian readers' results).
template <class Listing>
OrbitalResults orbitalResultsOf(const Listing& g) {
  return {.homo = g.homo,
          .homob = g.homob,
          .nbasis = g.nbasis,
          .betaflag = g.betaflag,
          .ni = g.ni,
          .nj = g.nj,
          .nib = g.nib,
          .njb = g.njb,
          .neigen1 = g.neigen1,
          .neigen2 = g.neigen2,
          .neigenb1 = g.neigenb1,
          .neigenb2 = g.neigenb2,
          .moEnergy = &g.moEnergy,
          .moEnergyBeta = &g.moEnergyBeta};
}
// The debug-log lines of the counts ("nbasis,betaflag ...", "ni,nj,homo ...", ...).
std::vector<std::string> orbitalCountLines(const OrbitalResults& o);

}  // namespace qm
