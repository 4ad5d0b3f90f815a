// The Gaussian output into the main molecule: a read (gaussian_import.h) applied to the store,
// and the importers the menus, the remote-job dialog and the central reader's commit call.
#pragma once

#include <functional>
#include <string>

#include "engines/qm/gaussian/gaussian_import.h"

namespace qm::gaussian {

// Reads the store's MoLogFile (mode 0 everything, 1 the keyword text only) and, only when the
// read succeeded, applies it: KeywordText (and TailText emptied), charge and multiplicity,
// the atoms of the last orientation with bonds and centring, charges, dipole, excitations,
// NMR, vibrations, orbital energies and the archive buffers; then writes the orbital-plot
// files into the output's folder. Returns the status (-1, -2 or 1). Throws model::FileError
// or model::ParseError with the store untouched. Without an orientation block the molecule
// stays as it was and, once the results and plot files are stored, coordinateNotFound is
// thrown.
int gauss_PrePlot0(int mode, const std::function<void(const std::string&)>& warnings = {});

// Applies a mode-0 read to the store (no files written); without an orientation block the
// molecule stays as it was.
void applyGaussianLog(const GaussianLog& log, const std::string& path);

// The orbital importer of the engine outputs for the kinds "Gaussian MO Plot" and "Gaussian
// Archive"; file is the output. Returns the read's status; then shows the MO plot window
// (hooks().showMOPlot), or throws windowNotAvailable. A "Gaussian Archive" stores the archive
// entry's atoms as the molecule (moleculeOfGaussianArchive: its own count and elements, bonds
// found anew), with the listing's charges and normal modes only when the entry holds the
// orientation's atoms (archiveMatchesOrientation); an entry with a symbol of no element is
// refused (model::ParseError) with the store untouched. One without an entry leaves the atoms
// as the read set them, shows the MO plot window and throws "no Archives"
// (std::runtime_error). Throws as gauss_PrePlot0. Shieldings read (NmrCount above 0) show the
// NMR window (importOrbitalListing, as the other engines' orbital imports do). Any other kind
// throws std::invalid_argument.
int impLogMOC(const std::string& kind, const std::string& file);

// The frequency import: the output read whole, the vibrations for the vibration window.
// Returns VibCount. Throws as gauss_PrePlot0. Shows the vibration window (hooks().ShowFormIR)
// when modes were read, else closes it.
int ImportGaussianFrequencies(const std::string& file);

// The commit of a GaussianOutput, once its molecule is stored: the results applied as the MO
// plot import applies them, the plot files beside the output and the MO plot window (without
// it, a note of the read: showMOPlotWindowOrNote).
void storeGaussianOutput(const GaussianOutput& output);

}  // namespace qm::gaussian
