// A Gaussian output as the suite takes it in, without the window: the molecule of its last
// orientation, the orbital-plot files beside the output, and the record the central reader
// hands to its commit. The window side (forms/gaussian_output_import.h) stores it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engines/qm/gaussian/gaussian_log.h"
#include "fileio/format_registry.h"
#include "fileio/spin_state.h"

namespace qm::gaussian {

// The atoms as the main molecule takes them (symbols from the element table, "X" past it),
// untitled, with the given charge.
fileio::MoleculeData moleculeOfPlotAtoms(const std::vector<PlotAtom>& atoms, int charge);

// The charge and multiplicity of the listing's input; unstated (neutral, lowest spin) when the
// listing printed none.
fileio::SpinState gaussianSpinState(const GaussianLog& log);
// The molecule of the last orientation, untitled (a listing names no title), with the
// listing's charge and multiplicity.
fileio::MoleculeData moleculeOfGaussianLog(const GaussianLog& log);
// The molecule of the archive entry (log.archiveCount atoms, possibly other atoms than the
// last orientation's: dummies, an entry of another job), untitled: each element from the
// entry's own symbol ("X" a dummy, "Bq" a ghost), coordinates as written, the listing's charge
// and multiplicity. Throws model::ParseError at the atom's line of `path` for a symbol the
// element table does not hold, before anything is stored.
fileio::MoleculeData moleculeOfGaussianArchive(const GaussianLog& log, const std::string& path);
// True when the archive entry holds the last orientation's atoms, element for element, so what
// the listing gives by atom (charges, spins, normal modes) belongs to its atoms too.
bool archiveMatchesOrientation(const GaussianLog& log);

// Writes the orbital-plot files of a mode-0 read into the folder of the output at `path` (the
// current folder for a bare name).
void writeGaussianPlotFiles(const GaussianLog& log, const std::string& path);

// A Gaussian output read whole, as the central reader hands it to its commit.
struct GaussianOutput {
  std::shared_ptr<const GaussianLog> log;
  std::string path;
};

// The central reader's route for a Gaussian output opened as a file: the whole read, with the
// store untouched: the molecule of the last orientation (the title the one shown) and the log
// as the result's output. Throws as readGaussianLog, and model::ParseError for a file that ends
// in its header or has no orientation table.
fileio::FormatReadResult gaussianOutputResult(const std::string& path);

}  // namespace qm::gaussian
