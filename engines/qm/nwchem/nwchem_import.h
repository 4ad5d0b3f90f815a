// The NWChem output into the main molecule: the reader's result applied to the store, the
// orbital-plot files beside the output, and the importers the menus and the remote-job client
// call.
#pragma once

#include <memory>
#include <string>

#include "engines/qm/nwchem/nwchem_output.h"
#include "fileio/format_registry.h"

namespace qm::nwchem {

// The basis label of the last read, for the cube job.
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
// (hooks().showMOPlot; windowNotAvailable without it). Throws as nwchem_PrePlot0, MoLogFile
// as it was, and as applyNWChemOutput.
int importNWChemMO(const std::string& file);

// The frequency import: the output read whole, then the vibration window (hooks().ShowFormIR)
// when modes were read, else its closing. Returns VibCount. Throws as nwchem_PrePlot0.
int ImportNWChemFrequencies(const std::string& file);

// An NWChem output read whole, as the central reader hands it to its commit.
struct NWChemOutputFile {
  std::shared_ptr<const NWChemOutput> output;
  std::string path;
};

// The central reader's route for an NWChem output opened as a file: the whole read, with the
// store untouched (the molecule keeps the title shown). Throws as nwchem_PrePlot0, and
// model::ParseError for an output without coordinates.
fileio::FormatReadResult nwchemOutputResult(const std::string& path);

// The commit of an NWChemOutputFile once its molecule is stored: MoLogFile, the results as the
// orbital import applies them and the MO plot window (a program without it gets a note of the
// read instead: showMOPlotWindowOrNote).
void storeNWChemOutput(const NWChemOutputFile& output);

}  // namespace qm::nwchem
