// The NWChem output into the main molecule: a read (nwchem_import.h) applied to the store, and
// the importers the menus, the remote-job dialog and the central reader's commit call.
#pragma once

#include <string>

#include "engines/qm/nwchem/nwchem_import.h"

namespace qm::nwchem {

// The basis label of the last read, which the cube job is given (CubeHost::basisLabel).
extern std::string NWChemBasisLabel;

// Applies a read to the store (keyword text, atoms of the last coordinate block with bonds and
// centring, charges, dipole, excitations, shieldings, vibrations, orbital energies) and writes
// the orbital-plot files into the output's folder. Without a coordinate block the molecule
// stays as it was and, once the results and plot files are stored, coordinateNotFound is
// thrown. Returns the read's status.
int applyNWChemOutput(const NWChemOutput& out, const std::string& path);

// Reads the store's MoLogFile and, only when the read succeeded, applies it. Throws
// model::FileError or model::ParseError with the store untouched.
int nwchem_PrePlot0();

// The orbital import ("NWChem MO Plot"): the output read and applied, then the MO plot window
// (hooks().showMOPlot; windowNotAvailable without it), and the NMR window when shieldings
// were read (importOrbitalListing, as the other engines' orbital imports do). Throws as
// nwchem_PrePlot0, MoLogFile as it was, and as applyNWChemOutput.
int importNWChemMO(const std::string& file);

// The frequency import: the output read whole, then the vibration window (hooks().ShowFormIR)
// when modes were read, else its closing. Returns VibCount. Throws as nwchem_PrePlot0.
int ImportNWChemFrequencies(const std::string& file);

// The commit of an NWChemOutputFile once its molecule is stored: MoLogFile, the results as the
// orbital import applies them and the MO plot window (a program without it gets a note of the
// read instead: showMOPlotWindowOrNote).
void storeNWChemOutput(const NWChemOutputFile& output);

}  // namespace qm::nwchem
