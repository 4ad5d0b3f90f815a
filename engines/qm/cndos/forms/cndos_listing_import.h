// The CNDO/S listing imports into the main molecule: the read of the plot window's listing,
// File > Open of a listing and the "UV-Vis Spectra" import.
#pragma once

#include <functional>
#include <string>

#include "engines/qm/cndos/cndos_listing.h"
#include "fileio/central_io.h"

namespace qm::cndos {

// What a read tells and goes past.
using Note = std::function<void(const std::string& text)>;

// Reads MoLogFile into the main molecule: geometry (when the listing has one), charges, dipole,
// excitations, orbital energies, the echo into the keyword text and the " %" lines into the
// tail text, then writes the plot files into the current folder (a molecule with elements
// above 17 gets a note to `note` instead; the read goes on). Returns 1 when the occupied count
// was read, 0 when not, -1 when no orbital coefficients were read. Throws as readCndosListing
// with the store untouched; a listing without a geometry throws coordinateNotFound once the
// rest is stored and the plot files written.
int cndos_PrePlot0(const Note& note = fileio::noteOfRead);

// The central reader's commit of a listing opened as a file (and so of a run's listing read
// back): its folder becomes the current one, MoLogFile := its absolute path, then the read of
// cndos_PrePlot0 (its notes to the read's progress), whose plot files so lie beside it.
void openCndosListing(const std::string& path);

// The "UV-Vis Spectra" import of a listing: its folder becomes the current one, MoLogFile := its
// absolute path, the read of cndos_PrePlot0, then the UV-Vis window (hooks().ShowFormUVVIS,
// "CNDO/S ") and, when orbitals were read, the MO plot window ("CNDO/S MO Plot"); a window
// not there throws windowNotAvailable. A listing
// without a geometry throws coordinateNotFound after the windows are shown. Returns
// cndos_PrePlot0's status. Throws as readCndosListing, MoLogFile and the molecule left as they
// were (the listing's folder stays the current one).
int ImportCNDOSSpectrum(const std::string& file, const Note& note = fileio::noteOfRead);

}  // namespace qm::cndos
