// An NWChem output as the suite takes it in, without the window: the molecule of its last
// coordinate block, the orbital-plot files beside the output, and the record the central
// reader hands to its commit. The window side (forms/nwchem_output_import.h) stores it.
#pragma once

#include <memory>
#include <string>

#include "engines/qm/nwchem/nwchem_output.h"
#include "fileio/format_registry.h"

namespace qm::nwchem {

// The molecule of the last coordinate block, untitled (an output names no title), with the
// output's charge and multiplicity.
fileio::MoleculeData moleculeOfNWChemOutput(const NWChemOutput& out);

// Writes the orbital-plot files of the read into the folder of the output at `path` (the
// current folder for a bare name).
void writeNWChemPlotFiles(const NWChemOutput& out, const std::string& path);

// An NWChem output read whole, as the central reader hands it to its commit.
struct NWChemOutputFile {
  std::shared_ptr<const NWChemOutput> output;
  std::string path;
};

// The central reader's route for an NWChem output opened as a file: the whole read, with the
// store untouched (the molecule keeps the title shown). Throws as readNWChemOutput, and
// model::ParseError for an output without coordinates.
fileio::FormatReadResult nwchemOutputResult(const std::string& path);

}  // namespace qm::nwchem
